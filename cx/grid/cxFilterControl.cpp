// The filter builder control, its rows, its layout and its painting.
#include "cx/grid/cxFilterControl.h"

#include <algorithm>
#include <functional>

#include "cx/editors/cxDropDownEdit.h"
#include "cx/editors/cxEdit.h"
#include "cx/editors/cxTextEdit.h"
#include "cx/foundation/cxClasses.h"
#include "cx/foundation/cxFilterConsts.h"
#include "cx/foundation/cxVariants.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GdiGuards.h"
#include "platform/gui/GuiPublish.h"
#include "platform/rtl/Scoped.h"

namespace {

// The checkerboard brush of the level lines (made at unit start).
HBRUSH gLevelLineBrush = nullptr;
// The pattern brush is made from this bitmap, so both handles are kept until Finalize, which
// deletes the brush first and the bitmap after it.
HBITMAP gLevelLineBitmap = nullptr;

// The texts every filter builder shows, read when a control's window is made.
std::vector<std::string> gOperatorTexts;  // kinds 0 .. 26 (0 empty)
// Shared by the filter builders of the program. The list is empty until InitScrollBars has run,
// and BoolOperatorText reads the resource string itself in that case.
std::vector<std::string> gBoolOperatorTexts;  // kinds 0 .. 3

// Indexed by the operator kind, so the order must stay that of fboAnd to fboNotOr.
// BoolOperatorText and the filling of gBoolOperatorTexts both rely on it.
const TResStringRec* const kBoolOperatorStrings[] = {&scxFilterBoolOperatorAnd, &scxFilterBoolOperatorOr,
                                                     &scxFilterBoolOperatorNotAnd, &scxFilterBoolOperatorNotOr};

// Uses the same index as FFonts. The constructor sets these colours and IsFontStored compares with
// them, so a colour changed here also changes which fonts are written to a form.
const TColor kPartFontColors[4] = {clRed, clGreen, clMaroon, clBlue};

// The kinds whose criteria value is an array. A between holds two values and a list holds any
// number, while the other kinds with values use just the first one.
bool isBetweenKind(Integer AKind) { return AKind == bokBetween || AKind == bokNotBetween; }
bool isInListKind(Integer AKind) { return AKind == bokInList || AKind == bokNotInList; }

// Packs a plain number into the object slot of a string list entry. Such a pointer must never be
// dereferenced or freed; objectIndex turns it back into the number.
TObject* indexObject(Integer AIndex) { return reinterpret_cast<TObject*>(static_cast<intptr_t>(AIndex)); }
Integer objectIndex(TObject* AObject) { return static_cast<Integer>(reinterpret_cast<intptr_t>(AObject)); }

// Centres a part vertically in its row. With a row from 0 to 30 and a height of 26, top becomes
// (30 - 26) / 2 = 2 and bottom 28. A part taller than the row sticks out at both ends: height 34
// gives top -2 and bottom 32.
TRect centredRect(const TRect& ARow, Integer ALeft, Integer AWidth, Integer AHeight) {
  const Integer top = ARow.top + (ARow.bottom - ARow.top - AHeight) / 2;
  return TRect{ALeft, top, ALeft + AWidth, top + AHeight};
}

// Drops the mouse button flags and whatever else the shift state carries, so that a caller can
// compare the result with an exact set such as Ctrl alone.
TShiftState modifierKeys(TShiftState AShift) { return AShift * TShiftState{ssShift, ssAlt, ssCtrl}; }

// Selects a font into the view info's canvas for a scope.
class CanvasFontScope {
public:
  // The font in use is copied before the new one is set, because the canvas is shared by the whole
  // layout. Scopes may be nested: each gives back what it found, in reverse order.
  CanvasFontScope(TcxCanvas* ACanvas, TFont* AFont) : FCanvas(ACanvas) {
    FSaved.Assign(ACanvas->Font());
    ACanvas->SetFont(AFont);
  }
  ~CanvasFontScope() { FCanvas->SetFont(&FSaved); }
  CanvasFontScope(const CanvasFontScope&) = delete;
  CanvasFontScope& operator=(const CanvasFontScope&) = delete;

private:
  TcxCanvas* FCanvas;
  TFont FSaved;
};

}  // namespace

// =======================================================================================
// The own criteria.

RTL_BEGIN_CLASS(TcxFilterControlCriteria)
RTL_END_CLASS

Integer TcxFilterControlCriteria::GetIDByItemLink(TObject* AItemLink) {
  return static_cast<Integer>(reinterpret_cast<intptr_t>(AItemLink));
}

TObject* TcxFilterControlCriteria::GetItemLinkByID(Integer AID) {
  return reinterpret_cast<TObject*>(static_cast<intptr_t>(AID));
}

// Makes the items of this criteria TcxFilterControlCriteriaItem objects, which find their captions
// and field names through the control's link.
TClass TcxFilterControlCriteria::GetItemClass() { return TcxFilterControlCriteriaItem::StaticClass(); }

RTL_BEGIN_CLASS(TcxFilterControlCriteriaItem)
RTL_END_CLASS

TcxCustomFilterControl* TcxFilterControlCriteriaItem::control() {
  // Gives null for an item that sits in criteria of another class, so the callers below test the
  // result before they use it.
  auto* criteria = dynamic_cast<TcxFilterControlCriteria*>(GetCriteria());
  return criteria ? criteria->Control() : nullptr;
}

namespace {
// The first link item whose link is AItemLink; -1 when none.
Integer linkIndexOf(IcxFilterControl* ALink, TObject* AItemLink) {
  // No link gives the same -1 as an unknown item, so callers have a single case to handle.
  if (!ALink) return -1;
  for (Integer i = 0; i < ALink->GetItemCount(); ++i)
    if (ALink->GetItemLink(i) == AItemLink) return i;
  return -1;
}
}  // namespace

std::string TcxFilterControlCriteriaItem::GetFieldCaption() {
  // The caption is looked up in the link on every call and not kept, so it follows the link's
  // present items. Without a control, a link or a matching item the result is an empty text.
  TcxCustomFilterControl* owner = control();
  IcxFilterControl* link = owner ? owner->GetLink() : nullptr;
  const Integer index = linkIndexOf(link, ItemLink());
  return index < 0 ? std::string() : link->GetItemCaption(index);
}

std::string TcxFilterControlCriteriaItem::GetFieldName() {
  TcxCustomFilterControl* owner = control();
  IcxFilterControl* link = owner ? owner->GetLink() : nullptr;
  const Integer index = linkIndexOf(link, ItemLink());
  return index < 0 ? std::string() : link->GetItemFieldName(index);
}

// The inherited choice of operator class goes through the owning control, which gets the chance to
// adjust it before it is returned.
TClass TcxFilterControlCriteriaItem::GetOperatorClass() {
  TClass result = TcxFilterCriteriaItem::GetOperatorClass();
  if (TcxCustomFilterControl* owner = control()) owner->AdjustOperatorClass(result);
  return result;
}

// =======================================================================================
// Rows.

RTL_BEGIN_CLASS(TcxCustomRowViewInfo)
RTL_END_CLASS

TcxCustomRowViewInfo::TcxCustomRowViewInfo(TcxCustomFilterControl* AControl, TcxCustomFilterCriteriaItem*,
                                           TcxGroupViewInfo* AParent)
    : FControl(AControl), FParent(AParent) {}

// The number of groups above the row: 0 for the root, 1 for its direct rows, 2 for the rows of a
// group inside it. Calculate multiplies it by the row height to get the indent.
Integer TcxCustomRowViewInfo::Level() {
  Integer result = 0;
  for (TcxGroupViewInfo* row = FParent; row; row = row->Parent()) ++result;
  return result;
}

// The root counts as last since it has no siblings. The painter uses this to end the vertical
// level line at the middle of the last row of a group.
bool TcxCustomRowViewInfo::IsLast() {
  return !FParent || (FParent->RowCount() > 0 && FParent->Rows(FParent->RowCount() - 1) == this);
}

// Measures the text in its own font and returns a rectangle two pixels larger in both directions.
// DrawRow draws most of these texts one pixel inside it, so the same font must be used for
// measuring and for drawing.
TRect TcxCustomRowViewInfo::placeText(const std::string& AText, TFont* AFont, Integer ALeft) {
  TcxCanvas* canvas = FControl->ViewInfo()->Canvas();
  CanvasFontScope font(canvas, AFont);
  const TSize extent = canvas->GetTextExtent(AText);
  return centredRect(RowRect, ALeft, extent.cx + 2, extent.cy + 2);
}

// The button with its indent and margin. The derived classes add their own parts, and the widest
// row becomes MaxRowWidth, which bounds the horizontal scrolling.
Integer TcxCustomRowViewInfo::CalcWidth() { return ButtonRect.right - ButtonRect.left + Indent + 5; }

// Places the row and its button and picks the button's state. Derived classes must call this
// first, because their parts are chained from ButtonRect.right and centred in RowRect.
void TcxCustomRowViewInfo::Calculate(const TRect& ARowBounds) {
  TcxFilterControlViewInfo* viewInfo = FControl->ViewInfo();
  RowRect = ARowBounds;
  ButtonText = FParent ? "..." : cxGetResourceString(&scxFilterRootButtonCaption);
  // One row height for each level. With a row height of 24, a row at level 2 has an indent of 48
  // and its button starts 52 pixels from the left of the row.
  Indent = viewInfo->RowHeight * Level();
  Integer width;
  {
    CanvasFontScope font(viewInfo->Canvas(), FControl->Font());
    // A child's button is as wide as three zeros, one for each dot. The root's button is measured
    // by its caption, with two zeros added as margin.
    width = FParent ? viewInfo->Canvas()->TextWidth("0") * static_cast<Integer>(ButtonText.size())
                    : viewInfo->Canvas()->TextWidth(ButtonText + "00");
  }
  ButtonRect = centredRect(RowRect, RowRect.left + Indent + 4, width, viewInfo->RowHeight - 4);
  const TcxFilterControlHitInfo& focused = FControl->FocusedInfo();
  const TcxFilterControlHitInfo& hot = FControl->HotInfo();
  // The order of the tests sets the precedence: disabled wins over focused, and focused wins over
  // hot.
  if (!viewInfo->Enabled)
    ButtonState = cxbsDisabled;
  else if (focused.Row == this && focused.HitPart == fhpButton)
    ButtonState = cxbsDefault;
  else if (FControl->HotTrackActive() && hot.Row == this && hot.HitPart == fhpButton)
    ButtonState = cxbsHot;
  else
    ButtonState = cxbsNormal;
}

// The hit part is written on a hit and otherwise left alone, so it must be fhpNone on entry. The
// derived tests rely on that to see whether the button has already taken the point.
void TcxCustomRowViewInfo::HitTest(const TPoint& P, TcxFilterControlHitInfo& AHitInfo) {
  if (PtInRect(&ButtonRect, P)) AHitInfo.HitPart = fhpButton;
}

// --- Groups.

RTL_BEGIN_CLASS(TcxGroupViewInfo)
RTL_END_CLASS

TcxGroupViewInfo::TcxGroupViewInfo(TcxCustomFilterControl* AControl, TcxCustomFilterCriteriaItem* ACriteriaItem,
                                   TcxGroupViewInfo* AParent)
    : TcxCustomRowViewInfo(AControl, ACriteriaItem, AParent) {
  // A group added by the user comes with a null criteria item. The cast then gives null and
  // BoolOperator keeps its initial value.
  if (auto* list = dynamic_cast<TcxFilterCriteriaItemList*>(ACriteriaItem)) BoolOperator = list->BoolOperatorKind();
  Caption = cxGetResourceString(AParent ? &scxFilterGroupCaption : &scxFilterRootGroupCaption);
  // From here on the parent owns the row and deletes it in ClearRows or RemoveRow. The root has no
  // parent and is owned by the control.
  if (AParent) AParent->AddRow(this);
}

TcxGroupViewInfo::~TcxGroupViewInfo() { ClearRows(); }

// Deletes the whole subtree, since the destructor of a child group calls this again. A row leaves
// the list before it is deleted, so the list holds no pointer to a dead row. The control's flat
// list and its focused and hot rows are not touched here, so the caller has to put them right.
void TcxGroupViewInfo::ClearRows() {
  while (!FRows.empty()) {
    TcxCustomRowViewInfo* row = FRows.back();
    FRows.pop_back();
    delete row;
  }
}

// Takes the row out and deletes it together with its subtree. A row that is not a direct child is
// ignored and stays alive.
void TcxGroupViewInfo::RemoveRow(TcxCustomRowViewInfo* ARow) {
  auto it = std::find(FRows.begin(), FRows.end(), ARow);
  if (it == FRows.end()) return;
  FRows.erase(it);
  delete ARow;
}

// The 16 pixels are the two gaps of 8 that Calculate leaves before the operator and before the
// caption.
Integer TcxGroupViewInfo::CalcWidth() {
  return TcxCustomRowViewInfo::CalcWidth() + (BoolOperatorRect.right - BoolOperatorRect.left) +
         (CaptionRect.right - CaptionRect.left) + 16;
}

// The operator text is fetched anew on each layout, so a change of BoolOperator shows after the
// next Calculate without any further step.
void TcxGroupViewInfo::Calculate(const TRect& ARowBounds) {
  TcxCustomRowViewInfo::Calculate(ARowBounds);
  BoolOperatorText = TcxCustomFilterControl::BoolOperatorText(BoolOperator);
  BoolOperatorRect = placeText(BoolOperatorText, Control()->FontBoolOperator(), ButtonRect.right + 8);
  CaptionRect = placeText(Caption, Control()->Font(), BoolOperatorRect.right + 8);
}

void TcxGroupViewInfo::HitTest(const TPoint& P, TcxFilterControlHitInfo& AHitInfo) {
  TcxCustomRowViewInfo::HitTest(P, AHitInfo);
  if (AHitInfo.HitPart == fhpNone && PtInRect(&BoolOperatorRect, P)) AHitInfo.HitPart = fhpBoolOperator;
}

// --- Values.

RTL_BEGIN_CLASS(TcxValueInfo)
RTL_END_CLASS

TcxValueInfo::~TcxValueInfo() = default;

RTL_BEGIN_CLASS(TcxValuesViewInfo)
RTL_END_CLASS

TcxValueInfo* TcxValuesViewInfo::AddValue(const Variant& AValue, const std::string& AText) {
  // The list owns the new value. The pointer returned to the caller is good until that value is
  // deleted or the list is cleared.
  FValues.emplace_back(New<TcxValueInfo>());
  FValues.back()->Value = AValue;
  FValues.back()->ValueText = AText;
  return FValues.back().get();
}

// An index out of range is ignored, so a caller may pass the focused value index as it is, even
// -1.
void TcxValuesViewInfo::Delete(Integer AIndex) {
  if (AIndex >= 0 && AIndex < Count()) FValues.erase(FValues.begin() + AIndex);
}

// Works on the rectangles of the last Calculate. The add button's rectangle is empty unless the
// operator is a list kind, and an empty rectangle contains no point. When nothing is hit, AHitInfo
// stays as it came.
void TcxValuesViewInfo::HitTest(const TPoint& P, TcxFilterControlHitInfo& AHitInfo) {
  if (PtInRect(&AddButtonRect, P)) {
    AHitInfo.HitPart = fhpAddValue;
    return;
  }
  for (Integer i = 0; i < Count(); ++i)
    if (PtInRect(&Values(i)->ValueRect, P)) {
      AHitInfo.HitPart = fhpValue;
      AHitInfo.ValueIndex = i;
      return;
    }
}

// Lays the values out from left to right, starting at AX, and builds for each the edit view info
// that drawValues paints later. Size, colours and highlight are fixed here, so a change of value,
// focus or hot part shows only after another Calculate.
void TcxValuesViewInfo::Calculate(Integer AX) {
  TcxCustomFilterControl* control = FCondition->Control();
  TcxFilterControlViewInfo* viewInfo = control->ViewInfo();
  TcxCanvas* canvas = viewInfo->Canvas();
  const Integer kind = FCondition->Operator;
  AddButtonRect = TRect{0, 0, 0, 0};
  // An operator without values gets empty rectangles, so that no value of the row can be hit or
  // framed. The values themselves stay in the list.
  if (!FCondition->HasValues()) {
    for (auto& value : FValues) value->ValueRect = TRect{0, 0, 0, 0};
    return;
  }
  CanvasFontScope valueFont(canvas, control->FontValue());
  Integer x = AX;
  Separator.clear();
  if (isBetweenKind(kind)) {
    Separator = cxGetResourceString(&scxFilterAndCaption);
  } else if (isInListKind(kind)) {
    Separator = ", ";
    // Leaves room for the opening parenthesis, which drawValues puts before the first value.
    x += canvas->TextWidth("(");
  }
  const TcxFilterControlHitInfo& focused = control->FocusedInfo();
  const TcxFilterControlHitInfo& hot = control->HotInfo();
  TcxCustomEditStyle* style = control->ValueStyle();
  for (Integer i = 0; i < Count(); ++i) {
    TcxValueInfo* value = Values(i);
    const bool isNull = value->Value.IsNull();
    // A null value is drawn as NullString through the default text properties, because the editor
    // properties of the item, say those for a date, are not meant for such a text.
    TcxCustomEditProperties* properties =
        isNull || !FCondition->EditorProperties() ? control->GetDefaultProperties() : FCondition->EditorProperties();
    Variant drawValue = isNull ? Variant(control->NullString())
                               : (FCondition->Helper && FCondition->Helper->ShowsDisplayValue() ? Variant(value->ValueText)
                                                                                                  : value->Value);
    // A value is highlighted when the mouse is over it and no popup is open, or when it is the
    // focused value of a control with focus. Both cases need HotTrackActive.
    const bool highlighted =
        control->HotTrackActive() &&
        ((hot.Row == FCondition && hot.HitPart == fhpValue && hot.ValueIndex == i && control->PopupState() == fpsNone) ||
         (control->HasFocusOrEditor() && focused.Row == FCondition && focused.HitPart == fhpValue &&
          focused.ValueIndex == i));
    // The earlier lock state is put back at the end of each pass of the loop, rather than simply
    // switched off, so a lock set by somebody else survives.
    const bool wasLocked = properties->IsChangeLocked();
    properties->SetChangeLocked(true);
    ScopeExit unlock([&] { properties->SetChangeLocked(wasLocked); });
    // One style object serves every value, so colours and button transparency must be set again
    // for each value before its view data is made.
    style->SetTextColor(control->FontValue()->Color());
    style->SetButtonTransparency(highlighted ? ebtNone : ebtHideInactive);
    style->SetColor(highlighted ? clWindow : control->Color());
    TObjectPtr<TcxCustomEditViewData> viewData(properties->CreateViewData(style, true));
    viewData->Enabled = viewInfo->Enabled;
    TcxEditSizeProperties limits;
    TSize size{0, 0};
    viewData->GetEditSize(canvas, drawValue, limits, size);
    // Gives a short or empty value enough room to type in while it is highlighted. A value of one
    // digit grows to the width of twelve, and the values after it move right.
    if (highlighted) size.cx = std::max(size.cx, viewInfo->MinValueWidth);
    value->ValueRect = centredRect(FCondition->RowRect, x, size.cx, size.cy);
    if (FCondition->Helper && !FCondition->Helper->PropertiesHaveButtons(properties)) viewData->VisibleButtonCount = 0;
    value->SetViewInfo(As<TcxCustomEditViewInfo>(properties->GetViewInfoClass()->CreateInstance()));
    viewData->PrepareDrawValue(canvas, drawValue, value->ViewInfo());
    viewData->Calculate(canvas, value->ValueRect, TPoint{-1, -1}, cxmbNone, TShiftState(), value->ViewInfo(), false);
    // For a between or a list, the next value leaves room for the separator and 8 pixels. With x =
    // 100, a width of 40 and a separator of 12, the next value starts at 160. In a between the
    // separator is drawn from 144 to 156, with 4 pixels free on both sides.
    if (isBetweenKind(kind) || isInListKind(kind))
      x += size.cx + canvas->TextWidth(Separator) + 8;
    else
      x += size.cx + 4;
  }
  // The add button follows the last value, leaving the width of the closing parenthesis and one
  // digit between them. An empty list has no last value to measure from, so its button rectangle
  // stays empty.
  if (isInListKind(kind) && Count() > 0) {
    const TRect& last = Values(Count() - 1)->ValueRect;
    AddButtonRect = centredRect(FCondition->RowRect, last.right + canvas->TextWidth(")0"), canvas->TextWidth("000"),
                                viewInfo->RowHeight - 4);
    if (!viewInfo->Enabled)
      AddButtonState = cxbsDisabled;
    else if (focused.Row == FCondition && focused.HitPart == fhpAddValue)
      AddButtonState = cxbsDefault;
    else if (control->HotTrackActive() && hot.Row == FCondition && hot.HitPart == fhpAddValue)
      AddButtonState = cxbsHot;
    else
      AddButtonState = cxbsNormal;
  }
}

// --- Conditions.

RTL_BEGIN_CLASS(TcxConditionViewInfo)
RTL_END_CLASS

TcxConditionViewInfo::TcxConditionViewInfo(TcxCustomFilterControl* AControl,
                                           TcxCustomFilterCriteriaItem* ACriteriaItem, TcxGroupViewInfo* AParent)
    : TcxCustomRowViewInfo(AControl, ACriteriaItem, AParent), FValues(New<TcxValuesViewInfo>(this)) {
  // A null item means a condition the user has just added, and SetItemIndex(-1) then picks the
  // first item of the link. An existing item is turned into item index, builder operator, and
  // values with their texts.
  auto* item = dynamic_cast<TcxFilterCriteriaItem*>(ACriteriaItem);
  if (!item) {
    SetItemIndex(-1);
  } else {
    IcxFilterControl* link = AControl->IsLinked() ? AControl->GetLink() : nullptr;
    ItemLink = item->ItemLink();
    ItemIndex = linkIndexOf(link, ItemLink);
    // Raised before AddRow is reached, so the parent never holds a half-built row. RebuildRows
    // then clears the rows that were built before this one.
    if (ItemIndex < 0) cxRaiseFilterControlError(cxGetResourceString(&scxFilterControlCannotBuild));
    ItemText = link->GetItemCaption(ItemIndex);
    Operator = criteriaKindToBuilderKind(item->OperatorKind(), item->IsNullValue());
    const Integer kind = Operator;
    // The criteria keep a between or a list as one array value and one display text joined with
    // semicolons, as writeGroup writes them. Here both are walked together: the elements 3 and 10
    // with the text "3;10" become two values, 3 with "3" and 10 with "10".
    if (!isBetweenKind(kind) && !isInListKind(kind)) {
      FValues->AddValue(item->Value(), item->DisplayValue());
    } else if (item->Value().IsArray()) {
      Integer pos = 1;
      const std::string display = item->DisplayValue();
      for (Integer i = VarArrayLowBound(item->Value(), 1); i <= VarArrayHighBound(item->Value(), 1); ++i)
        FValues->AddValue(item->Value().GetElement({i}), cxExtractSemicolonItem(display, pos));
    }
    InitValueEditing();
  }
  // Joins the parent as the last step, when the row is fully built.
  if (AParent) AParent->AddRow(this);
}

TcxConditionViewInfo::~TcxConditionViewInfo() { freeEditData(); }

// The pointer is cleared after the release, since this runs both from the destructor and at each
// InitValueEditing.
void TcxConditionViewInfo::freeEditData() {
  if (FEditData) FEditData->Free();
  FEditData = nullptr;
}

// Relies on the order of the operator kinds: bokYesterday and every kind after it take no value. A
// new kind that needs a value must therefore stand before bokYesterday.
bool TcxConditionViewInfo::HasValues() {
  return Operator != bokBlanks && Operator != bokNonBlanks && Operator < bokYesterday;
}

std::string TcxConditionViewInfo::OperatorText() { return TcxCustomFilterControl::OperatorText(Operator); }

// Prepares everything that depends on the chosen item: the edit helper, the row's own editor
// properties, the supported operators and the value type. It must run again whenever ItemIndex
// changes, as SetItemIndex does.
void TcxConditionViewInfo::InitValueEditing() {
  // The edit data belongs to the editor used for the former properties, so it goes before those
  // are replaced.
  freeEditData();
  FEditorProperties.reset();
  TcxCustomFilterControl* control = Control();
  IcxFilterControl* link = control->IsLinked() ? control->GetLink() : nullptr;
  const bool valid = link && ItemIndex >= 0 && ItemIndex < link->GetItemCount();
  TcxCustomEditProperties* properties = valid ? link->GetItemProperties(ItemIndex) : nullptr;
  if (!properties) properties = control->GetDefaultProperties();
  TcxFilterEditsController* registry = cxGetFilterEditsController();
  Helper = registry ? registry->FindHelper(properties->ClassType()) : nullptr;
  // The text helper is the fallback, so Helper is set after this line. EditValue and EndEditing
  // use it without a test.
  if (!Helper) Helper = TcxFilterTextEditHelper::Instance();
  TClass editorClass = Helper->GetValueEditorClass();
  TClass propertiesClass = properties->ClassType();
  if (editorClass) {
    // The helper may want an editor of another class than the item's own. A temporary editor is
    // made just to learn which properties class goes with it, and is freed at the end of this
    // block.
    TObjectPtr<TcxCustomEdit> probe(TcxCustomEdit::CreateInplace(editorClass, nullptr, true));
    propertiesClass = probe->GetPropertiesClass();
  }
  FEditorProperties.reset(As<TcxCustomEditProperties>(propertiesClass->CreateInstance(nullptr)));
  // The helper fills the row's own properties object from those of the item, so the row edits with
  // its own object and not with the one the link handed out.
  Helper->PrepareValueEditProperties(FEditorProperties.get(), properties, true);
  SupportedOperators = Helper->GetSupportedOperators(properties, true);
  ValueType = valid ? link->GetItemValueType(ItemIndex) : nullptr;
  control->AdjustSupportedOperators(SupportedOperators);
  // Like patterns make sense for texts, so both bits are cleared for an item of another type. The
  // bit number in the mask is the operator kind itself. An item without a value type keeps what
  // the helper and the control allow.
  if (ValueType && !ValueType->IsStringType())
    SupportedOperators &= ~((Cardinal{1} << bokLike) | (Cardinal{1} << bokNotLike));
}

// Changes the item of the condition and everything that follows from it: properties, operator and
// values. The old operator and values are not carried over when the item changes.
void TcxConditionViewInfo::SetItemIndex(Integer AIndex) {
  // Choosing the same item again changes nothing, so the values already entered are kept. A
  // negative index passes this test on purpose: it stands for a new row and becomes item 0, even
  // if ItemIndex is 0 already.
  if (AIndex >= 0 && AIndex == ItemIndex) return;
  if (AIndex < 0) AIndex = 0;
  TcxCustomFilterControl* control = Control();
  IcxFilterControl* link = control->IsLinked() ? control->GetLink() : nullptr;
  ItemIndex = AIndex;
  ItemLink = link ? link->GetItemLink(AIndex) : nullptr;
  ItemText = link ? link->GetItemCaption(AIndex) : std::string();
  TcxCustomEditProperties* oldProperties = FEditorProperties.get();
  if (control->ValueEditor() && oldProperties) {
    // The open editor was cached for the properties about to go.
    control->EndEditing(false);
  }
  // The edit list looks editors up by properties, so it has to forget the old object before
  // InitValueEditing frees it.
  if (oldProperties) control->FEditList->RemoveItem(oldProperties);
  InitValueEditing();
  // A text item starts with like when that is offered. Any other item takes the first offered
  // kind, counting up from bokEqual. If none is offered, Operator keeps its former value.
  if (bokOffered(SupportedOperators, bokLike) && ValueType && ValueType->IsStringType()) {
    Operator = bokLike;
  } else {
    for (Integer kind = bokEqual; kind <= bokLastKind; ++kind)
      if (bokOffered(SupportedOperators, kind)) {
        Operator = static_cast<TcxFilterBuilderOperatorKind>(kind);
        break;
      }
  }
  // The old values belong to another item and perhaps another type, so they are replaced by empty
  // ones.
  FitValues(false);
  // A row that was never laid out has an empty rectangle. It is skipped here and gets its place in
  // the next full layout.
  if (!IsRectEmpty(&RowRect)) Calculate(RowRect);
}

// Keeps as many of the entered values as the new operator can use. Going from between 1 and 5 to
// equal keeps 1; going from equal 1 to between keeps 1 and adds a null second value.
void TcxConditionViewInfo::SetOperator(TcxFilterBuilderOperatorKind AKind) {
  Operator = AKind;
  FitValues(true);
  if (!IsRectEmpty(&RowRect)) Calculate(RowRect);
}

// Brings the number of values in line with the operator: two for a between, at least one for a
// list, one for the others. Surplus values are dropped from the end and lacking ones are added as
// null.
void TcxConditionViewInfo::FitValues(bool AKeepValues) {
  const Integer kind = Operator;
  if (AKeepValues && HasValues()) {
    // A list takes over every value that is there, so a between changed to a list keeps both ends.
    if (isInListKind(kind) && FValues->Count() > 0) return;
    const Integer keep = isBetweenKind(kind) ? 2 : 1;
    while (FValues->Count() > keep) FValues->Delete(FValues->Count() - 1);
    while (FValues->Count() < keep) FValues->AddValue(Null(), std::string());
    return;
  }
  // The start state after a change of item, and also the state for an operator without values. One
  // null value is kept even then, so that a later change to an operator with a value finds one.
  FValues->Clear();
  FValues->AddValue(Null(), std::string());
  if (isBetweenKind(kind)) FValues->AddValue(Null(), std::string());
}

// Measures the values from the right edge of the operator to the end of the last part, which is
// the add button for a list. Only differences are used, so the result does not depend on the
// scroll offset.
Integer TcxConditionViewInfo::CalcWidth() {
  Integer valuesWidth = 0;
  if (HasValues() && FValues->Count() > 0) {
    if (isInListKind(Operator))
      valuesWidth = FValues->AddButtonRect.right - OperatorRect.right;
    else
      valuesWidth = FValues->Values(FValues->Count() - 1)->ValueRect.right - OperatorRect.right;
  }
  return TcxCustomRowViewInfo::CalcWidth() + (ItemRect.right - ItemRect.left) +
         (OperatorRect.right - OperatorRect.left) + valuesWidth + 16;
}

// The parts form a chain, each starting 8 pixels right of the one before, so they must be placed
// in this order. A longer item caption pushes the operator and the values to the right.
void TcxConditionViewInfo::Calculate(const TRect& ARowBounds) {
  TcxCustomRowViewInfo::Calculate(ARowBounds);
  ItemRect = placeText(ItemText, Control()->FontItem(), ButtonRect.right + 8);
  OperatorRect = placeText(OperatorText(), Control()->FontCondition(), ItemRect.right + 8);
  FValues->Calculate(OperatorRect.right + 8);
}

void TcxConditionViewInfo::HitTest(const TPoint& P, TcxFilterControlHitInfo& AHitInfo) {
  TcxCustomRowViewInfo::HitTest(P, AHitInfo);
  if (AHitInfo.HitPart != fhpNone) return;
  if (PtInRect(&ItemRect, P))
    AHitInfo.HitPart = fhpItem;
  else if (PtInRect(&OperatorRect, P))
    AHitInfo.HitPart = fhpOperator;
  else
    FValues->HitTest(P, AHitInfo);
}

// =======================================================================================
// Layout and painting.

RTL_BEGIN_CLASS(TcxFilterControlViewInfo)
RTL_END_CLASS

TcxFilterControlViewInfo::TcxFilterControlViewInfo(TcxCustomFilterControl* AControl)
    : FControl(AControl), FBitmap(New<TBitmap>()), FPainter(New<TcxFilterControlPainter>(AControl)) {
  // The layout measures on the canvas of this bitmap and the painting draws on it. Measuring
  // therefore does not depend on the control's window, and sizes agree with what is painted.
  FBitmap->SetPixelFormat(pfDevice);
  FCanvas.reset(New<TcxCanvas>(FBitmap->Canvas()));
}

TcxButtonState TcxFilterControlViewInfo::CalcAddConditionState() {
  if (!Enabled) return cxbsDisabled;
  if (FControl->FocusedInfo().HitPart == fhpAddCondition) return cxbsDefault;
  if (FControl->HotTrackActive() && FControl->HotInfo().HitPart == fhpAddCondition) return cxbsHot;
  return cxbsNormal;
}

// Lays out the whole control from its present rows, fonts, scroll position, focus and hot part.
// Whoever changes one of these must run it, directly or through Refresh, before hit testing or
// painting. Row height and minimum value width come first, because the rows read them.
void TcxFilterControlViewInfo::Calculate() {
  // At least one pixel each way, so that the bitmap keeps a drawing surface while the control has
  // no size.
  FBitmap->SetWidth(std::max<Integer>(FControl->Width(), 1));
  FBitmap->SetHeight(std::max<Integer>(FControl->Height(), 1));
  Enabled = FControl->IsLinked() && FControl->Enabled();
  // Row height: the tallest of the fonts and of a value editor, times 1.5.
  Integer height = std::max({FCanvas->GetFontHeight(FControl->Font()), FCanvas->GetFontHeight(FControl->FontBoolOperator()),
                             FCanvas->GetFontHeight(FControl->FontItem()),
                             FCanvas->GetFontHeight(FControl->FontCondition())});
  {
    CanvasFontScope font(FCanvas.get(), FControl->FontValue());
    TSize size{0, 0};
    TcxEditSizeProperties limits;
    FControl->GetDefaultProperties()->GetEditSize(FCanvas.get(), FControl->ValueStyle(), true, Variant(std::string("Yy")),
                                                  limits, size);
    height = std::max<Integer>(height, size.cy);
  }
  // A tallest part of 16 pixels gives rows of 24. MulDiv rounds to the nearest whole number, so 17
  // gives 26.
  RowHeight = MulDiv(height, 3, 2);
  {
    CanvasFontScope font(FCanvas.get(), FControl->Font());
    MinValueWidth = 12 * FCanvas->TextWidth("0");
  }
  const TRect client = FControl->ClientBounds();
  // Rows scrolled out at the top get rectangles above the client area. With TopRow 2 and a row
  // height of 24, row 0 starts 48 pixels above the client area and row 2 exactly at its top.
  TRect row{client.left - FControl->LeftOffset(), client.top - FControl->TopRow() * RowHeight, client.right, 0};
  row.bottom = row.top + RowHeight;
  MaxRowWidth = 0;
  for (Integer i = 0; i < FControl->RowCount(); ++i) {
    TcxCustomRowViewInfo* r = FControl->Rows(i);
    r->Calculate(row);
    MaxRowWidth = std::max(MaxRowWidth, r->CalcWidth());
    OffsetRect(&row, 0, RowHeight);
  }
  // The add condition button lines up with the button of the last row.
  const Integer indent = FControl->RowCount() > 0 ? FControl->Rows(FControl->RowCount() - 1)->Indent : 0;
  Integer width;
  {
    CanvasFontScope font(FCanvas.get(), FControl->Font());
    width = FCanvas->TextWidth(AddConditionCaption + "00");
  }
  // After the loop the rectangle stands one line below the last row, which is where the button
  // goes.
  AddConditionRect = centredRect(row, row.left + indent + 4, width, RowHeight - 4);
  MaxRowWidth = std::max(MaxRowWidth, width + indent + 4);
  AddConditionButtonState = CalcAddConditionState();
  // The focus frame copies the rectangle of the focused part, so it has to wait until the rows are
  // placed.
  CalculateFocusRect();
}

// Finds the rectangle of the focus frame. An unlinked control frames its client area. Parts not
// named in the switch, such as the buttons, get no frame, since they show the focus through their
// button state.
void TcxFilterControlViewInfo::CalculateFocusRect() {
  FocusRect = TRect{0, 0, 0, 0};
  if (!FControl->IsLinked()) {
    FocusRect = FControl->ClientBounds();
    InflateRect(&FocusRect, -2, -2);
    return;
  }
  const TcxFilterControlHitInfo& focused = FControl->FocusedInfo();
  TcxCustomRowViewInfo* row = focused.Row;
  auto* group = dynamic_cast<TcxGroupViewInfo*>(row);
  auto* condition = dynamic_cast<TcxConditionViewInfo*>(row);
  switch (focused.HitPart) {
    case fhpBoolOperator:
      if (group) FocusRect = group->BoolOperatorRect;
      break;
    case fhpItem:
      if (condition) FocusRect = condition->ItemRect;
      break;
    case fhpOperator:
      if (condition) FocusRect = condition->OperatorRect;
      break;
    case fhpValue:
      if (condition && focused.ValueIndex >= 0 && focused.ValueIndex < condition->Values()->Count())
        FocusRect = condition->Values()->Values(focused.ValueIndex)->ValueRect;
      break;
    default:
      break;
  }
  if (!IsRectEmpty(&FocusRect)) InflateRect(&FocusRect, 1, 1);
}

// Fills in every field, hit or not. Row starts as the focused row, or the root, so a hit on the
// add condition button still carries a row, and MouseDown can copy the result into FFocused
// without losing one.
void TcxFilterControlViewInfo::HitTest(TShiftState AShift, const TPoint& P, TcxFilterControlHitInfo& AHitInfo) {
  AHitInfo.HitPart = fhpNone;
  AHitInfo.MousePos = P;
  AHitInfo.Shift = AShift;
  AHitInfo.Row = FControl->FocusedRow() ? FControl->FocusedRow() : FControl->Root();
  AHitInfo.ValueIndex = -1;
  const TRect client = FControl->ClientBounds();
  if (!PtInRect(&client, P)) return;
  if (PtInRect(&AddConditionRect, P)) {
    AHitInfo.HitPart = fhpAddCondition;
    return;
  }
  // Rows above TopRow lie outside the client area, so the search starts at the first visible one.
  // A point inside a row but on none of its parts gives that row with fhpNone.
  for (Integer i = FControl->TopRow(); i < FControl->RowCount(); ++i) {
    TcxCustomRowViewInfo* row = FControl->Rows(i);
    if (PtInRect(&row->RowRect, P)) {
      AHitInfo.Row = row;
      row->HitTest(P, AHitInfo);
      return;
    }
  }
}

// Lays the row out again in its old place, which refreshes button states and highlights, and
// repaints that area alone. The other rows and MaxRowWidth stay as they were.
void TcxFilterControlViewInfo::InvalidateRow(TcxCustomRowViewInfo* ARow) {
  if (!ARow || !FControl->HandleAllocated()) return;
  ARow->Calculate(ARow->RowRect);
  FControl->InvalidateArea(ARow->RowRect, false);
}

// Repaints the button when its state has changed, and not otherwise. The focus frame is worked out
// again in both cases.
void TcxFilterControlViewInfo::UpdateAddConditionButton() {
  const TcxButtonState state = CalcAddConditionState();
  CalculateFocusRect();
  if (state == AddConditionButtonState) return;
  AddConditionButtonState = state;
  if (FControl->HandleAllocated()) FControl->InvalidateArea(AddConditionRect, true);
}

// Draws a text for a disabled control in two passes: a light one shifted by a pixel to the lower
// right, then a dark one on top. The brush is cleared first, or the second pass would wipe out the
// first. The font colour is put back, the brush style is not.
void TcxFilterControlViewInfo::DrawText(const std::string& AText, Integer X, Integer Y) {
  TCanvas* canvas = FCanvas->Canvas();
  if (Enabled) {
    canvas->TextOut(X, Y, AText);
    return;
  }
  const TColor saved = canvas->Font()->Color();
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->SetColor(clBtnHighlight);
  canvas->TextOut(X + 1, Y + 1, AText);
  canvas->Font()->SetColor(clBtnShadow);
  canvas->TextOut(X, Y, AText);
  canvas->Font()->SetColor(saved);
}

// Draws everything into the bitmap and copies it to the screen in one step, so no half-drawn state
// shows. It uses the rectangles of the last Calculate and does no layout itself.
void TcxFilterControlViewInfo::Paint(TCanvas* ACanvas) {
  TCanvas* canvas = FCanvas->Canvas();
  const TRect client = FControl->ClientBounds();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(FControl->Color());
  canvas->FillRect(client);
  for (Integer i = FControl->TopRow(); i < FControl->RowCount(); ++i) {
    TcxCustomRowViewInfo* row = FControl->Rows(i);
    if (RectVisible(canvas->Handle(), &row->RowRect)) FPainter->DrawRow(row);
    // The rows are in order from top to bottom, so the first one that starts below the client area
    // ends the loop.
    if (row->RowRect.top > client.bottom) break;
  }
  // Drawing a row leaves the brush clear and another font selected, so both are set again for the
  // button.
  canvas->Brush()->SetColor(FControl->Color());
  canvas->Brush()->SetStyle(bsSolid);
  canvas->SetFont(FControl->Font());
  FControl->LookAndFeelPainter()->DrawCaptionButton(FCanvas.get(), AddConditionRect, AddConditionCaption,
                                                    AddConditionButtonState);
  if (!IsRectEmpty(&FocusRect) && FControl->HasFocusOrEditor()) FCanvas->DrawFocusFrame(FocusRect);
  FControl->LookAndFeelPainter()->DrawControlBorder(FCanvas.get(), FControl->Bounds());
  BitBlt(ACanvas->Handle(), 0, 0, FBitmap->Width(), FBitmap->Height(), canvas->Handle(), 0, 0, SRCCOPY);
}

RTL_BEGIN_CLASS(TcxFilterControlPainter)
RTL_END_CLASS

void TcxFilterControlPainter::DrawRow(TcxCustomRowViewInfo* ARow) {
  TcxFilterControlViewInfo* viewInfo = FControl->ViewInfo();
  TcxCanvas* canvas = viewInfo->Canvas();
  TCanvas* c = canvas->Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(FControl->Color());
  c->FillRect(ARow->RowRect);
  c->SetFont(FControl->Font());
  FControl->LookAndFeelPainter()->DrawCaptionButton(canvas, ARow->ButtonRect, ARow->ButtonText, ARow->ButtonState);
  // The texts are drawn with a clear brush, since the row's background has been filled already.
  c->Brush()->SetStyle(bsClear);
  if (auto* group = dynamic_cast<TcxGroupViewInfo*>(ARow)) {
    c->SetFont(FControl->Font());
    viewInfo->DrawText(group->Caption, group->CaptionRect.left, group->CaptionRect.top + 1);
    c->SetFont(FControl->FontBoolOperator());
    viewInfo->DrawText(group->BoolOperatorText, group->BoolOperatorRect.left + 1, group->BoolOperatorRect.top + 1);
  } else if (auto* condition = dynamic_cast<TcxConditionViewInfo*>(ARow)) {
    c->SetFont(FControl->FontItem());
    viewInfo->DrawText(condition->ItemText, condition->ItemRect.left + 1, condition->ItemRect.top + 1);
    c->SetFont(FControl->FontCondition());
    viewInfo->DrawText(condition->OperatorText(), condition->OperatorRect.left + 1, condition->OperatorRect.top + 1);
    if (condition->HasValues()) drawValues(canvas, condition);
  }
  // The root has no lines. The level test also makes sure that drawLevelLines finds a parent.
  if (FControl->ShowLevelLines() && ARow->Level() > 0) drawLevelLines(canvas, ARow);
}

// Paints the view infos prepared by TcxValuesViewInfo::Calculate, then the texts between them. The
// offsets used here fit the gaps left there, so the two methods have to change together.
void TcxFilterControlPainter::drawValues(TcxCanvas* ACanvas, TcxConditionViewInfo* ACondition) {
  TcxFilterControlViewInfo* viewInfo = FControl->ViewInfo();
  TCanvas* c = ACanvas->Canvas();
  TcxValuesViewInfo* values = ACondition->Values();
  for (Integer i = 0; i < values->Count(); ++i)
    if (TcxCustomEditViewInfo* editViewInfo = values->Values(i)->ViewInfo()) editViewInfo->Paint(ACanvas);
  const Integer kind = ACondition->Operator;
  if (isBetweenKind(kind)) {
    c->SetFont(FControl->FontCondition());
    c->Brush()->SetColor(FControl->Color());
    // One separator goes after every value but the last, hence the loop ends one short of the
    // count.
    for (Integer i = 0; i + 1 < values->Count(); ++i) {
      const TRect& r = values->Values(i)->ValueRect;
      viewInfo->DrawText(values->Separator, r.right + 4, r.top + 1);
    }
  } else if (isInListKind(kind) && values->Count() > 0) {
    c->SetFont(FControl->FontValue());
    c->Brush()->SetColor(FControl->Color());
    for (Integer i = 0; i + 1 < values->Count(); ++i) {
      const TRect& r = values->Values(i)->ValueRect;
      viewInfo->DrawText(", ", r.right + 2, r.top + 1);
    }
    viewInfo->DrawText("(", ACondition->OperatorRect.right + 4, ACondition->OperatorRect.top);
    const TRect& last = values->Values(values->Count() - 1)->ValueRect;
    viewInfo->DrawText(")", last.right + 3, last.top + 1);
    // The button is drawn from the rectangle and state that Calculate set for list kinds, which is
    // why it stands in this branch.
    FControl->LookAndFeelPainter()->DrawCaptionButton(ACanvas, values->AddButtonRect, "+", values->AddButtonState);
  }
}

// Draws the part of the tree lines that crosses one row, so rows can be painted one by one and
// their lines still join. With a row of 24 pixels h is 12: the vertical line covers the upper
// half, and the lower half too unless the row is the last of its group. A level line then runs
// from it towards the row's button.
void TcxFilterControlPainter::drawLevelLines(TcxCanvas* ACanvas, TcxCustomRowViewInfo* ARow) {
  if (!gLevelLineBrush) return;
  HDC dc = ACanvas->Canvas()->Handle();
  const Integer w = ARow->ButtonRect.right - ARow->ButtonRect.left;
  const Integer h = (ARow->RowRect.bottom - ARow->RowRect.top) / 2;
  const Integer top = ARow->RowRect.top;
  // In a monochrome pattern brush the black bits take the text colour, the white ones the
  // background colour.
  const COLORREF oldText = SetTextColor(dc, ColorToRGB(FControl->Color()));
  const COLORREF oldBack = SetBkColor(dc, ColorToRGB(cl3DDkShadow));
  ScopeExit restoreColors([&] {
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
  });
  GdiSelection brush(dc, gLevelLineBrush);
  // The line hangs under the parent's button. Half the width of the row's own button is used,
  // since the root's button is wider than those of the other rows.
  const Integer x = ARow->Parent()->ButtonRect.left + w / 2;
  PatBlt(dc, x, top, 1, h, PATCOPY);
  if (!ARow->IsLast()) PatBlt(dc, x, top + h, 1, h + 1, PATCOPY);
  PatBlt(dc, x, top + h, ARow->ButtonRect.left - 3 - x, 1, PATCOPY);
  // Every ancestor with later siblings needs its line carried through this row, in the column
  // under its own parent's button. The loop stops at the root, which has no such column.
  for (TcxCustomRowViewInfo* ancestor = ARow->Parent(); ancestor && ancestor->Parent(); ancestor = ancestor->Parent())
    if (!ancestor->IsLast()) {
      const Integer ax = ancestor->Parent()->ButtonRect.left + w / 2;
      PatBlt(dc, ax, top, 1, ARow->RowRect.bottom - top, PATCOPY);
    }
}

// =======================================================================================
// The control.

RTL_BEGIN_CLASS(TcxCustomFilterControl)
  b.Interface<IcxFormatChangeListener>();
  b.Interface<IcxMouseTrackingCaller>();
  b.Message(WM_GETDLGCODE, &TcxCustomFilterControl::WMGetDlgCode);
RTL_END_CLASS

TcxCustomFilterControl::TcxCustomFilterControl(TComponent* AOwner) : TcxControl(AOwner) {
  // The order matters: the root row is built on the root of the criteria, and the flat list starts
  // with that row.
  FCriteria.reset(As<TcxFilterControlCriteria>(GetCriteriaClass()->CreateInstance(this)));
  FRoot.reset(New<TcxGroupViewInfo>(this, FCriteria->Root(), nullptr));
  FRows.push_back(FRoot.get());
  FViewInfo.reset(As<TcxFilterControlViewInfo>(GetViewInfoClass()->CreateInstance(this)));
  FViewInfo->AddConditionCaption = cxGetResourceString(&scxFilterFooterAddCondition);
  for (Integer i = 0; i < 4; ++i) {
    FFonts[i].reset(New<TFont>());
    FFonts[i]->Assign(Font());
    FFonts[i]->SetColor(kPartFontColors[i]);
    FFonts[i]->SetStyle(i < 3 ? TFontStyles{fsUnderline} : TFontStyles());
    // The handler is attached after the font is set up, so the settings above do not call
    // FontPartChanged on a control still being built.
    FFonts[i]->SetOnChange(TNotifyEvent(this, &TcxCustomFilterControl::FontPartChanged));
  }
  // The same start focus that clearRows sets. FFocused.Row points to a live row from here on.
  FFocused.Row = FRoot.get();
  FFocused.HitPart = fhpBoolOperator;
  FNullString = cxGetResourceString(&scxFilterControlNullString);
  SetBounds(0, 0, 300, 200);
  SetParentColor(false);
  SetColor(clBtnFace);
  SetTabStop(true);
}

void TcxCustomFilterControl::AfterConstruction() {
  TcxControl::AfterConstruction();
  CreateInternalControls();
  if (TcxFormatController* formats = cxGetFormatController()) formats->AddListener(this);
}

// Takes the control out of the format listeners and the mouse tracking first, so that neither
// calls back into a control being torn down. The value editor pointer is merely dropped, because
// the editor comes through the edit list, which is released in DestroyInternalControls.
void TcxCustomFilterControl::BeforeDestruction() {
  if (TcxFormatController* formats = cxGetFormatController()) formats->RemoveListener(this);
  cxEndMouseTracking(this);
  FValueEditor = nullptr;
  DestroyInternalControls();
  TcxControl::BeforeDestruction();
}

TcxCustomFilterControl::~TcxCustomFilterControl() {
  // The flat list holds borrowed pointers and is emptied before the root deletes the tree. The
  // view info and the criteria outlive the rows that refer to them.
  FRows.clear();
  FRoot.reset();
  FViewInfo.reset();
  FCriteria.reset();
}

HRESULT STDMETHODCALLTYPE TcxCustomFilterControl::QueryInterface(const ::IID& riid, void** obj) {
  return TcxControl::QueryInterface(riid, obj);
}
ULONG STDMETHODCALLTYPE TcxCustomFilterControl::_AddRef() { return TcxControl::_AddRef(); }
ULONG STDMETHODCALLTYPE TcxCustomFilterControl::_Release() { return TcxControl::_Release(); }

// One hidden combo box serves as the word list for operators, items and Boolean operators;
// FPopupState tells which one is open. It has no owner, so DestroyInternalControls must delete it.
void TcxCustomFilterControl::CreateInternalControls() {
  FCombo = New<TcxComboBox>(nullptr);
  FCombo->SetVisible(false);
  FCombo->SetParentColor(true);
  FCombo->Style()->LookAndFeel()->SetMasterLookAndFeel(LookAndFeel());
  TcxComboBoxProperties* comboProperties = FCombo->Properties();
  comboProperties->SetDropDownListStyle(lsFixedList);
  if (comboProperties->Buttons()->Count() > 0) comboProperties->Buttons()->GetItem(0)->SetVisible(false);
  comboProperties->SetOnCloseUp(TNotifyEvent(this, &TcxCustomFilterControl::ComboCloseUp));
  comboProperties->SetOnPopup(TNotifyEvent(this, &TcxCustomFilterControl::ComboPopup));
  FCombo->SetOnExit(TNotifyEvent(this, &TcxCustomFilterControl::ComboExit));
  FCombo->SetOnKeyDown(TKeyEvent(this, &TcxCustomFilterControl::ComboKeyDown));
  FCombo->SetOnKeyPress(TKeyPressEvent(this, &TcxCustomFilterControl::ComboKeyPress));

  FValueStyle = New<TcxCustomEditStyle>(this, true);
  FValueStyle->SetFont(FontValue());
  FValueStyle->LookAndFeel()->SetMasterLookAndFeel(LookAndFeel());
  FValueStyle->SetButtonTransparency(ebtHideUnselected);

  FRowMenu = New<TPopupMenu>(this);
  // The position in this array becomes the menu item's tag: 0 adds a condition, 1 adds a group, 2
  // is the separator and 3 removes. MenuClick switches on the tag, while ShowRowMenu and
  // InitScrollBars find the items by position, so the order is fixed.
  const TResStringRec* captions[] = {&scxFilterAddCondition, &scxFilterAddGroup, nullptr, &scxFilterRemoveRow};
  for (Integer i = 0; i < 4; ++i) {
    auto* item = New<TMenuItem>(FRowMenu);
    item->SetCaption(captions[i] ? cxGetResourceString(captions[i]) : std::string("-"));
    item->SetTag(i);
    item->SetOnClick(TNotifyEvent(this, &TcxCustomFilterControl::MenuClick));
    FRowMenu->Items()->Add(item);
  }
  FEditList = std::make_unique<TcxInplaceEditList>();
  FDefaultProperties.reset(New<TcxTextEditProperties>(nullptr));
}

// Pointers are cleared as their objects go, since HasFocusOrEditor and Refresh test the combo
// before using it. The edit list goes first, before the style and the default properties.
void TcxCustomFilterControl::DestroyInternalControls() {
  FEditList.reset();
  delete FValueStyle;
  FValueStyle = nullptr;
  FDefaultProperties.reset();
  delete FRowMenu;
  FRowMenu = nullptr;
  delete FCombo;
  FCombo = nullptr;
}

// --- Texts.

std::string TcxCustomFilterControl::OperatorText(Integer AKind) {
  // Before the first window is made the list is empty, and the text is then taken straight from
  // the filter constants.
  if (AKind >= 0 && AKind < static_cast<Integer>(gOperatorTexts.size())) return gOperatorTexts[static_cast<size_t>(AKind)];
  return cxGetFilterOperatorText(AKind);
}

std::string TcxCustomFilterControl::BoolOperatorText(Integer AKind) {
  if (AKind >= 0 && AKind < static_cast<Integer>(gBoolOperatorTexts.size()))
    return gBoolOperatorTexts[static_cast<size_t>(AKind)];
  return AKind >= 0 && AKind < 4 ? cxGetResourceString(kBoolOperatorStrings[AKind]) : std::string();
}

void TcxCustomFilterControl::InitScrollBars() {
  // The combo box becomes a child here and not when it is created, because at this point the
  // control's window is being set up.
  FCombo->SetParent(this);
  TcxControl::InitScrollBars();
  const TResStringRec* menuCaptions[] = {&scxFilterAddCondition, &scxFilterAddGroup};
  for (Integer i = 0; i < 2; ++i) FRowMenu->Items()->Items(i)->SetCaption(cxGetResourceString(menuCaptions[i]));
  FRowMenu->Items()->Items(2)->SetCaption("-");
  FRoot->Caption = cxGetResourceString(&scxFilterRootGroupCaption);
  FViewInfo->AddConditionCaption = cxGetResourceString(&scxFilterFooterAddCondition);
  // Slot 0 stays empty so that a kind can be used directly as the index, which is why the list has
  // bokLastKind + 1 entries.
  gOperatorTexts.assign(bokLastKind + 1, std::string());
  for (Integer kind = bokEqual; kind <= bokLastKind; ++kind)
    gOperatorTexts[static_cast<size_t>(kind)] = cxGetFilterOperatorText(kind);
  gBoolOperatorTexts.clear();
  for (const TResStringRec* text : kBoolOperatorStrings) gBoolOperatorTexts.push_back(cxGetResourceString(text));
  FNullString = cxGetResourceString(&scxFilterControlNullString);
  Refresh();
}

// --- Properties.

bool TcxCustomFilterControl::IsFontStored(Integer AIndex) const {
  // A part font is written to the form when it differs from what the constructor and FontChanged
  // would give it: the control's own name, height and charset, the part's fixed colour, and
  // underline for the first three parts.
  TFont* part = FFonts[AIndex].get();
  TFont* font = const_cast<TcxCustomFilterControl*>(this)->Font();
  const TFontStyles defaultStyle = AIndex < 3 ? TFontStyles{fsUnderline} : TFontStyles();
  return part->Name() != font->Name() || part->Height() != font->Height() || part->Color() != kPartFontColors[AIndex] ||
         part->Style() != defaultStyle || part->Charset() != font->Charset();
}

void TcxCustomFilterControl::SetHotTrackOnUnfocused(bool Value) {
  if (FHotTrackOnUnfocused == Value) return;
  FHotTrackOnUnfocused = Value;
  Refresh();
}

void TcxCustomFilterControl::SetNullString(const std::string& Value) {
  if (FNullString == Value) return;
  FNullString = Value;
  Refresh();
}

bool TcxCustomFilterControl::IsNullStringStored() const {
  return FNullString != cxGetResourceString(&scxFilterControlNullString);
}

void TcxCustomFilterControl::SetShowLevelLines(bool Value) {
  if (FShowLevelLines == Value) return;
  FShowLevelLines = Value;
  Refresh();
}

void TcxCustomFilterControl::FontPartChanged(TObject*) { Refresh(); }

void TcxCustomFilterControl::FontChanged() {
  TcxControl::FontChanged();
  if (IsLoading() && !ComponentState().Contains(csReading) && !IsDesigning()) return;
  // Setting name, height and charset on four fonts raises up to twelve change events. The update
  // lock turns them into one refresh at the end.
  BeginUpdate();
  ScopeExit unlock([this] { EndUpdate(); });
  for (auto& part : FFonts) {
    // Name, height and charset follow the control's font. Colour and style belong to the part and
    // are left alone.
    part->SetName(Font()->Name());
    part->SetHeight(Font()->Height());
    part->SetCharset(Font()->Charset());
  }
}

// --- Link.

bool TcxCustomFilterControl::IsLinked() {
  IcxFilterControl* link = GetLink();
  // A link without items counts as no link, since a new condition needs at least one item to stand
  // on.
  return link && link->GetItemCount() > 0;
}

// Takes over the filter of the link. Without criteria the control is emptied.
void TcxCustomFilterControl::LinkChanged() {
  IcxFilterControl* link = GetLink();
  TcxFilterCriteria* criteria = link ? link->GetCriteria() : nullptr;
  if (!criteria) {
    Clear();
    return;
  }
  // The link may work on the control's own criteria. Assigning them to themselves is skipped, and
  // the rows are rebuilt from them directly.
  if (criteria != FCriteria.get()) FCriteria->Assign(criteria);
  RebuildRows();
}

// --- Rows.

Integer TcxCustomFilterControl::IndexOfRow(TcxCustomRowViewInfo* ARow) const {
  // Compares pointers without looking into the row, so it can also answer -1 for a row that has
  // left the tree. updateHot uses it that way.
  auto it = std::find(FRows.begin(), FRows.end(), ARow);
  return it == FRows.end() ? -1 : static_cast<Integer>(it - FRows.begin());
}

// Writes the tree out as the lines on the screen, each group before its rows. A root holding
// condition A and a group G with condition B gives root, A, G, B. Scrolling and keyboard moves use
// positions in this list, so it must be rebuilt after every change of the tree.
void TcxCustomFilterControl::RebuildFlatList() {
  FRows.clear();
  std::function<void(TcxCustomRowViewInfo*)> add = [&](TcxCustomRowViewInfo* ARow) {
    FRows.push_back(ARow);
    if (auto* group = dynamic_cast<TcxGroupViewInfo*>(ARow))
      for (Integer i = 0; i < group->RowCount(); ++i) add(group->Rows(i));
  };
  add(FRoot.get());
}

void TcxCustomFilterControl::clearRows() {
  // The open editor belongs to a value of a row, so editing ends before the rows are deleted.
  if (FValueEditor) EndEditing(false);
  FRoot->ClearRows();
  // The root itself survives. Flat list, focus and hot part are reset at once, as they may still
  // point to deleted rows.
  FRows.assign(1, FRoot.get());
  FFocused.Row = FRoot.get();
  FFocused.HitPart = fhpBoolOperator;
  FFocused.ValueIndex = -1;
  FHot.Row = nullptr;
  FHot.HitPart = fhpNone;
  FRoot->BoolOperator = fboAnd;
  FTopRow = 0;
  FLeftOffset = 0;
}

// Turns the criteria tree into rows, recursively. The results of New are not kept, because each
// row adds itself to AGroup, which then owns it.
void TcxCustomFilterControl::buildGroup(TcxGroupViewInfo* AGroup, TcxFilterCriteriaItemList* AList) {
  for (Integer i = 0; i < AList->Count(); ++i) {
    TcxCustomFilterCriteriaItem* child = AList->Items(i);
    if (auto* list = dynamic_cast<TcxFilterCriteriaItemList*>(child))
      buildGroup(New<TcxGroupViewInfo>(this, list, AGroup), list);
    else
      New<TcxConditionViewInfo>(this, child, AGroup);
  }
}

void TcxCustomFilterControl::RebuildRows() {
  // The two scope exits run in reverse order: the flat list is rebuilt first, and only then does
  // EndUpdate refresh. The other way round, the layout would walk a flat list that does not match
  // the tree.
  BeginUpdate();
  ScopeExit unlock([this] { EndUpdate(); });
  clearRows();
  FRoot->BoolOperator = FCriteria->Root()->BoolOperatorKind();
  // A condition the link does not offer stops the rebuild: the rows built so far go too,
  // so that rows, flat list and focus agree.
  bool built = false;
  ScopeExit dropPartial([&] {
    if (!built) clearRows();
    RebuildFlatList();
  });
  buildGroup(FRoot.get(), FCriteria->Root());
  built = true;
}

bool TcxCustomFilterControl::AreRowsComplete() {
  for (TcxCustomRowViewInfo* row : FRows)
    if (!row->IsComplete()) return false;
  return true;
}

// The counterpart of buildGroup: writes the rows below AGroup into AList, which must be empty.
// Every condition becomes one item with its value and a display text.
void TcxCustomFilterControl::writeGroup(TcxGroupViewInfo* AGroup, TcxFilterCriteriaItemList* AList) {
  // Gives the text shown for a value. Null reads as the blank caption, and with AEmptyIsBlank an
  // empty text does too.
  auto caption = [this](const Variant& AValue, const std::string& AText, bool AEmptyIsBlank) {
    if (AValue.IsNull() || (AEmptyIsBlank && AText.empty())) return cxGetResourceString(&scxFilterBlankCaption);
    return AText;
  };
  for (Integer i = 0; i < AGroup->RowCount(); ++i) {
    TcxCustomRowViewInfo* row = AGroup->Rows(i);
    if (auto* group = dynamic_cast<TcxGroupViewInfo*>(row)) {
      writeGroup(group, AList->AddItemList(group->BoolOperator));
      continue;
    }
    auto* condition = static_cast<TcxConditionViewInfo*>(row);
    TcxValuesViewInfo* values = condition->Values();
    const Integer kind = condition->Operator;
    Variant value;
    std::string display;
    if (isBetweenKind(kind)) {
      Variant low = values->Count() > 0 ? values->Values(0)->Value : Null();
      Variant high = values->Count() > 1 ? values->Values(1)->Value : Null();
      std::string lowText = values->Count() > 0 ? values->Values(0)->ValueText : std::string();
      std::string highText = values->Count() > 1 ? values->Values(1)->ValueText : std::string();
      // The ends of a between are put in ascending order, each with its text. If 10 and 3 were
      // entered, the criteria get 3 and 10 with the display text "3;10".
      if (cxCompareVariants(low, high) > 0) {
        std::swap(low, high);
        std::swap(lowText, highText);
      }
      value = VarArrayOf({low, high});
      display = caption(low, lowText, false) + ";" + caption(high, highText, false);
    } else if (isInListKind(kind)) {
      std::vector<Variant> elements;
      for (Integer v = 0; v < values->Count(); ++v) {
        elements.push_back(values->Values(v)->Value);
        if (v > 0) display += ";";
        display += caption(values->Values(v)->Value, values->Values(v)->ValueText, false);
      }
      value = VarArrayOf(elements);
    } else if (kind == bokBlanks || kind == bokNonBlanks) {
      // A test for blanks carries no value, whatever the row still holds from an earlier operator.
      value = Null();
      display = cxGetResourceString(&scxFilterBlankCaption);
    } else {
      value = values->Count() > 0 ? values->Values(0)->Value : Null();
      const std::string text = values->Count() > 0 ? values->Values(0)->ValueText : std::string();
      // For the kinds after bokNotEqual an empty text is shown as blank; up to bokNotEqual just a
      // null value is.
      display = caption(value, text, kind > bokNotEqual);
    }
    AList->AddItem(condition->ItemLink, builderKindToCriteriaKind(condition->Operator), value, display);
  }
}

// Brings FCriteria up to date with the rows. An open editor is closed first with its value taken.
// If that value is refused, an exception leaves the editor open and stops the caller as well.
// While a row is incomplete the criteria keep their former content.
void TcxCustomFilterControl::UpdateCriteria() {
  EndEditing(true);
  if (!AreRowsComplete()) return;
  // Groups the clearing and rewriting into a single change of the criteria.
  UpdateLock<TcxFilterCriteria> lock(FCriteria.get());
  FCriteria->Clear();
  FCriteria->Root()->SetBoolOperatorKind(FRoot->BoolOperator);
  writeGroup(FRoot.get(), FCriteria->Root());
}

void TcxCustomFilterControl::ApplyFilter() {
  IcxFilterControl* link = IsLinked() ? GetLink() : nullptr;
  TcxFilterCriteria* criteria = link ? link->GetCriteria() : nullptr;
  if (!criteria) return;
  // Runs before anything of the link is touched, so a value refused in the open editor leaves the
  // link's filter alone.
  UpdateCriteria();
  const bool other = criteria != FCriteria.get();
  // Runs on every way out, also when reading the stream or the event handler raises. The rows
  // shown afterwards are those of the criteria the link then has.
  ScopeExit takeBack([&] {
    if (other) FCriteria->Assign(criteria);
    RebuildRows();
  });
  if (other) {
    // The tree alone travels, through the criteria stream, so item links become the
    // link criteria's own items again; its settings and handlers stay.
    TMemoryStream stream;
    FCriteria->WriteData(&stream);
    // Writing left the position at the end of the stream, so it is set back to the start for
    // reading.
    stream.SetPosition(0);
    UpdateLock<TcxFilterCriteria> lock(criteria);
    criteria->ReadData(&stream);
  }
  if (FOnApplyFilter) FOnApplyFilter(this);
}

void TcxCustomFilterControl::Clear() {
  BeginUpdate();
  ScopeExit unlock([this] { EndUpdate(); });
  clearRows();
  FCriteria->Clear();
}

// --- Files.

void TcxCustomFilterControl::LoadFromFile(const std::string& AFileName) {
  // Others may read the file meanwhile but not write to it, so it cannot change halfway through
  // the load.
  TFileStream stream(AFileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&stream);
}

void TcxCustomFilterControl::LoadFromStream(TStream* AStream) {
  if (!IsLinked()) cxRaiseFilterControlError(cxGetResourceString(&scxFilterControlCannotBuild));
  // The stream is read into criteria of its own and checked against the link before
  // anything is replaced, so a damaged or foreign file leaves the filter as it was.
  TObjectPtr<TcxFilterControlCriteria> loaded(As<TcxFilterControlCriteria>(GetCriteriaClass()->CreateInstance(this)));
  // Only stream errors are turned into the filter message. Any other exception passes on as it is.
  try {
    loaded->ReadData(AStream);
  } catch (const EStreamError&) {
    cxRaiseFilterControlError(cxGetResourceString(&scxFilterControlCannotBuild));
  }
  // Bytes left over after the criteria mean the stream is not a stored filter alone, so it is
  // refused. A caller must therefore hand over a stream that ends with the filter.
  if (AStream->Position() != AStream->Size())
    cxRaiseFilterControlError(cxGetResourceString(&scxFilterControlCannotBuild));
  IcxFilterControl* link = GetLink();
  // Walks the loaded tree, and one item the link does not offer refuses the whole stream. A
  // std::function is used because the lambda has to call itself for nested lists.
  std::function<void(TcxFilterCriteriaItemList*)> check = [&](TcxFilterCriteriaItemList* AList) {
    for (Integer i = 0; i < AList->Count(); ++i) {
      if (auto* list = dynamic_cast<TcxFilterCriteriaItemList*>(AList->Items(i)))
        check(list);
      else if (linkIndexOf(link, static_cast<TcxFilterCriteriaItem*>(AList->Items(i))->ItemLink()) < 0)
        cxRaiseFilterControlError(cxGetResourceString(&scxFilterControlCannotBuild));
    }
  };
  check(loaded->Root());
  // From here on the old filter is replaced: Clear closes an open editor and drops the rows, then
  // the checked items are copied and the rows built from them.
  Clear();
  FCriteria->AssignItems(loaded.get());
  RebuildRows();
}

void TcxCustomFilterControl::SaveToFile(const std::string& AFileName) {
  // The criteria are brought up to date first: a value that does not fit stops the save
  // before the file is touched.
  UpdateCriteria();
  SaveFileWhole(AFileName, [this](TStream* AStream) { FCriteria->WriteData(AStream); });
}

void TcxCustomFilterControl::SaveToStream(TStream* AStream) {
  UpdateCriteria();
  FCriteria->WriteData(AStream);
}

// Asking for the caption is not a passive read: UpdateCriteria closes an open value editor, and an
// exception comes out if its value is refused.
std::string TcxCustomFilterControl::GetFilterCaption() {
  UpdateCriteria();
  return FRoot->RowCount() == 0 ? std::string() : FCriteria->GetFilterCaption();
}

// Ends an open edit in the same way as GetFilterCaption, with the same exception for a refused
// value.
std::string TcxCustomFilterControl::GetFilterText() {
  UpdateCriteria();
  return FRoot->RowCount() == 0 ? std::string() : FCriteria->GetFilterText();
}

// --- Editing the tree.

TcxGroupViewInfo* TcxCustomFilterControl::nearestGroup(TcxCustomRowViewInfo* ARow) {
  // Decides which group a new row goes into: a group row stands for itself, a condition for the
  // group it is in, and no row for the root.
  if (!ARow) return FRoot.get();
  if (auto* group = dynamic_cast<TcxGroupViewInfo*>(ARow)) return group;
  return ARow->Parent() ? ARow->Parent() : FRoot.get();
}

void TcxCustomFilterControl::AddCondition(TcxCustomRowViewInfo* ARow) {
  if (!IsLinked()) return;
  // Without a row the condition goes to the end of the display, that is, into the group of the
  // last row. If that row lies in a nested group, the new condition joins it there.
  if (!ARow) ARow = FRows.back();
  TcxGroupViewInfo* group = nearestGroup(ARow);
  // The null criteria item makes the constructor start with the link's first item. The constructor
  // also adds the row at the end of the group.
  auto* condition = New<TcxConditionViewInfo>(this, nullptr, group);
  RebuildFlatList();
  FFocused.Row = condition;
  FFocused.ValueIndex = -1;
  // The focus is put on the add condition button for a moment, so that scrolling brings both the
  // new row and the button below it into view. After that it moves to the item of the new row.
  FFocused.HitPart = fhpAddCondition;
  FViewInfo->Calculate();
  UpdateScrollBars();
  MakeFocusedPartVisible();
  FFocused.HitPart = fhpItem;
  FViewInfo->Calculate();
  FViewInfo->CalculateFocusRect();
  Invalidate();
}

// The new group goes into the group of the focused row and gets a first condition at once, so it
// does not stand there empty.
void TcxCustomFilterControl::AddGroup() {
  if (!IsLinked()) return;
  auto* group = New<TcxGroupViewInfo>(this, nullptr, nearestGroup(FFocused.Row));
  RebuildFlatList();
  AddCondition(group);
}

void TcxCustomFilterControl::AddValue() {
  auto* condition = dynamic_cast<TcxConditionViewInfo*>(FFocused.Row);
  if (!IsLinked() || !condition) return;
  // The new value is null and goes to the end of the list, so the focused value index below is the
  // count less one.
  condition->Values()->AddValue(Null(), std::string());
  FFocused.HitPart = fhpValue;
  FFocused.ValueIndex = condition->Values()->Count() - 1;
  FViewInfo->Calculate();
  // Scrolls to the right end of the widest row. With a width of 420 and a client area ending at
  // 300, the offset becomes 122.
  FLeftOffset = std::max(FViewInfo->MaxRowWidth - ClientBounds().right + 2, 0);
  Refresh();
}

// Ctrl+Delete ends up here. A single value is removed if it is focused in a list with at least one
// other value; in every other case the whole row goes.
void TcxCustomFilterControl::RemoveFocused() {
  auto* condition = dynamic_cast<TcxConditionViewInfo*>(FFocused.Row);
  if (condition && FFocused.HitPart == fhpValue && isInListKind(condition->Operator) &&
      condition->Values()->Count() > 1)
    RemoveValue();
  else
    RemoveRow();
}

void TcxCustomFilterControl::RemoveValue() {
  auto* condition = dynamic_cast<TcxConditionViewInfo*>(FFocused.Row);
  if (!condition) return;
  condition->Values()->Delete(FFocused.ValueIndex);
  // The focus moves to the value before the removed one. At index 0 it stays, and now stands for
  // the value that moved up.
  if (FFocused.ValueIndex > 0) --FFocused.ValueIndex;
  FViewInfo->Calculate();
  UpdateScrollBars();
  MakeFocusedPartVisible();
}

void TcxCustomFilterControl::RemoveRow() {
  // A group that would be left empty is removed along with its last row. If group G holds just
  // condition B and B is removed, the loop below climbs to G and G goes as a whole. The climb ends
  // below the root, which is never removed.
  TcxCustomRowViewInfo* row = FFocused.Row;
  if (!row || row == FRoot.get()) return;
  if (FValueEditor) EndEditing(false);
  while (row->Parent() != FRoot.get() && row->Parent()->RowCount() == 1) row = row->Parent();
  // Looked up while the row still exists. In the flat list a row's subtree comes after it, so the
  // row before it is not part of what is deleted and can take the focus.
  const Integer index = IndexOfRow(row);
  FFocused.Row = index > 0 ? FRows[static_cast<size_t>(index - 1)] : FRoot.get();
  row->Parent()->RemoveRow(row);
  FFocused.HitPart = dynamic_cast<TcxGroupViewInfo*>(FFocused.Row) ? fhpBoolOperator : fhpItem;
  FFocused.ValueIndex = -1;
  // The hot row may lie in the deleted subtree, so it is cleared before the next layout looks at
  // it.
  FHot.Row = nullptr;
  FHot.HitPart = fhpNone;
  RebuildFlatList();
  FViewInfo->Calculate();
  UpdateScrollBars();
  MakeFocusedPartVisible();
}

// --- Focus.

bool TcxCustomFilterControl::HasFocusOrEditor() {
  return Focused() || (FCombo && FCombo->Visible() && FCombo->IsFocusedOrActive()) ||
         (FValueEditor && FValueEditor->IsFocusedOrActive());
}

bool TcxCustomFilterControl::HotTrackActive() {
  return Enabled() && IsLinked() &&
         (FHotTrackOnUnfocused || Focused() || (FValueEditor && FValueEditor->IsFocusedOrActive()));
}

// Moves the focus within the current row. ValueIndex changes when AValueIndex is a valid position
// in a condition, and otherwise keeps its value, so a caller that changes the row resets it first.
void TcxCustomFilterControl::SetFocusedPart(TcxFilterControlHitPart APart, Integer AValueIndex) {
  FFocused.HitPart = APart;
  auto* condition = dynamic_cast<TcxConditionViewInfo*>(FFocused.Row);
  if (condition && AValueIndex >= 0 && AValueIndex < condition->Values()->Count()) FFocused.ValueIndex = AValueIndex;
  FViewInfo->Calculate();
  MakeFocusedPartVisible();
}

// Goes through a row from button to item, operator, the values and, for a list, the add value
// button. At the end of a row Tab goes on to the next row, while the right arrow stays where it
// is.
void TcxCustomFilterControl::FocusNextPart(bool AForTab) {
  TcxCustomRowViewInfo* row = FFocused.Row;
  auto* condition = dynamic_cast<TcxConditionViewInfo*>(row);
  switch (FFocused.HitPart) {
    case fhpButton:
      SetFocusedPart(condition ? fhpItem : fhpBoolOperator);
      break;
    case fhpBoolOperator:
      if (AForTab) FocusNextRow(true);
      break;
    case fhpItem:
      SetFocusedPart(fhpOperator);
      break;
    case fhpOperator:
      if (condition && condition->HasValues())
        SetFocusedPart(fhpValue, 0);
      else if (AForTab)
        FocusNextRow(true);
      break;
    case fhpValue:
      if (condition && FFocused.ValueIndex + 1 < condition->Values()->Count())
        SetFocusedPart(fhpValue, FFocused.ValueIndex + 1);
      else if (condition && isInListKind(condition->Operator))
        SetFocusedPart(fhpAddValue);
      else if (AForTab)
        FocusNextRow(true);
      break;
    // The add condition button is the last stop. The right arrow leads from there to the first
    // word of the last row, and Tab does nothing more here.
    case fhpAddCondition:
      if (!AForTab) {
        FFocused.Row = FRows.back();
        SetFocusedPart(dynamic_cast<TcxGroupViewInfo*>(FFocused.Row) ? fhpBoolOperator : fhpItem);
      }
      break;
    case fhpAddValue:
      if (AForTab) FocusNextRow(true);
      break;
    default:
      break;
  }
}

// Walks the parts backwards. From the button, the first part of a row, Shift+Tab goes to the row
// above and the left arrow stays.
void TcxCustomFilterControl::FocusPrevPart(bool AForTab) {
  auto* condition = dynamic_cast<TcxConditionViewInfo*>(FFocused.Row);
  switch (FFocused.HitPart) {
    case fhpButton:
      if (AForTab) FocusPrevRow(true);
      break;
    case fhpBoolOperator:
    case fhpItem:
      SetFocusedPart(fhpButton);
      break;
    case fhpOperator:
      SetFocusedPart(fhpItem);
      break;
    case fhpValue:
      if (FFocused.ValueIndex > 0)
        SetFocusedPart(fhpValue, FFocused.ValueIndex - 1);
      else
        SetFocusedPart(fhpOperator);
      break;
    case fhpAddCondition:
      FocusPrevRow(AForTab);
      break;
    case fhpAddValue:
      if (condition) SetFocusedPart(fhpValue, condition->Values()->Count() - 1);
      break;
    default:
      break;
  }
}

void TcxCustomFilterControl::FocusNextRow(bool AForTab) {
  const Integer index = IndexOfRow(FFocused.Row);
  // Below the last row comes the add condition button. A row that is not in the flat list ends up
  // there too.
  if (index < 0 || index == RowCount() - 1) {
    SetFocusedPart(fhpAddCondition);
    return;
  }
  FFocused.Row = FRows[static_cast<size_t>(index + 1)];
  // The old index belongs to the row being left and must not be applied to the values of the new
  // one.
  FFocused.ValueIndex = -1;
  if (AForTab)
    SetFocusedPart(fhpButton);
  else
    SetFocusedPart(dynamic_cast<TcxGroupViewInfo*>(FFocused.Row) ? fhpBoolOperator : fhpItem);
}

// Up lands on the first word of the row above. Shift+Tab lands on its last part, so that it
// retraces the way of Tab: the operator if there are no values, the add button for a list, else
// the last value.
void TcxCustomFilterControl::FocusPrevRow(bool AForTab) {
  TcxCustomRowViewInfo* target;
  if (FFocused.HitPart == fhpAddCondition) {
    target = FRows.back();
  } else {
    const Integer index = IndexOfRow(FFocused.Row);
    if (index <= 0) return;
    target = FRows[static_cast<size_t>(index - 1)];
  }
  FFocused.Row = target;
  FFocused.ValueIndex = -1;
  auto* condition = dynamic_cast<TcxConditionViewInfo*>(target);
  if (!condition) {
    SetFocusedPart(fhpBoolOperator);
  } else if (!AForTab) {
    SetFocusedPart(fhpItem);
  } else if (!condition->HasValues()) {
    SetFocusedPart(fhpOperator);
  } else if (isInListKind(condition->Operator)) {
    SetFocusedPart(fhpAddValue);
  } else {
    SetFocusedPart(fhpValue, condition->Values()->Count() - 1);
  }
}

// Scrolls as little as needed to show the focused part, first by rows and then sideways. It ends
// with a fresh layout, the scroll bars and a repaint, so callers need no refresh of their own.
void TcxCustomFilterControl::MakeFocusedPartVisible() {
  if (FViewInfo->RowHeight == 0) return;
  const TRect client = ClientBounds();
  TcxCustomRowViewInfo* row = FFocused.Row ? FFocused.Row : FRoot.get();
  const Integer index = std::max(IndexOfRow(row), 0);
  if (index < FTopRow) {
    FTopRow = index;
    FViewInfo->Calculate();
  } else {
    Integer bottom = FFocused.HitPart == fhpAddCondition ? FViewInfo->AddConditionRect.bottom : row->RowRect.bottom;
    // Counts the rows to scroll without a layout for each step. With the client bottom at 200, a
    // row height of 24 and the part's bottom at 240, two steps bring it to 216 and then 192, so
    // the top row rises by two.
    while (bottom > client.bottom && FTopRow < RowCount()) {
      ++FTopRow;
      bottom -= FViewInfo->RowHeight;
    }
    FViewInfo->Calculate();
  }
  TRect part{0, 0, 0, 0};
  auto* group = dynamic_cast<TcxGroupViewInfo*>(row);
  auto* condition = dynamic_cast<TcxConditionViewInfo*>(row);
  switch (FFocused.HitPart) {
    case fhpButton:
      part = row->ButtonRect;
      // Includes the margin left of the root's button, so the view goes all the way back to the
      // left.
      if (row == FRoot.get()) part.left -= 4;
      break;
    case fhpBoolOperator:
      if (group) part = group->BoolOperatorRect;
      break;
    case fhpItem:
      if (condition) part = condition->ItemRect;
      break;
    case fhpOperator:
      if (condition) part = condition->OperatorRect;
      break;
    case fhpValue:
      if (condition && FFocused.ValueIndex >= 0 && FFocused.ValueIndex < condition->Values()->Count())
        part = condition->Values()->Values(FFocused.ValueIndex)->ValueRect;
      break;
    case fhpAddCondition:
      part = FViewInfo->AddConditionRect;
      break;
    case fhpAddValue:
      if (condition) part = condition->Values()->AddButtonRect;
      break;
    default:
      break;
  }
  Integer shift = 0;
  if (!IsRectEmpty(&part)) {
    // With a client area from 0 to 300 and a part from 280 to 340, the shift is 340 - 298 = 42,
    // which leaves two pixels free at the right. The next test comes second so that the left edge
    // wins when a part is wider than the client area.
    if (part.right >= client.right) shift = part.right - (client.right - 2);
    if (part.left - shift < client.left) shift = part.left - client.left;
  }
  FLeftOffset = std::max(FLeftOffset + shift, 0);
  FViewInfo->Calculate();
  UpdateScrollBars();
  Invalidate();
}

void TcxCustomFilterControl::SetTopRow(Integer Value) {
  const Integer page = FViewInfo->RowHeight > 0 ? (ClientBounds().bottom - ClientBounds().top) / FViewInfo->RowHeight : 0;
  // The extra line at the end is for the add condition button. With 20 rows and a page of 8 the
  // highest top row is 13: rows 13 to 19 fill seven lines and the button takes the eighth.
  Value = std::max(0, std::min(Value, RowCount() - page + 1));
  if (Value == FTopRow) return;
  FTopRow = Value;
  Refresh();
}

void TcxCustomFilterControl::SetLeftOffset(Integer Value) {
  // The same limiting for the horizontal offset. When the widest row fits into the client area
  // with room to spare, the upper limit falls below zero and the offset becomes 0.
  Value = std::max(0, std::min(Value, FViewInfo->MaxRowWidth - (ClientBounds().right - ClientBounds().left) + 1));
  if (Value == FLeftOffset) return;
  FLeftOffset = Value;
  Refresh();
}

// --- Refresh.

void TcxCustomFilterControl::EndUpdate() {
  // Calls to BeginUpdate may be nested. Refresh returns while the count is above zero, so the
  // outermost EndUpdate does the work. A call without a matching BeginUpdate does not push the
  // count below zero.
  if (FLockCount > 0) --FLockCount;
  Refresh();
}

void TcxCustomFilterControl::Refresh() {
  if (FLockCount > 0) return;
  if (IsDestroying() || IsLoading() || !HandleAllocated() || !FViewInfo) return;
  // An open word list sits on the rectangle of a part, so the layout stays put until the list has
  // closed.
  if (FCombo && FCombo->Visible() && FCombo->GetPopupOpen()) return;
  // Blocks calls that come back here from the layout or the scroll bars.
  ++FLockCount;
  ScopeExit unlock([this] { --FLockCount; });
  FViewInfo->Calculate();
  const TRect client = ClientBounds();
  // Scrolls back up when rows have gone and there is now room for another one below the add
  // condition button, so the control does not show empty space while rows are hidden above.
  while (FTopRow > 0 && client.bottom - FViewInfo->AddConditionRect.bottom >= FViewInfo->RowHeight + 2) {
    --FTopRow;
    FViewInfo->Calculate();
  }
  if (FLeftOffset > 0) {
    // The same for empty space at the right. With a client right of 300, an offset of 80 and a
    // widest row of 340, d is 38 and the offset becomes 42, which puts the end of the row at 298.
    const Integer d = client.right + FLeftOffset - FViewInfo->MaxRowWidth - 2;
    if (d > 0) {
      FLeftOffset = std::max(0, FLeftOffset - d);
      FViewInfo->Calculate();
    }
  }
  UpdateScrollBars();
  Invalidate();
}

void TcxCustomFilterControl::InitScrollBarsParameters() {
  // Before the first layout there is no row height to divide by.
  if (!FViewInfo || FViewInfo->RowHeight == 0) return;
  const TRect client = ClientBounds();
  SetScrollBarInfo(sbVertical, 0, RowCount() - 1, 1, (client.bottom - client.top) / FViewInfo->RowHeight - 1, FTopRow,
                   true, true);
  SetScrollBarInfo(sbHorizontal, 0, FViewInfo->MaxRowWidth, 1, client.right - client.left, FLeftOffset, true, true);
}

// Turns scroll bar commands into a new position. The setters limit it to the valid range, and the
// position actually reached goes back through AScrollPos. Other scroll codes leave it unchanged.
void TcxCustomFilterControl::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) {
  const TcxScrollBarData& data = ScrollBarData(AScrollBarKind);
  if (AScrollBarKind == sbVertical) {
    switch (AScrollCode) {
      case scLineUp: SetTopRow(FTopRow - 1); break;
      case scLineDown: SetTopRow(FTopRow + 1); break;
      case scPageUp: SetTopRow(FTopRow - data.PageSize); break;
      case scPageDown: SetTopRow(FTopRow + data.PageSize); break;
      case scTrack: SetTopRow(AScrollPos); break;
      default: return;
    }
    AScrollPos = FTopRow;
  } else {
    switch (AScrollCode) {
      case scLineUp: SetLeftOffset(FLeftOffset - 8); break;
      case scLineDown: SetLeftOffset(FLeftOffset + 8); break;
      case scPageUp: SetLeftOffset(FLeftOffset - data.PageSize); break;
      case scPageDown: SetLeftOffset(FLeftOffset + data.PageSize); break;
      case scTrack: SetLeftOffset(AScrollPos); break;
      default: return;
    }
    AScrollPos = FLeftOffset;
  }
}

Integer TcxCustomFilterControl::GetBorderSize() { return LookAndFeelPainter()->GetControlBorderWidth(); }

void TcxCustomFilterControl::BoundsChanged() {
  TcxControl::BoundsChanged();
  if (HandleAllocated()) Refresh();
}

void TcxCustomFilterControl::LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) {
  TcxControl::LookAndFeelChanged(Sender, AChangedValues);
  Refresh();
}

void TcxCustomFilterControl::Loaded() {
  TcxControl::Loaded();
  Refresh();
}

void TcxCustomFilterControl::SetEnabled(bool Value) {
  TcxControl::SetEnabled(Value);
  Refresh();
}

void TcxCustomFilterControl::SetParent(TWinControl* AParent) {
  TcxControl::SetParent(AParent);
  Refresh();
}

void TcxCustomFilterControl::FocusChanged() {
  TcxControl::FocusChanged();
  // The inherited control may report a focus change while the view info does not exist.
  if (!FViewInfo) return;
  if (HandleAllocated()) {
    POINT p;
    GetCursorPos(&p);
    ::ScreenToClient(Handle(), &p);
    // Hot tracking can depend on the focus, so the part under the mouse is looked up again rather
    // than left until the next mouse move.
    FViewInfo->HitTest(TShiftState(), TPoint{p.x, p.y}, FHot);
  }
  Refresh();
}

void TcxCustomFilterControl::Paint() { FViewInfo->Paint(Canvas()); }

// --- Input.

void TcxCustomFilterControl::WMGetDlgCode(TMessage& Message) {
  // Without these flags a dialog would take the arrow keys to move between its controls. Tab is
  // asked for just when WantTabs is set, and otherwise leaves the control as usual.
  Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
  if (FWantTabs) Message.Result |= DLGC_WANTTAB;
}

// Runs the action of a part, the same for mouse and keyboard. AActivateKind matters for values
// alone: 0 opens the editor plainly, 1 passes on the typed character in AKey, and 2 passes on the
// mouse position.
void TcxCustomFilterControl::DoActionForPart(const TcxFilterControlHitInfo& AHit, Integer AActivateKind, char AKey) {
  switch (AHit.HitPart) {
    case fhpButton: ShowRowMenu(); break;
    case fhpBoolOperator: SelectBoolOperator(); break;
    case fhpItem: SelectItem(); break;
    case fhpOperator: SelectOperator(); break;
    case fhpValue: EditValue(AActivateKind, AKey); break;
    case fhpAddCondition: AddCondition(nullptr); break;
    case fhpAddValue: AddValue(); break;
    default: break;
  }
}

void TcxCustomFilterControl::KeyDown(Word& Key, TShiftState Shift) {
  TcxControl::KeyDown(Key, Shift);
  const TShiftState mods = modifierKeys(Shift);
  switch (Key) {
    case VK_TAB:
      if (mods.Contains(ssCtrl)) {
        if (TWinControl* parent = Parent()) parent->SelectNext(this, !mods.Contains(ssShift), true);
      } else if (mods.Contains(ssShift)) {
        FocusPrevPart(true);
      } else {
        FocusNextPart(true);
      }
      // Clearing the key marks it as handled, so Tab has no second effect.
      Key = 0;
      break;
    case VK_LEFT: FocusPrevPart(false); break;
    case VK_RIGHT: FocusNextPart(false); break;
    case VK_UP: FocusPrevRow(false); break;
    case VK_DOWN: FocusNextRow(false); break;
    case VK_INSERT:
      if (mods.Empty()) AddCondition(FFocused.Row);
      break;
    case VK_DELETE:
      // Needs exactly Ctrl+Delete. A plain Delete, or one with Shift or Alt as well, removes
      // nothing.
      if (mods == TShiftState{ssCtrl}) RemoveFocused();
      break;
    default:
      break;
  }
}

void TcxCustomFilterControl::KeyPress(char& Key) {
  TcxControl::KeyPress(Key);
  if (Key == '\r' || Key == ' ') {
    // Enter and Space activate the focused part whatever it is. Any other character matters on a
    // value alone, where it opens the editor and becomes the first input.
    DoActionForPart(FFocused, 0, 0);
  } else if (Key != 27 && Key != 0 && FFocused.HitPart == fhpValue) {
    EditValue(1, Key);
  }
}

void TcxCustomFilterControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseDown(Button, Shift, X, Y);
  if (!IsLinked()) return;
  FViewInfo->HitTest(Shift, TPoint{X, Y}, FHot);
  // The hot part is updated for any button, but the focus moves for a left click on a part while
  // no popup is open.
  if (FHot.HitPart == fhpNone || FPopupState != fpsNone || Button != mbLeft) return;
  FFocused = FHot;
  MakeFocusedPartVisible();
  // A word list opens on the release: opened on the press, the list would take the release
  // of the same click as a choice of the entry under the mouse.
  const TcxFilterControlHitPart part = FFocused.HitPart;
  if (part == fhpBoolOperator || part == fhpItem || part == fhpOperator)
    FPendingListPart = part;
  else
    DoActionForPart(FFocused, 2, 0);
}

void TcxCustomFilterControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseUp(Button, Shift, X, Y);
  // The pending part is taken and cleared before any test, so a release that does not open a list
  // cannot leave it behind for a later click.
  const TcxFilterControlHitPart pending = FPendingListPart;
  FPendingListPart = fhpNone;
  if (pending == fhpNone || Button != mbLeft || FPopupState != fpsNone || FFocused.HitPart != pending) return;
  DoActionForPart(FFocused, 2, 0);
}

void TcxCustomFilterControl::updateHot(TShiftState AShift, const TPoint& P) {
  // A copy, because the hit test overwrites FHot and the old and new parts are compared below.
  const TcxFilterControlHitInfo old = FHot;
  FViewInfo->HitTest(AShift, P, FHot);
  SetCursor(HotTrackActive() && FHot.HitPart != fhpNone ? crHandPoint : crDefault);
  if (old.Row == FHot.Row && old.HitPart == FHot.HitPart && old.ValueIndex == FHot.ValueIndex) return;
  auto clickable = [](TcxFilterControlHitPart APart) {
    return APart == fhpButton || APart == fhpValue || APart == fhpAddCondition || APart == fhpAddValue;
  };
  // Just these four kinds of part look different when hot. Moving between the words changes the
  // cursor at most, so no row is painted again.
  if (!clickable(old.HitPart) && !clickable(FHot.HitPart)) return;
  // The old row may have been removed since the last mouse move, so it is looked up in the flat
  // list before it is used.
  if (old.Row && IndexOfRow(old.Row) >= 0) FViewInfo->InvalidateRow(old.Row);
  if (FHot.Row && FHot.Row != old.Row) FViewInfo->InvalidateRow(FHot.Row);
  FViewInfo->UpdateAddConditionButton();
}

void TcxCustomFilterControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseMove(Shift, X, Y);
  cxBeginMouseTracking(this, Bounds(), this);
  updateHot(Shift, TPoint{X, Y});
}

void TcxCustomFilterControl::MouseEnter(TControl* AControl) { TcxControl::MouseEnter(AControl); }

void TcxCustomFilterControl::MouseLeave(TControl* AControl) {
  TcxControl::MouseLeave(AControl);
  cxEndMouseTracking(this);
  FHot.HitPart = fhpNone;
  FHot.Row = nullptr;
  Refresh();
}

// --- Row menu.

void TcxCustomFilterControl::ShowRowMenu() {
  if (!IsLinked() || !FFocused.Row) return;
  // The root cannot be removed. Its menu offers to clear everything instead, and hides that entry
  // and the separator when there are no rows.
  const bool root = FFocused.Row == FRoot.get();
  const bool removable = !root || FRoot->RowCount() > 0;
  FRowMenu->Items()->Items(2)->SetVisible(removable);
  FRowMenu->Items()->Items(3)->SetVisible(removable);
  FRowMenu->Items()->Items(3)->SetCaption(cxGetResourceString(root ? &scxFilterClearAll : &scxFilterRemoveRow));
  const TPoint p = ClientToScreen(TPoint{FFocused.Row->ButtonRect.left, FFocused.Row->ButtonRect.bottom});
  FPopupState = fpsRowMenu;
  ScopeExit closed([this] { FPopupState = fpsNone; });
  FRowMenu->Popup(p.x, p.y);
}

void TcxCustomFilterControl::MenuClick(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item) return;
  // The click ends the menu state at once, so the action below does not run with the menu still
  // marked as open.
  FPopupState = fpsNone;
  switch (item->Tag()) {
    case 0: AddCondition(FFocused.Row); break;
    case 1: AddGroup(); break;
    case 3:
      if (FFocused.Row == FRoot.get())
        Clear();
      else
        RemoveRow();
      break;
    default:
      break;
  }
}

// --- Word lists.

void TcxCustomFilterControl::showWordList(TcxFilterControlPopupState AState, const TRect& ARect, TFont* AFont,
                                          const std::string& AText) {
  // Shows the combo box exactly over the clicked word, in the same font and with the present entry
  // selected. The list must be filled before, because both the row count and the selection come
  // from it.
  TcxComboBoxProperties* properties = FCombo->Properties();
  FCombo->Style()->SetFont(AFont);
  FCombo->SetBoundsRect(ARect);
  properties->SetDropDownRows(std::max<Integer>(1, std::min<Integer>(12, properties->Items()->Count())));
  FCombo->SetItemIndex(properties->Items()->IndexOf(AText));
  // Set before the list opens, since ComboCloseUp decides by this state what the choice applies
  // to.
  FPopupState = AState;
  FCombo->SetVisible(true);
  FCombo->SetFocus();
  FCombo->SetPopupOpen(true);
}

void TcxCustomFilterControl::fillCombo(const std::function<void(TStringList*)>& AFill) {
  // The selection is dropped before the entries are replaced, so no index is left pointing into
  // the old list.
  FCombo->SetItemIndex(-1);
  TcxComboBoxProperties* properties = FCombo->Properties();
  properties->BeginUpdate();
  ScopeExit endUpdate([properties] { properties->EndUpdate(); });
  properties->Items()->Clear();
  AFill(properties->Items());
}

// Offers the four Boolean operators for a focused group. Each entry carries its kind in the object
// slot, which ComboCloseUp reads.
void TcxCustomFilterControl::SelectBoolOperator() {
  auto* group = dynamic_cast<TcxGroupViewInfo*>(FFocused.Row);
  if (!IsLinked() || !group) return;
  fillCombo([](TStringList* AItems) {
    for (Integer kind = fboAnd; kind <= fboNotOr; ++kind) AItems->AddObject(BoolOperatorText(kind), indexObject(kind));
  });
  showWordList(fpsBoolOperatorList, group->BoolOperatorRect, FontBoolOperator(), group->BoolOperatorText);
}

void TcxCustomFilterControl::FillItemList(TStrings* AStrings) {
  IcxFilterControl* link = GetLink();
  if (!link) return;
  // Lists the link's items that have properties able to filter, each with its index in the link.
  // The two positions can differ: if the second of three items is left out, the third stands at
  // list position 1 but carries index 2.
  for (Integer i = 0; i < link->GetItemCount(); ++i) {
    TcxCustomEditProperties* properties = link->GetItemProperties(i);
    if (properties && (properties->GetCapabilities() & esoFiltering) != 0)
      AStrings->AddObject(link->GetItemCaption(i), indexObject(i));
  }
}

void TcxCustomFilterControl::SelectItem() {
  auto* condition = dynamic_cast<TcxConditionViewInfo*>(FFocused.Row);
  if (!IsLinked() || !condition) return;
  fillCombo([this](TStringList* AItems) { FillItemList(AItems); });
  showWordList(fpsItemList, condition->ItemRect, FontItem(), condition->ItemText);
}

void TcxCustomFilterControl::AdjustSupportedOperators(TcxFilterBuilderOperatorKinds& AMask) {
  if (!FCriteria->SupportedLike()) AMask &= ~((Cardinal{1} << bokLike) | (Cardinal{1} << bokNotLike));
}

void TcxCustomFilterControl::FillOperatorList(TStrings* AStrings) {
  auto* condition = dynamic_cast<TcxConditionViewInfo*>(FFocused.Row);
  if (!condition) return;
  // Works on a copy of the row's mask. The limits of the control are applied again, since the
  // criteria's support for like may have changed since the row was set up.
  TcxFilterBuilderOperatorKinds mask = condition->SupportedOperators;
  AdjustSupportedOperators(mask);
  for (Integer kind = bokEqual; kind <= bokLastKind; ++kind)
    if (bokOffered(mask, kind)) AStrings->AddObject(OperatorText(kind), indexObject(kind));
}

void TcxCustomFilterControl::SelectOperator() {
  auto* condition = dynamic_cast<TcxConditionViewInfo*>(FFocused.Row);
  if (!IsLinked() || !condition) return;
  fillCombo([this](TStringList* AItems) { FillOperatorList(AItems); });
  showWordList(fpsOperatorList, condition->OperatorRect, FontCondition(), condition->OperatorText());
}

void TcxCustomFilterControl::hideCombo() {
  // Both the closing of the list and the loss of focus lead here, in either order. The second call
  // finds the combo box hidden and changes nothing.
  FPopupState = fpsNone;
  if (FCombo->Visible()) FCombo->SetVisible(false);
}

void TcxCustomFilterControl::ComboCloseUp(TObject*) {
  // Read before hideCombo resets the state, as it says which of the three lists was open.
  const TcxFilterControlPopupState state = FPopupState;
  const Integer index = FCombo->GetItemIndex();
  TStringList* items = FCombo->Properties()->Items();
  // Nothing chosen gives index -1, and then the row stays as it is. The list is still hidden and
  // the focus still returns to the control.
  if (index >= 0 && index < items->Count()) {
    const Integer object = objectIndex(items->Objects(index));
    if (state == fpsItemList) {
      if (auto* condition = dynamic_cast<TcxConditionViewInfo*>(FFocused.Row)) {
        condition->SetItemIndex(object);
        // The focus goes on to the next step in building a condition: after the item to the
        // operator, and after the operator to the first value, if it takes one.
        FFocused.HitPart = fhpOperator;
      }
    } else if (state == fpsBoolOperatorList) {
      if (auto* group = dynamic_cast<TcxGroupViewInfo*>(FFocused.Row))
        group->BoolOperator = static_cast<TcxFilterBoolOperatorKind>(object);
    } else if (state == fpsOperatorList) {
      if (auto* condition = dynamic_cast<TcxConditionViewInfo*>(FFocused.Row)) {
        condition->SetOperator(static_cast<TcxFilterBuilderOperatorKind>(object));
        if (condition->HasValues()) {
          FFocused.HitPart = fhpValue;
          FFocused.ValueIndex = 0;
        }
      }
    }
  }
  hideCombo();
  // The chosen text has another width, so the row is laid out again before the focused part is
  // scrolled into view.
  FViewInfo->Calculate();
  MakeFocusedPartVisible();
  if (CanFocus()) SetFocus();
}

void TcxCustomFilterControl::ComboExit(TObject*) { hideCombo(); }

void TcxCustomFilterControl::ComboPopup(TObject*) {
  TcxCustomTextEditLookupData* lookup = FCombo->LookupData();
  // The combo box borrows the font of the clicked word, which is underlined by default. The
  // entries in the list are shown plain.
  if (TcxCustomEditListBox* list = lookup ? lookup->GetList() : nullptr) list->Font()->SetStyle(TFontStyles());
}

void TcxCustomFilterControl::ComboKeyDown(TObject*, Word& Key, TShiftState) {
  // Space picks the entry as Enter does. ComboKeyPress swallows the character that follows, so it
  // does not count as search text.
  if (Key == VK_SPACE) Key = VK_RETURN;
}

void TcxCustomFilterControl::ComboKeyPress(TObject*, char& Key) {
  if (Key == ' ') Key = 0;
}

// --- Value editor.

void TcxCustomFilterControl::EditValue(Integer AActivateKind, char AKey) {
  // Opens an editor over the focused value: it gets an editor from the helper or the edit list,
  // styles and fills it, limits its characters, places it and activates it. EndEditing is the
  // counterpart. An index outside the values opens nothing.
  auto* condition = dynamic_cast<TcxConditionViewInfo*>(FFocused.Row);
  if (!IsLinked() || !condition || FFocused.ValueIndex < 0 || FFocused.ValueIndex >= condition->Values()->Count())
    return;
  // Scrolls first, because the editor is placed at ValueRect, which the scrolling may move.
  MakeFocusedPartVisible();
  FPopupState = fpsValueEditor;
  TcxCustomEditProperties* properties = condition->EditorProperties();
  IcxFilterControl* link = GetLink();
  TcxCustomEditProperties* itemProperties = link->GetItemProperties(condition->ItemIndex);
  if (!itemProperties) itemProperties = GetDefaultProperties();
  FValueEditor = condition->Helper->CreateValueEditor(itemProperties, FEditList.get());
  // A helper without an editor of its own leaves the choice to the edit list, which goes by the
  // row's properties.
  if (!FValueEditor) FValueEditor = FEditList->GetEdit(properties);
  TcxCustomEditStyle* style = FValueEditor->GetStyle();
  style->SetFont(FontValue());
  style->SetTextColor(FontValue()->Color());
  style->SetColor(clWindow);
  style->LookAndFeel()->SetMasterLookAndFeel(LookAndFeel());
  TcxValueInfo* value = condition->Values()->Values(FFocused.ValueIndex);
  condition->Helper->PutValueIntoEditor(FValueEditor, itemProperties, value->Value);
  if (auto* textEdit = dynamic_cast<TcxCustomTextEdit*>(FValueEditor)) {
    TcxCustomTextEditProperties* textProperties = textEdit->GetActiveTextProperties();
    // The two wildcard characters may be typed for like and not like and are barred for the other
    // operators. If % is one of them, a value "10%" left from a like is shown as "10" once the
    // operator is equal. The text is set again just when something was taken out.
    const char wildcards[] = {FCriteria->PercentWildcard(), FCriteria->UnderscoreWildcard()};
    TcxValidChars validChars = textProperties->ValidChars();
    const bool like = condition->Operator == bokLike || condition->Operator == bokNotLike;
    for (char c : wildcards) validChars.set(static_cast<unsigned char>(c), like);
    textProperties->SetValidChars(validChars);
    if (!like) {
      std::string text = textEdit->Text();
      const size_t length = text.size();
      for (char c : wildcards) text.erase(std::remove(text.begin(), text.end(), c), text.end());
      if (text.size() != length) textEdit->SetText(text);
    }
  }
  FValueEditor->SetParent(this);

  FValueEditor->SetBoundsRect(value->ValueRect);
  FValueEditor->SendToBack();
  // EndEditing detaches both handlers again before the editor is given up.
  FValueEditor->SetOnExit(TNotifyEvent(this, &TcxCustomFilterControl::EditorExit));
  FValueEditor->SetOnKeyDown(TKeyEvent(this, &TcxCustomFilterControl::EditorKeyDown));
  if (AActivateKind == 1)
    FValueEditor->ActivateByKey(AKey, condition->EditData());
  else if (AActivateKind == 2)
    FValueEditor->ActivateByMouse(FHot.Shift, FHot.MousePos.x - value->ValueRect.left,
                                  FHot.MousePos.y - value->ValueRect.top, condition->EditData());
  else
    FValueEditor->Activate(condition->EditData());
}

// Closes the open editor, taking its value when AAccept is set and dropping it otherwise. When the
// value is refused an exception leaves this method before release, so the editor stays open.
void TcxCustomFilterControl::EndEditing(bool AAccept) {
  FPopupState = fpsNone;
  // Taking the editor away moves the focus, which can fire its exit event and lead back here. The
  // flag stops that second call, and ScopedRestore resets it even after an exception.
  if (!FValueEditor || FEndingEditing) return;
  ScopedRestore<bool> ending(FEndingEditing);
  FEndingEditing = true;
  TcxCustomEdit* editor = FValueEditor;
  auto release = [&] {
    // The handlers come off first, so the steps below cannot call them.
    editor->SetOnExit(TNotifyEvent());
    editor->SetOnKeyDown(TKeyEvent());
    FValueEditor = nullptr;
    // Read before the editor loses its parent, since after that it no longer has the focus to
    // report.
    const bool refocus = editor->IsFocusedOrActive();
    editor->SetParent(nullptr);
    if (refocus && CanFocus()) SetFocus();
    MakeFocusedPartVisible();
  };
  if (!AAccept) {
    release();
    return;
  }
  // An editor that does not let go of its input stops the closing. Abort raises the silent
  // exception, which shows no message of its own.
  if (!editor->Deactivate()) Abort();
  auto* condition = dynamic_cast<TcxConditionViewInfo*>(FFocused.Row);
  if (condition && FFocused.ValueIndex >= 0 && FFocused.ValueIndex < condition->Values()->Count()) {
    IcxFilterControl* link = GetLink();
    TcxCustomEditProperties* itemProperties = link ? link->GetItemProperties(condition->ItemIndex) : nullptr;
    if (!itemProperties) itemProperties = GetDefaultProperties();
    std::string text;
    Variant value;
    condition->Helper->GetEditValueAndText(editor, itemProperties, text, value);
    TcxValueInfo* target = condition->Values()->Values(FFocused.ValueIndex);
    // The value is kept even when it does not fit: the user sees what was typed, the editor
    // stays open and the message says why.
    ScopeExit store([&] {
      target->Value = value;
      target->ValueText = text;
    });
    cxValidateFilterValue(editor, value, condition->Operator, condition->Helper, condition->ValueType);
    // A value typed as text for an item of another type is kept in that type, so that the
    // two ends of a between are ordered as numbers or dates, not as texts.
    const bool pattern = condition->Operator == bokLike || condition->Operator == bokNotLike;
    // The conversion changes the variable that the scope exit stores, so the converted value is
    // the one kept. With the texts "9" and "10" for an integer item, a between is ordered 9 to 10,
    // while as texts "10" would come first. Like patterns stay texts.
    if (condition->ValueType && !condition->ValueType->IsStringType() && VarIsStr(value) && !pattern) {
      try {
        value = VarAsType(value, condition->ValueType->GetVariantType());
      } catch (const Exception&) {
        // The helper took the value as it is (a lookup key ...): it stays as typed.
      }
    }
  }
  // The block above has ended, so the new value is already stored when release lays the rows out
  // again.
  release();
}

void TcxCustomFilterControl::EditorExit(TObject*) {
  if (FEndingEditing || !FValueEditor) return;
  try {
    EndEditing(true);
  } catch (...) {
    // The value was refused: the focus goes back to the editor for correction, and the exception
    // travels on so that its message is shown.
    if (FValueEditor && FValueEditor->CanFocus()) FValueEditor->SetFocus();
    throw;
  }
}

void TcxCustomFilterControl::EditorKeyDown(TObject*, Word& Key, TShiftState Shift) {
  const TShiftState mods = modifierKeys(Shift);
  // Accepts the value and returns to the control. If the value is refused, the exception also
  // skips whatever the key was to do next, so the focus does not move on.
  auto endAccepting = [&] {
    try {
      EndEditing(true);
    } catch (...) {
      if (FValueEditor && FValueEditor->CanFocus()) FValueEditor->SetFocus();
      throw;
    }
    if (CanFocus()) SetFocus();
  };
  switch (Key) {
    case VK_UP:
    case VK_DOWN: {
      // Kept in a copy, because the key is cleared for the editor and then handed to the control
      // to move between rows.
      Word key = Key;
      Key = 0;
      endAccepting();
      KeyDown(key, Shift);
      break;
    }
    case VK_TAB:
      // Without WantTabs the key is left as it is, and the usual Tab handling moves to the next
      // control.
      if (!FWantTabs) return;
      Key = 0;
      endAccepting();
      if (mods.Contains(ssShift))
        FocusPrevPart(true);
      else
        FocusNextPart(true);
      break;
    case VK_RETURN:
      Key = 0;
      endAccepting();
      break;
    // Drops what was typed; the value keeps its former content.
    case VK_ESCAPE:
      Key = 0;
      EndEditing(false);
      if (CanFocus()) SetFocus();
      break;
    case VK_DELETE:
      if (mods != TShiftState{ssCtrl}) return;
      Key = 0;
      // The edit is dropped rather than checked, as the value or its row is about to be removed.
      EndEditing(false);
      if (CanFocus()) SetFocus();
      RemoveFocused();
      break;
    default:
      break;
  }
}

// =======================================================================================
// The published control.

RTL_BEGIN_CLASS(TcxFilterControl)
  using T = TcxFilterControl;
  b.Interface<IcxFilterControlLinkTarget>();
  publishPlacement(b);
  // A default names the value that is not written to the form, so it has to agree with what the
  // constructor sets: here clBtnFace, and below ParentColor false and TabStop true.
  PUBLISH(Color).Default(clBtnFace);
  PUBLISH(ParentColor).Default(false);
  publishDragProperties(b);
  PUBLISH(Enabled).Default(true);
  PUBLISH(Font);
  // The part fonts have no fixed default, as they follow the control's font. The stored functions
  // decide whether they are written.
  b.Property("FontBoolOperator", &T::FontBoolOperator, &T::SetFontBoolOperator).Stored(&T::IsFontBoolOperatorStored);
  b.Property("FontItem", &T::FontItem, &T::SetFontItem).Stored(&T::IsFontItemStored);
  b.Property("FontCondition", &T::FontCondition, &T::SetFontCondition).Stored(&T::IsFontConditionStored);
  b.Property("FontValue", &T::FontValue, &T::SetFontValue).Stored(&T::IsFontValueStored);
  PUBLISH(Hint);
  PUBLISH(HotTrackOnUnfocused).Default(true);
  PUBLISH(LinkComponent);
  PUBLISH(LookAndFeel);
  b.Property("NullString", &T::NullString, &T::SetNullString).Stored(&T::IsNullStringStored);
  PUBLISH(ParentFont).Default(true);
  PUBLISH(ParentShowHint).Default(true);
  PUBLISH(PopupMenu);
  PUBLISH(ShowHint);
  PUBLISH(ShowLevelLines).Default(true);
  PUBLISH(TabOrder).Default(-1);
  PUBLISH(TabStop).Default(true);
  PUBLISH(Visible).Default(true);
  PUBLISH(WantTabs).Default(false);
  PUBLISH(OnApplyFilter);
  PUBLISH(OnClick);
  PUBLISH(OnContextPopup);
  publishDragEvents(b);
  publishFocusEvents(b);
  publishKeyEvents(b);
  publishMouseEvents(b);
RTL_END_CLASS

TcxFilterControl::~TcxFilterControl() = default;

HRESULT STDMETHODCALLTYPE TcxFilterControl::QueryInterface(const ::IID& riid, void** obj) {
  return TcxCustomFilterControl::QueryInterface(riid, obj);
}
ULONG STDMETHODCALLTYPE TcxFilterControl::_AddRef() { return TcxCustomFilterControl::_AddRef(); }
ULONG STDMETHODCALLTYPE TcxFilterControl::_Release() { return TcxCustomFilterControl::_Release(); }

IcxFilterControl* TcxFilterControl::GetLink() { return Supports<IcxFilterControl>(FLinkComponent); }

void TcxFilterControl::SetLinkComponent(TComponent* Value) {
  if (Value == FLinkComponent) return;
  // A component that does not offer the filter interface is ignored and the former link stays.
  if (Value && !Supports<IcxFilterControl>(Value)) return;
  if (FLinkComponent) FLinkComponent->RemoveFreeNotification(this);
  FLinkComponent = Value;
  if (!FLinkComponent) {
    Clear();
    return;
  }
  // Asks to be told when the component is freed. This is done before LinkChanged, so the request
  // stands even if building the rows raises.
  FLinkComponent->FreeNotification(this);
  LinkChanged();
}

void TcxFilterControl::Notification(TComponent* AComponent, TOperation Operation) {
  TcxCustomFilterControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FLinkComponent) {
    // The component is going away, so the pointer is cleared first and Clear does not reach it. A
    // control that is itself being destroyed skips Clear, since its rows are on their way out as
    // well.
    FLinkComponent = nullptr;
    if (!IsDestroying()) Clear();
  }
}

// =======================================================================================

namespace cxFilterControlUnit {

// Builds the brush of the dotted level lines, an 8 by 8 checkerboard in which every second pixel
// takes the line colour. drawLevelLines draws nothing while the brush is null.
void Initialize() {
  WORD bits[8];
  for (Integer y = 0; y < 8; ++y) {
    // A set bit is white; (x, y) is black when x and y have the same parity.
    WORD row = 0;
    for (Integer x = 0; x < 8; ++x)
      if ((x % 2) != (y % 2)) row |= static_cast<WORD>(0x80 >> x);
    bits[y] = row;
  }
  gLevelLineBitmap = CreateBitmap(8, 8, 1, 1, bits);
  gLevelLineBrush = CreatePatternBrush(gLevelLineBitmap);
}

void Finalize() {
  // The brush goes before the bitmap it was made from. The handles are cleared afterwards, so a
  // second call deletes nothing twice.
  if (gLevelLineBrush) DeleteObject(gLevelLineBrush);
  if (gLevelLineBitmap) DeleteObject(gLevelLineBitmap);
  gLevelLineBrush = nullptr;
  gLevelLineBitmap = nullptr;
  gOperatorTexts.clear();
  gBoolOperatorTexts.clear();
}

}  // namespace cxFilterControlUnit
