// The filter box of the tabular view: the caption of the view's filter at the bottom of the
// view, with its close button, its activate check box and its "Customizar..." button.
#include <algorithm>

#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataGroupingFiltering.h"
#include "cx/data/cxFilter.h"
#include "cx/foundation/cxClasses.h"
#include "cx/grid/cxGrid.h"
#include "cx/grid/cxGridTableView.h"
#include "cx/grid/cxGridTableViewOptions.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/grid/cxGridTableViewFilterBoxInfo.h"
#include "cx/grid/cxGridTableViewPainter.h"

// Measures, places, hit-tests and paints a text bar with a row of buttons in it. The box owns a
// layout object, which owns the buttons, and a button finds the filter by going back up that
// chain, so no filter state is cached here. Calculate settles the box first and the buttons within
// it afterwards. The text area and the height of the box are computed from the same layout object,
// so its sums have to agree with its placement. Clicks change the filter criteria or run the
// customize dialog, and the painters read their state back from the view infos.
RTL_IMPLEMENT_CLASS(TcxCustomGridFilterButtonViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridFilterCloseButtonViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridFilterActivateButtonViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridFilterCustomizeButtonViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridFilterButtonsViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridFilterViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridFilterPainter)
RTL_IMPLEMENT_CLASS(TcxCustomGridFilterButtonPainter)
RTL_IMPLEMENT_CLASS(TcxGridFilterCloseButtonPainter)
RTL_IMPLEMENT_CLASS(TcxGridFilterActivateButtonPainter)
RTL_IMPLEMENT_CLASS(TcxGridFilterCustomizeButtonPainter)

const TResStringRec scxGridFilterIsEmpty = {nullptr, 64686};
const TResStringRec scxGridFilterCustomizeButtonCaption = {nullptr, 64687};

TClass TcxGridTableViewInfo::GetFilterViewInfoClass() { return TcxGridFilterViewInfo::StaticClass(); }

namespace {
// The gap around and between the buttons.
constexpr Integer buttonsIndent = 4;

// Half of AValue to the nearest integer, halves away from zero (integer division would cut
// them towards zero, Round would take them to even).
Integer halfAwayFromZero(Integer AValue) { return AValue >= 0 ? (AValue + 1) / 2 : -((-AValue + 1) / 2); }
}  // namespace

// =======================================================================================
// The buttons.

TcxCustomGridFilterButtonViewInfo::TcxCustomGridFilterButtonViewInfo(TcxGridFilterButtonsViewInfo* AButtonsViewInfo)
    : TcxCustomGridViewCellViewInfo(AButtonsViewInfo->FilterViewInfo()->GridViewInfo()),
      FButtonsViewInfo(AButtonsViewInfo) {}

TcxGridFilterViewInfo* TcxCustomGridFilterButtonViewInfo::FilterViewInfo() const {
  return FButtonsViewInfo->FilterViewInfo();
}

TcxDataFilterCriteria* TcxCustomGridFilterButtonViewInfo::GetFilterCriteria() const {
  return FilterViewInfo()->GetFilterCriteria();
}

// The test is for conditions, not for Active: a filter that is switched off but still has
// conditions keeps its buttons, or the user could not switch it on again.
bool TcxCustomGridFilterButtonViewInfo::GetVisible() { return !GetFilterCriteria()->IsEmpty(); }

TcxCanvas* TcxCustomGridFilterButtonViewInfo::GetCanvas() { return FilterViewInfo()->GetCanvas(); }

// A pressed button holds the mouse so that its release comes back to it, wherever it is.
void TcxCustomGridFilterButtonViewInfo::StateChanged() {
  inherited::StateChanged();
  // A state that is neither pressed nor normal, such as hot, leaves the capture as it is.
  if (State() == gcsPressed)
    SetMouseCapture(true);
  else if (State() == gcsNormal)
    SetMouseCapture(false);
}

Integer TcxGridFilterCloseButtonViewInfo::CalculateHeight() { return LookAndFeelPainter()->GetCloseButtonSize().cy; }
Integer TcxGridFilterCloseButtonViewInfo::CalculateWidth() { return LookAndFeelPainter()->GetCloseButtonSize().cx; }
// Once the criteria are empty, GetVisible hides both this button and the activate one.
void TcxGridFilterCloseButtonViewInfo::Click() { GetFilterCriteria()->Clear(); }
TClass TcxGridFilterCloseButtonViewInfo::GetPainterClass() { return TcxGridFilterCloseButtonPainter::StaticClass(); }

Integer TcxGridFilterActivateButtonViewInfo::CalculateHeight() {
  return LookAndFeelPainter()->GetRadioButtonSize().cy;
}
Integer TcxGridFilterActivateButtonViewInfo::CalculateWidth() {
  return LookAndFeelPainter()->GetRadioButtonSize().cx;
}
void TcxGridFilterActivateButtonViewInfo::Click() {
  TcxDataFilterCriteria* filter = GetFilterCriteria();
  // Flips the switch and leaves the conditions in place, so a second click brings the same filter
  // back.
  filter->SetActive(!filter->Active());
}
TClass TcxGridFilterActivateButtonViewInfo::GetPainterClass() {
  return TcxGridFilterActivateButtonPainter::StaticClass();
}

TcxButtonState TcxGridFilterCustomizeButtonViewInfo::ButtonState() { return cxGridCellStateToButtonState(State()); }

// Without a filter this can be the one visible button, and GetHeight and GetRightWidth then count
// it alone.
bool TcxGridFilterCustomizeButtonViewInfo::GetVisible() { return FilterViewInfo()->GetFiltering()->CustomizeDialog(); }

Integer TcxGridFilterCustomizeButtonViewInfo::CalculateHeight() {
  // With a border of 2, text 13 high and an indent of 1, the height is 2 + 2 + 13 + 4 + 2 = 23.
  // The width follows the same sum with the text's width.
  return GetBorderWidth(bTop) + GetBorderWidth(bBottom) + CalculateTextHeight() + 4 +
         2 * LookAndFeelPainter()->GetButtonTextIndent();
}

Integer TcxGridFilterCustomizeButtonViewInfo::CalculateWidth() {
  return GetBorderWidth(bLeft) + GetBorderWidth(bRight) + CalculateTextWidth() + 4 +
         2 * LookAndFeelPainter()->GetButtonTextIndent();
}

// No column is passed, since the button belongs to the whole filter; the column drop-down passes
// its own column to the same dialog.
void TcxGridFilterCustomizeButtonViewInfo::Click() { FilterViewInfo()->GetFiltering()->RunCustomizeDialog(nullptr); }

Integer TcxGridFilterCustomizeButtonViewInfo::GetBorderWidth(TcxBorder) {
  // The normal state's width is used whatever the current state, so the button keeps its size
  // while it is hovered or pressed. The side is ignored: the four borders are equally wide.
  return LookAndFeelPainter()->GetButtonBorderWidth(cxbsNormal);
}

std::string TcxGridFilterCustomizeButtonViewInfo::GetText() {
  return cxGetResourceString(&scxGridFilterCustomizeButtonCaption);
}

void TcxGridFilterCustomizeButtonViewInfo::GetTextAreaBounds(TRect& R) {
  inherited::GetTextAreaBounds(R);
  // The test is on the state the look and feel really draws, not on the cell's own state, so a
  // look that maps pressed to something else leaves the text area unmoved.
  if (LookAndFeelPainter()->MapButtonDrawState(ButtonState()) == cxbsPressed) OffsetRect(R, 1, 1);
}

void TcxGridFilterCustomizeButtonViewInfo::GetViewParams(TcxViewParams& AParams) {
  TcxViewParams box;
  FilterViewInfo()->GetViewParams(box);
  AParams.Bitmap = nullptr;
  AParams.Color = LookAndFeelPainter()->GetButtonFaceColor(ButtonState());
  // The font is the box's own, while both colours come from the button's state.
  AParams.Font = box.Font;
  AParams.TextColor = LookAndFeelPainter()->GetButtonGlyphColor(ButtonState());
}

TClass TcxGridFilterCustomizeButtonViewInfo::GetPainterClass() {
  return TcxGridFilterCustomizeButtonPainter::StaticClass();
}

// =======================================================================================
// The buttons' layout.

TcxGridFilterButtonsViewInfo::TcxGridFilterButtonsViewInfo(TcxGridFilterViewInfo* AFilterViewInfo)
    : FFilterViewInfo(AFilterViewInfo) {}

// Made once the object is complete, so that a descendant's CreateItems is the one run.
void TcxGridFilterButtonsViewInfo::AfterConstruction() {
  inherited::AfterConstruction();
  CreateItems();
}

void TcxGridFilterButtonsViewInfo::AddItem(TClass AClass) {
  FItems.emplace_back(As<TcxCustomGridFilterButtonViewInfo>(AClass->CreateInstance(this)));
}

// The order here is the placement order: of the left-aligned buttons, the first one added gets the
// place nearest the edge. It is also the order of hit testing.
void TcxGridFilterButtonsViewInfo::CreateItems() {
  AddItem(TcxGridFilterCloseButtonViewInfo::StaticClass());
  AddItem(TcxGridFilterActivateButtonViewInfo::StaticClass());
  AddItem(TcxGridFilterCustomizeButtonViewInfo::StaticClass());
}

// In a box from 0 to 300, 25 high, with two 13 x 13 buttons on the left and one of 80 x 21 on the
// right, left starts at 4 and right at 296. The small ones span 4 to 17 and 21 to 34, and the wide
// one spans 216 to 296. Their tops are at 6 and 2.
void TcxGridFilterButtonsViewInfo::Calculate(const TRect& ABounds) {
  Integer left = ABounds.left + buttonsIndent;
  Integer right = ABounds.right - buttonsIndent;
  for (auto& item : FItems) {
    // A hidden button takes no room and keeps whatever bounds it had before, which is why
    // GetHitTest has to test visibility as well.
    if (!item->GetVisible()) continue;
    const Integer width = item->CalculateWidth();
    const Integer height = item->CalculateHeight();
    const Integer x = item->IsRightAligned() ? right - width : left;
    // Halving top + bottom - height gives the top edge directly: 400, 425 and 13 give 812 / 2 =
    // 406, with 6 pixels left above and below.
    const Integer y = halfAwayFromZero(ABounds.top + ABounds.bottom - height);
    item->Calculate(x, y, width, height);
    if (item->IsRightAligned())
      right = item->Bounds.left - buttonsIndent;
    else
      left = item->Bounds.right + buttonsIndent;
  }
}

TcxCustomGridHitTest* TcxGridFilterButtonsViewInfo::GetHitTest(const TPoint& P) {
  for (auto& item : FItems)
    if (item->GetVisible())
      if (TcxCustomGridHitTest* result = item->GetHitTest(P)) return result;
  return nullptr;
}

Integer TcxGridFilterButtonsViewInfo::GetHeight() {
  Integer height = 0;
  bool any = false;
  for (auto& item : FItems)
    if (item->GetVisible()) {
      any = true;
      height = std::max(height, item->CalculateHeight());
    }
  // The 8 leaves 4 pixels above and 4 below the tallest button once it is centred. Buttons 13 and
  // 21 high give 29. Zero leaves the box's height to its text.
  return any ? height + 8 : 0;
}

Integer TcxGridFilterButtonsViewInfo::GetAlignedWidth(bool ARightAligned) {
  Integer width = 0;
  for (auto& item : FItems)
    if (item->GetVisible() && item->IsRightAligned() == ARightAligned) width += item->CalculateWidth() + buttonsIndent;
  // A button brings one gap with it, and the last one added here is the gap at the edge. Two
  // buttons 13 wide give 17 + 17 + 4 = 38, just where Calculate would place the next one. Keep the
  // two in step, or the caption runs under the buttons.
  return width != 0 ? width + buttonsIndent : 0;
}

// =======================================================================================
// The box.

TcxGridFilterViewInfo::TcxGridFilterViewInfo(TcxGridTableViewInfo* AGridViewInfo)
    : TcxCustomGridPartViewInfo(AGridViewInfo) {}

void TcxGridFilterViewInfo::AfterConstruction() {
  // Done here and not in the constructor, where the virtual GetButtonsViewInfoClass could not
  // reach a descendant's override.
  FButtons.reset(As<TcxGridFilterButtonsViewInfo>(GetButtonsViewInfoClass()->CreateInstance(this)));
  inherited::AfterConstruction();
}

TcxDataFilterCriteria* TcxGridFilterViewInfo::GetFilterCriteria() const {
  return TableView()->DataController()->Filter();
}

TcxCustomGridTableFiltering* TcxGridFilterViewInfo::GetFiltering() const { return TableView()->Filtering(); }

Integer TcxGridFilterViewInfo::CalculateHeight() {
  // Text 13 high asks for 23, so buttons asking for 29 decide the height; with no visible button
  // it stays 23.
  return std::max(CalculateTextHeight() + 4 + 6, FButtons->GetHeight());
}

Integer TcxGridFilterViewInfo::CalculateWidth() { return TableViewInfo()->ClientWidth(); }

TBitmap* TcxGridFilterViewInfo::GetBackgroundBitmap() {
  return TableView()->BackgroundBitmaps()->GetBitmap(bbFilterBox);
}

std::string TcxGridFilterViewInfo::GetText() {
  std::string text = GetFilterCriteria()->GetFilterCaption();
  // The substitute text is needed when the box is set to show even without a filter.
  return text.empty() ? cxGetResourceString(&scxGridFilterIsEmpty) : text;
}

void TcxGridFilterViewInfo::GetTextAreaBounds(TRect& R) {
  inherited::GetTextAreaBounds(R);
  // With 38 pixels of buttons on the left the text starts 41 pixels further in; a side without
  // buttons keeps just the 3 pixels.
  R.left += FButtons->GetLeftWidth() + 3;
  R.right -= FButtons->GetRightWidth() + 3;
}

void TcxGridFilterViewInfo::GetViewParams(TcxViewParams& AParams) {
  TableView()->Styles()->GetVisualParams(vsFilterBox, nullptr, nullptr, AParams);
}

bool TcxGridFilterViewInfo::GetVisible() {
  switch (GetFiltering()->Visible()) {
    case fvAlways:
      return true;
    case fvNonEmpty:
      // As with the buttons, a filter that is switched off but has conditions still counts, so the
      // box stays and can switch it on.
      return !GetFilterCriteria()->IsEmpty();
    default:
      return false;
  }
}

TClass TcxGridFilterViewInfo::GetPainterClass() { return TcxGridFilterPainter::StaticClass(); }

void TcxGridFilterViewInfo::Calculate(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // This comes first because GetButtonsAreaBounds reads the Bounds that it settles.
  inherited::Calculate(ALeft, ATop, AWidth, AHeight);
  TRect r;
  GetButtonsAreaBounds(r);
  FButtons->Calculate(r);
}

TcxCustomGridHitTest* TcxGridFilterViewInfo::GetHitTest(const TPoint& P) {
  // The buttons lie inside the box, so they are asked first; otherwise the box would claim their
  // points.
  if (TcxCustomGridHitTest* result = FButtons->GetHitTest(P)) return result;
  return inherited::GetHitTest(P);
}

// =======================================================================================
// Painting.

void TcxGridFilterPainter::DoPaint() {
  inherited::DoPaint();
  // Drawn last, since the box's own background covers the same area.
  DrawButtons();
}

void TcxGridFilterPainter::DrawButtons() {
  TcxGridFilterButtonsViewInfo* buttons = static_cast<TcxGridFilterViewInfo*>(ViewInfo())->Buttons();
  for (Integer i = 0; i < buttons->GetCount(); ++i) buttons->GetItem(i)->Paint(Canvas());
}

TcxCustomGridFilterButtonViewInfo* TcxCustomGridFilterButtonPainter::ButtonViewInfo() const {
  // The cast holds because these painters are named by the GetPainterClass of filter buttons; a
  // descendant painter must keep to such view infos.
  return static_cast<TcxCustomGridFilterButtonViewInfo*>(ViewInfo());
}

void TcxGridFilterCloseButtonPainter::DrawContent() {
  TcxCustomGridFilterButtonViewInfo* button = ButtonViewInfo();
  button->LookAndFeelPainter()->DrawFilterCloseButton(Canvas(), button->Bounds,
                                                      cxGridCellStateToButtonState(button->State()));
}

void TcxGridFilterActivateButtonPainter::DrawContent() {
  TcxCustomGridFilterButtonViewInfo* button = ButtonViewInfo();
  // Active is read from the criteria at each paint, so the mark follows a change made elsewhere
  // too.
  button->LookAndFeelPainter()->DrawFilterActivateButton(Canvas(), button->Bounds,
                                                         cxGridCellStateToButtonState(button->State()),
                                                         button->GetFilterCriteria()->Active());
}

void TcxGridFilterCustomizeButtonPainter::DrawContent() {
  auto* button = static_cast<TcxGridFilterCustomizeButtonViewInfo*>(ButtonViewInfo());
  // With no font set, the canvas keeps the one it has.
  if (button->Params.Font) Canvas()->SetFont(button->Params.Font);
  button->LookAndFeelPainter()->DrawCaptionButton(Canvas(), button->Bounds, button->Text, button->ButtonState());
}
