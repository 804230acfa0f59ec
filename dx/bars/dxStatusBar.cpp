/*
 * Implements a status bar built from a collection of panels, where each panel may own a style
 * object that supplies its content and default sizes. Changes in a style go to its panel, and
 * changes in the panels reach the bar, which repaints as a whole. Painting and hit testing both
 * compute the panel rectangles afresh, and a painter chosen from the paint style, the look and
 * feel and the theme state does the drawing. Style classes are found by name in a registry, so
 * Initialize must fill it before a description naming them is loaded. Many setters and destructors
 * act differently while the bar is loading, updating or being destroyed.
 */
#include "dx/bars/dxStatusBar.h"

#include <windowsx.h>

#include <algorithm>

#include "cx/foundation/dxOffice11.h"
#include "dx/bars/dxStatusBarStrs.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiPublish.h"
#include "platform/gui/MessageIds.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/UnitPtr.h"

namespace {

// Built on the first request by the accessor below and released by Finalize.
UnitPtr<TcxRegisteredClasses> panelStyleRegistry;

// A null component counts as not loading here, whereas isBusy answers true for null; the two are
// not interchangeable for a panel without a bar.
bool isLoadingOrReading(TComponent* AComponent) {
  if (!AComponent) return false;
  TComponentState state = AComponent->ComponentState();
  return state.Contains(csLoading) || state.Contains(csReading);
}

// Loading, reading, going away or in its update bracket: the panel changes its style then
// without the checks of an interactive change.
bool isBusy(TdxCustomStatusBar* AStatusBar) {
  // With no bar there is nothing to check against, so a panel outside a bar can drop its style
  // without being asked whether it may.
  if (!AStatusBar) return true;
  TComponentState state = AStatusBar->ComponentState();
  return state.Contains(csLoading) || state.Contains(csReading) || state.Contains(csDestroying) ||
         state.Contains(csUpdating) || AStatusBar->Panels()->UpdateCount() > 0;
}

}  // namespace

// Creating the registry on demand lets other units register styles before this unit's Initialize
// has run. A call after Finalize would build a fresh registry without the four styles registered
// here.
TcxRegisteredClasses* GetRegisteredStatusBarPanelStyles() {
  if (!panelStyleRegistry) panelStyleRegistry = std::make_unique<TcxRegisteredClasses>(false);
  return panelStyleRegistry.get();
}

// ---------------------------------------------------------------------------------------
// TdxStatusBarPanelStyle.

RTL_IMPLEMENT_CLASS(TdxStatusBarPanelStyle)

TdxStatusBarPanelStyle::TdxStatusBarPanelStyle(TdxStatusBarPanel* AOwner)
    : FFont(New<TFont>()), FOwnerPanel(AOwner) {
  FFont->SetOnChange(TNotifyEvent(this, &TdxStatusBarPanelStyle::fontChanged));
  // SetParentFont returns early when the value is unchanged. Starting from false makes the next
  // call do its work, which copies the status bar's font and leaves the flag true.
  FParentFont = false;
  SetParentFont(true);
}

TdxStatusBarPanelStyle::~TdxStatusBarPanelStyle() {
  // The panel pointer is cleared and the font's event detached first, so a late font change cannot
  // reach a panel through a style that is half gone.
  FOwnerPanel = nullptr;
  FFont->SetOnChange(TNotifyEvent());
}

TdxCustomStatusBar* TdxStatusBarPanelStyle::StatusBarControl() const {
  return FOwnerPanel ? FOwnerPanel->StatusBarControl() : nullptr;
}

TCollection* TdxStatusBarPanelStyle::PanelCollection() const {
  return FOwnerPanel ? FOwnerPanel->Collection() : nullptr;
}

// A style without an owner panel has nobody to tell. AllItems chooses between refreshing the whole
// collection and reporting this one style's change.
void TdxStatusBarPanelStyle::Changed(bool AllItems) {
  if (!FOwnerPanel) return;
  if (AllItems)
    FOwnerPanel->AllPanelsChanged();
  else
    FOwnerPanel->StyleChanged();
}

void TdxStatusBarPanelStyle::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TdxStatusBarPanelStyle*>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  // The lock gathers the notifications of the steps below into one bracket. It also makes isBusy
  // true for the bar while the copy runs.
  UpdateLock lock(PanelCollection());
  RestoreDefaults();
  SetAlignment(source->Alignment());
  // The colour is copied only when the source has its own. Color() would otherwise return the
  // source bar's colour, and writing it here would stop this style from following its own bar.
  if (source->FColorSet) SetColor(source->Color());
  if (source->IsFontStored())
    SetFont(source->Font());
  else
    ParentFontChanged();
}

bool TdxStatusBarPanelStyle::CanDelete() { return true; }

void TdxStatusBarPanelStyle::NotifyChanged() {
  if (FOwnerPanel) FOwnerPanel->StyleChanged();
}

void TdxStatusBarPanelStyle::AdjustTextRect(TRect& R) {
  TdxCustomStatusBar* bar = StatusBarControl();
  // A bar can be reached only through the owner panel, so a non-null bar also proves that
  // FOwnerPanel is set. The size grip lies over the last panel, and that panel alone gives up the
  // grip's width.
  if (bar && FOwnerPanel->IsLastPanel() && bar->IsSizeGripVisible())
    R.right -= bar->PainterClass()->GetSizeGripSize().cx;
}

TColor TdxStatusBarPanelStyle::GetDefaultColor() {
  TdxCustomStatusBar* bar = StatusBarControl();
  return bar ? bar->Color() : clBtnFace;
}

void TdxStatusBarPanelStyle::DrawContent(TcxCanvas* ACanvas, TRect R, TdxStatusBarPainterClass APainter) {
  APainter->FillPanel(StatusBarControl(), FOwnerPanel, ACanvas, R);
}

// Brings the bar's font into a style that follows it. A style with its own font returns at once,
// so the status bar can call this for all its panels. Without a bar the font stays as it is.
void TdxStatusBarPanelStyle::ParentFontChanged() {
  if (!FParentFont) return;
  TdxCustomStatusBar* bar = StatusBarControl();
  if (bar) FFont->Assign(bar->Font());
  // The copy's change event cleared the flag: the font still follows the status bar.
  FParentFont = true;
}

// Alignment and colour are written straight to their fields, which leaves one explicit
// notification at the end instead of one for each setting.
void TdxStatusBarPanelStyle::RestoreDefaults() {
  FAlignment = taLeftJustify;
  FColorSet = false;
  SetParentFont(true);
  Changed();
}

void TdxStatusBarPanelStyle::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Changed();
}

// While no own colour is set, the bar's colour is looked up on each call, so a change of the bar's
// colour shows here without being copied.
TColor TdxStatusBarPanelStyle::Color() { return FColorSet ? FColor : GetDefaultColor(); }

void TdxStatusBarPanelStyle::SetColor(TColor Value) {
  // Writing the colour the style shows (the status bar's) still makes it the style's own.
  if (FColorSet && FColor == Value) return;
  FColor = Value;
  FColorSet = true;
  Changed();
}

// Switching to false only drops the link: ParentFontChanged then returns immediately and the font
// keeps the look it last took from the bar.
void TdxStatusBarPanelStyle::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  ParentFontChanged();
}

// Runs for every change of FFont, including the copy made by ParentFontChanged, and so ends the
// following of the bar's font. That is why ParentFontChanged sets the flag again after copying.
void TdxStatusBarPanelStyle::fontChanged(TObject*) {
  FParentFont = false;
  Changed();
}

// ---------------------------------------------------------------------------------------
// TdxStatusBarTextPanelStyle.

RTL_BEGIN_CLASS(TdxStatusBarTextPanelStyle)
  using T = TdxStatusBarTextPanelStyle;
  PUBLISH(Alignment).Default(taLeftJustify);
  PUBLISH(AutoHint).Default(false);
  PUBLISH(Color).Stored(&T::IsColorStored);
  // Keep the defaults named here in step with the constructor and RestoreDefaults, which also set
  // -1 for no image. A value equal to its default need not be written out, so a mismatch would
  // come back as a different setting.
  PUBLISH(ImageIndex).Default(-1);
  PUBLISH(EllipsisType).Default(dxetNone);
  PUBLISH(Font).Stored(&T::IsFontStored);
  PUBLISH(ParentFont).Default(true);
  PUBLISH(OnGetText);
RTL_END_CLASS

TdxStatusBarTextPanelStyle::TdxStatusBarTextPanelStyle(TdxStatusBarPanel* AOwner)
    : TdxStatusBarPanelStyle(AOwner) {
  FImageIndex = -1;
}

void TdxStatusBarTextPanelStyle::Assign(TPersistent* Source) {
  UpdateLock lock(PanelCollection());
  inherited::Assign(Source);
  // The base class accepts a style of another kind, so copying from one carries over the common
  // settings and leaves the text settings at their own values.
  if (auto* source = dynamic_cast<TdxStatusBarTextPanelStyle*>(Source)) {
    // Going through the setter keeps the rule of one hint panel per bar: when both styles sit on
    // the same bar, the flag moves from the source to the copy.
    SetAutoHint(source->AutoHint());
    SetImageIndex(source->ImageIndex());
    SetEllipsisType(source->EllipsisType());
  }
}

void TdxStatusBarTextPanelStyle::RestoreDefaults() {
  FAutoHint = false;
  FImageIndex = -1;
  FEllipsisType = dxetNone;
  inherited::RestoreDefaults();
}

// At most one text panel of a bar takes the application's hints. With the flag on panel 0, setting
// it on panel 2 first clears it across the bar and then sets it here. The flag does not affect
// drawing, so no change is reported.
void TdxStatusBarTextPanelStyle::SetAutoHint(bool Value) {
  if (FAutoHint == Value) return;
  if (TdxCustomStatusBar* bar = StatusBarControl())
    for (Integer i = 0; i < bar->Panels()->Count(); ++i)
      if (auto* text = dynamic_cast<TdxStatusBarTextPanelStyle*>(bar->Panels()->Items(i)->PanelStyle()))
        text->FAutoHint = false;
  FAutoHint = Value;
}

void TdxStatusBarTextPanelStyle::SetEllipsisType(TdxStatusBarEllipsisType Value) {
  if (FEllipsisType == Value) return;
  FEllipsisType = Value;
  Changed();
}

void TdxStatusBarTextPanelStyle::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed();
}

void TdxStatusBarTextPanelStyle::DrawContent(TcxCanvas* ACanvas, TRect R, TdxStatusBarPainterClass APainter) {
  inherited::DrawContent(ACanvas, R, APainter);
  TdxCustomStatusBar* bar = StatusBarControl();
  if (!bar) return;
  TCustomImageList* images = bar->Images();
  // An index outside the image list draws no image and reserves no room, so the text then starts
  // at the left edge.
  if (images && FImageIndex >= 0 && FImageIndex < images->Count()) {
    // The image is centred vertically: in a row from 0 to 20 an image 16 high starts at 10 - 8 =
    // 2.
    images->Draw(ACanvas->Canvas(), R.left + 1, (R.top + R.bottom) / 2 - images->Height() / 2, FImageIndex,
                 bar->Enabled());
    // With R.left at 0 and an image 16 wide, the image is drawn at 1, this moves the edge to 18,
    // and the text margin below brings the text to 20.
    R.left += images->Width() + 2;
  }
  // A clear brush keeps the text from painting over the background and image. The scope guard puts
  // the solid brush back even when the OnGetText handler throws.
  ACanvas->Brush()->SetStyle(bsClear);
  ScopeExit solidAgain([&] { ACanvas->Brush()->SetStyle(bsSolid); });
  ACanvas->SetFont(Font());
  R.left += 2;
  R.right -= 2;
  std::string text = OwnerPanel()->Text();
  // The handler works with a local copy of the text, so what it does there does not change the
  // panel's stored Text.
  if (FOnGetText) FOnGetText(this, R, text);
  // Indexed by the TAlignment value, whose order is left, right, centre; the entries must stay in
  // that order.
  static const Integer alignments[] = {cxAlignLeft, cxAlignRight, cxAlignHCenter};
  Integer flags = alignments[Alignment()] | cxAlignVCenter | cxSingleLine;
  if (FEllipsisType == dxetTruncate) flags |= cxShowEndEllipsis;
  if (FEllipsisType == dxetSmartPath) flags |= cxShowPathEllipsis;
  ACanvas->DrawFormattedText(text, R, flags, bar->Enabled());
}

// ---------------------------------------------------------------------------------------
// TdxStatusBarContainerPanelStyle and its control.

RTL_BEGIN_CLASS(TdxStatusBarContainerPanelStyle)
  using T = TdxStatusBarContainerPanelStyle;
  PUBLISH(AlignControl).Default(true);
  PUBLISH(Container);
RTL_END_CLASS

TdxStatusBarContainerPanelStyle::TdxStatusBarContainerPanelStyle(TdxStatusBarPanel* AOwner)
    : TdxStatusBarPanelStyle(AOwner) {
  FAlignControl = true;
  TdxCustomStatusBar* bar = StatusBarControl();
  // While the bar is loading or updating no container is made, because the description or the copy
  // in progress links one through SetContainer. Creating one here as well would leave a spare
  // control on the bar.
  if (!bar || isBusy(bar)) return;
  // The container shares the bar's owner but has the bar as its parent. The unique pointer frees
  // it if naming or parenting throws; after the release, the link made by SetContainer stands in
  // for it.
  std::unique_ptr<TdxStatusBarContainerControl> container(New<TdxStatusBarContainerControl>(bar->Owner()));
  // The panel's ID keeps the names apart: a bar named StatusBar1 and a panel with ID 3 give
  // StatusBar1Container3.
  container->SetName(bar->Name() + "Container" + IntToStr(AOwner->ID()));
  container->SetParent(bar);
  SetContainer(container.release());
}

// This runs before the base destructor clears the owner panel, so SetContainer can still find the
// bar and decide whether the container is to be deleted too.
TdxStatusBarContainerPanelStyle::~TdxStatusBarContainerPanelStyle() { SetContainer(nullptr); }

// Links a container to this style and disposes of the previous one. A container serves one style
// at a time, so taking it over makes its former style forget it.
void TdxStatusBarContainerPanelStyle::SetContainer(TdxStatusBarContainerControl* Value) {
  if (FContainer == Value) return;
  TdxStatusBarContainerControl* old = FContainer;
  FContainer = Value;
  if (Value) {
    // A container linked to another style leaves it first.
    if (Value->PanelStyle() && Value->PanelStyle() != this) Value->PanelStyle()->ForgetContainer();
    Value->SetPanelStyle(this);
  }
  if (!old) return;
  // The back link is cut before the delete below. Otherwise the container's BeforeDestruction
  // would find this style and make the panel drop it in the middle of this call.
  old->SetPanelStyle(nullptr);
  TdxCustomStatusBar* bar = StatusBarControl();
  // The old container is deleted only in an ordinary interactive change. While the bar is busy, or
  // when the container is already being destroyed, it is merely unlinked and its owner remains
  // responsible for it.
  if (bar && !isBusy(bar) && !old->ComponentState().Contains(csDestroying)) delete old;
}

void TdxStatusBarContainerPanelStyle::Assign(TPersistent* Source) {
  UpdateLock lock(PanelCollection());
  inherited::Assign(Source);
  auto* source = dynamic_cast<TdxStatusBarContainerPanelStyle*>(Source);
  if (!source) return;
  FAlignControl = source->FAlignControl;
  if (!source->FContainer) return;
  TdxStatusBarContainerControl* found = nullptr;
  // Containers are not shared between bars: the copy looks on its own bar for one with the same
  // name, ignoring case. When none matches, found stays null and the style ends up without a
  // container.
  if (TdxCustomStatusBar* bar = StatusBarControl())
    for (Integer i = 0; i < bar->ControlCount(); ++i)
      if (auto* c = dynamic_cast<TdxStatusBarContainerControl*>(bar->Controls(i)))
        if (SameText(c->Name(), source->FContainer->Name())) {
          found = c;
          break;
        }
  SetContainer(found);
}

bool TdxStatusBarContainerPanelStyle::CanDelete() {
  // A container inherited from an ancestor form cannot be removed in the descendant, so the style
  // holding it has to stay; DestroyPanelStyle turns this answer into an exception.
  return !(FContainer && FContainer->ComponentState().Contains(csAncestor));
}

void TdxStatusBarContainerPanelStyle::RestoreDefaults() {
  FAlignControl = true;
  inherited::RestoreDefaults();
}

void TdxStatusBarContainerPanelStyle::VisibleChanged() {
  // The container is a child control with a window of its own, so hiding the panel would not hide
  // it; it has to follow explicitly.
  if (FContainer) FContainer->SetVisible(OwnerPanel()->Visible());
}

void TdxStatusBarContainerPanelStyle::DrawContent(TcxCanvas* ACanvas, TRect R, TdxStatusBarPainterClass APainter) {
  inherited::DrawContent(ACanvas, R, APainter);
  if (!FContainer) return;
  // The container is laid out while the panel is painted, so its position follows each new panel
  // layout. Trimming the rectangle first keeps it off the size grip when this is the last panel.
  AdjustTextRect(R);
  FContainer->SetBoundsRect(R);
  TdxCustomStatusBar* bar = StatusBarControl();
  // At run time the direct children are stretched over the whole container, so several of them
  // would cover one another. In the designer they keep the places the user gives them.
  if (FAlignControl && bar && !bar->IsDesigning())
    for (Integer i = 0; i < FContainer->ControlCount(); ++i)
      FContainer->Controls(i)->SetBounds(0, 0, FContainer->Width(), FContainer->Height());
}

RTL_IMPLEMENT_CLASS(TdxStatusBarContainerControl)

TdxStatusBarContainerControl::TdxStatusBarContainerControl(TComponent* AOwner) : TcxControl(AOwner) {
  TControlStyle style = ControlStyle();
  style.Include(csAcceptsControls);
  SetControlStyle(style);
}

void TdxStatusBarContainerControl::BeforeDestruction() {
  // Deleting the container also removes the style from its panel. The style forgets the container
  // first, because its own destructor would otherwise try to release a container that is already
  // going away.
  if (TdxStatusBarContainerPanelStyle* style = FPanelStyle) {
    style->ForgetContainer();
    FPanelStyle = nullptr;
    if (TdxStatusBarPanel* panel = style->OwnerPanel()) panel->SetPanelStyleClass(nullptr);
  }
  inherited::BeforeDestruction();
}

void TdxStatusBarContainerControl::Paint() {
  inherited::Paint();
  TRect R = ClientRect();
  TcxCanvas* canvas = GetCanvas();
  TdxCustomStatusBar* bar = FPanelStyle ? FPanelStyle->StatusBarControl() : nullptr;
  if (bar) {
    // The status bar's border and background go on under the container.
    TRect barBounds = bar->GetClientBounds();
    // Moves the bar's rectangle into the container's coordinates. For a container at (100, 2) on a
    // bar of 400 by 20 it becomes (-100, -2, 300, 18), so the border lines up with what the bar
    // itself paints.
    OffsetRect(barBounds, -Left(), -Top());
    bar->PainterClass()->DrawBorder(bar, canvas, barBounds);
    bar->PainterClass()->FillPanel(bar, FPanelStyle->OwnerPanel(), canvas, R);
  } else {
    canvas->SetBrushColor(clBtnFace);
    canvas->FillRectangle(R);
  }
  // In the designer a hatched rectangle makes an otherwise empty container visible. The brush goes
  // back to solid so that later drawing on this canvas is not hatched.
  if (IsDesigning()) {
    canvas->Pen()->SetColor(clBtnShadow);
    canvas->SetBrushColor(clBtnShadow);
    canvas->Brush()->SetStyle(bsBDiagonal);
    canvas->Canvas()->Rectangle(R);
    canvas->Brush()->SetStyle(bsSolid);
  }
}

// ---------------------------------------------------------------------------------------
// TdxStatusBarPanel.

RTL_BEGIN_CLASS(TdxStatusBarPanel)
  using T = TdxStatusBarPanel;
  // The class name comes ahead of the style and its events because setting it creates the style
  // object. SetPanelStyle copies into an existing style and does nothing when there is none.
  PUBLISH(PanelStyleClassName);
  PUBLISH(PanelStyle);
  PUBLISH(PanelStyleEvents);
  PUBLISH(Bevel).Default(dxpbLowered);
  PUBLISH(BiDiMode).Stored(&T::IsBiDiModeStored);
  PUBLISH(Fixed).Default(true);
  PUBLISH(MinWidth).Stored(&T::IsMinWidthStored);
  PUBLISH(ParentBiDiMode).Default(true);
  PUBLISH(Text).Stored(&T::IsTextStored);
  PUBLISH(Visible).Default(true);
  PUBLISH(Width).Stored(&T::IsWidthStored);
  PUBLISH(OnClick);
  PUBLISH(OnDblClick);
  PUBLISH(OnDrawPanel);
RTL_END_CLASS

TdxStatusBarPanel::TdxStatusBarPanel(TCollection* Collection) : TCollectionItem(Collection) {
  // Built straight into a collection, the panel joined it before this constructor ran.
  if (this->Collection()) Joined();
}

TdxStatusBarPanel::~TdxStatusBarPanel() {
  // Going away, the panel frees its style whatever the style answers: a destructor has
  // no way to refuse.
  FPanelStyle.reset();
}

void TdxStatusBarPanel::Joined() {
  // Both the constructor and the collection's Notify can call this for one panel; the flag makes
  // the second call harmless, so a style already chosen is not replaced by the default.
  if (FJoined) return;
  FJoined = true;
  TdxCustomStatusBar* bar = StatusBarControl();
  if (bar) FBiDiMode = bar->BiDiMode();
  // While the bar is being loaded no default style is created, since the description names the
  // style itself.
  if (bar && !isLoadingOrReading(bar)) SetPanelStyleClass(bar->GetDefaultPanelStyleClass());
}

TdxCustomStatusBar* TdxStatusBarPanel::StatusBarControl() const {
  auto* panels = dynamic_cast<TdxStatusBarPanels*>(Collection());
  return panels ? panels->StatusBar() : nullptr;
}

// Decides which panel makes room for the size grip, in both the width calculation and the text
// rectangle.
bool TdxStatusBarPanel::IsLastPanel() const {
  return Collection() && Index() == Collection()->Count() - 1;
}

std::string TdxStatusBarPanel::DisplayName() const {
  return FText.empty() ? inherited::DisplayName() : FText;
}

void TdxStatusBarPanel::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TdxStatusBarPanel*>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  UpdateLock lock(Collection());
  RestoreDefaults();
  // The class name goes first so that a style of the right class exists for the next line to copy
  // into.
  SetPanelStyleClassName(source->PanelStyleClassName());
  SetPanelStyle(source->PanelStyle());
  SetVisible(source->Visible());
  SetBevel(source->Bevel());
  SetBiDiMode(source->BiDiMode());
  SetFixed(source->Fixed());
  // The minimum must precede the width, because SetWidth clamps to it. For a source with minimum
  // 10 and width 15, setting the width first would clamp it to the restored minimum of 20.
  if (source->FMinWidthSet) SetMinWidth(source->MinWidth());
  // Set after the mode, since SetBiDiMode clears the flag when it changes the mode. If the source
  // follows its bar, this switches the following on again and takes the mode of this panel's bar.
  SetParentBiDiMode(source->ParentBiDiMode());
  SetText(source->Text());
  if (source->FWidthSet) SetWidth(source->Width());
}

void TdxStatusBarPanel::Click() {
  if (FOnClick) FOnClick(this);
}

void TdxStatusBarPanel::DblClick() {
  if (FOnDblClick) FOnDblClick(this);
}

Integer TdxStatusBarPanel::GetDefaultMinWidth() { return FPanelStyle ? FPanelStyle->GetMinWidth() : 20; }

Integer TdxStatusBarPanel::GetDefaultWidth() {
  // A panel that can be sized, or has no style, starts at 50; one with a style of fixed size is as
  // wide as that style's minimum.
  return !FPanelStyle || FPanelStyle->CanSizing() ? 50 : GetDefaultMinWidth();
}

Integer TdxStatusBarPanel::GetMinWidthWithExtras() {
  Integer w = MinWidth();
  AdjustWidth(w);
  return w;
}

Integer TdxStatusBarPanel::GetWidthWithExtras() {
  Integer w = Width();
  AdjustWidth(w);
  return w;
}

// Adds to the plain width what the panel needs on the bar: 2 for the bevel unless the style draws
// its own, and the grip's width on the last panel. A last panel of width 50 with a grip 12 wide
// takes 50 + 2 + 12 = 64. Without a style nothing is added.
void TdxStatusBarPanel::AdjustWidth(Integer& W) {
  if (!FPanelStyle) return;
  if (!FPanelStyle->HasOwnBevels()) W += 2;
  TdxCustomStatusBar* bar = StatusBarControl();
  if (bar && IsLastPanel() && bar->IsSizeGripVisible()) W += bar->PainterClass()->GetSizeGripSize().cx;
}

// Fields are written directly and reported once at the end. The text, the style and the event
// handlers are left alone.
void TdxStatusBarPanel::RestoreDefaults() {
  FVisible = true;
  FMinWidth = 20;
  FWidth = 50;
  FFixed = true;
  FParentBiDiMode = true;
  FBevel = dxpbLowered;
  FMinWidthSet = false;
  FWidthSet = false;
  if (TdxCustomStatusBar* bar = StatusBarControl()) FBiDiMode = bar->BiDiMode();
  Changed(true);
}

std::string TdxStatusBarPanel::PanelStyleClassName() const {
  return FPanelStyle ? FPanelStyle->ClassName() : std::string();
}

void TdxStatusBarPanel::SetPanelStyleClassName(const std::string& Value) {
  TdxStatusBarPanelStyleClass styleClass = nullptr;
  if (!Value.empty()) {
    styleClass = GetRegisteredStatusBarPanelStyles()->FindByClassName(Value);
    // A name nothing is registered under is a damaged or foreign description: refuse it
    // rather than show a panel that silently lost what it was meant to show.
    if (!styleClass)
      throw Exception(Format(cxGetResourceString(&dxSBAR_UNKNOWNPANELSTYLE), Value));
  }
  SetPanelStyleClass(styleClass);
}

void TdxStatusBarPanel::SetPanelStyleClass(TdxStatusBarPanelStyleClass Value) {
  // Comparing the class is not enough: the style is also rebuilt when the recorded class and the
  // presence of a style object disagree.
  if (FStyleClass == Value && (FPanelStyle != nullptr) == (Value != nullptr)) return;
  // This may throw when the style refuses to go. FStyleClass is changed only afterwards, so a
  // refusal leaves the panel with its old class and style intact.
  DestroyPanelStyle();
  FStyleClass = Value;
  CreatePanelStyle();
}

void TdxStatusBarPanel::CreatePanelStyle() {
  if (FStyleClass)
    FPanelStyle.reset(As<TdxStatusBarPanelStyle>(FStyleClass->CreateInstance(static_cast<TdxStatusBarPanel*>(this))));
  // The bar is repainted even when no new style was made, so that the old style's content
  // disappears.
  if (TdxCustomStatusBar* bar = StatusBarControl()) bar->Invalidate();
}

void TdxStatusBarPanel::DestroyPanelStyle() {
  if (!FPanelStyle) return;
  TdxCustomStatusBar* bar = StatusBarControl();
  // The style is asked only during an interactive change. While the bar is loading, updating or
  // being destroyed, or when there is no bar, it goes without a question.
  if (!isBusy(bar) && !FPanelStyle->CanDelete())
    throw Exception("Selection contains a component introduced in an ancestor form which cannot be deleted");
  FPanelStyle.reset();
}

void TdxStatusBarPanel::SetPanelStyle(TdxStatusBarPanelStyle* Value) {
  // Copies the settings; the panel neither keeps Value nor takes ownership of it. To change the
  // kind of style, set its class first.
  if (FPanelStyle && Value) FPanelStyle->Assign(Value);
}

void TdxStatusBarPanel::SetBevel(TdxStatusBarPanelBevel Value) {
  if (FBevel == Value) return;
  FBevel = Value;
  Changed(false);
}

void TdxStatusBarPanel::SetBiDiMode(TBiDiMode Value) {
  if (FBiDiMode == Value) return;
  FBiDiMode = Value;
  // A mode set explicitly ends the following of the bar's mode.
  FParentBiDiMode = false;
  Changed(false);
}

void TdxStatusBarPanel::SetParentBiDiMode(bool Value) {
  if (FParentBiDiMode == Value) return;
  FParentBiDiMode = Value;
  if (Value) ParentBiDiModeChanged();
}

void TdxStatusBarPanel::ParentBiDiModeChanged() {
  if (!FParentBiDiMode) return;
  if (TdxCustomStatusBar* bar = StatusBarControl()) {
    // The setter clears the following flag when the mode differs, so the next line restores it;
    // without that, the panel would follow only the first change of the bar.
    SetBiDiMode(bar->BiDiMode());
    FParentBiDiMode = true;
  }
}

// A panel whose style cannot be sized reports itself as fixed whatever was stored. The stored
// value is kept and counts again once the panel gets a sizable style.
bool TdxStatusBarPanel::Fixed() const { return hasSizableStyle() ? FFixed : true; }

void TdxStatusBarPanel::SetFixed(bool Value) {
  if (FFixed == Value) return;
  FFixed = Value;
  Changed(false);
}

Integer TdxStatusBarPanel::MinWidth() const {
  // A stored minimum counts only for a sizable style; otherwise the style's own default applies,
  // looked up anew on each call.
  if (FMinWidthSet && hasSizableStyle()) return FMinWidth;
  return const_cast<TdxStatusBarPanel*>(this)->GetDefaultMinWidth();
}

void TdxStatusBarPanel::SetMinWidth(Integer Value) {
  // Negative values become 0. The new minimum is stored before the width is checked because
  // SetWidth clamps to it: a panel 50 wide given a minimum of 80 ends up 80 wide.
  FMinWidth = std::max(Value, 0);
  FMinWidthSet = true;
  if (Width() < FMinWidth) SetWidth(FMinWidth);
  Changed(false);
}

Integer TdxStatusBarPanel::Width() const {
  if (FWidthSet && hasSizableStyle()) return FWidth;
  return const_cast<TdxStatusBarPanel*>(this)->GetDefaultWidth();
}

void TdxStatusBarPanel::SetWidth(Integer Value) {
  // A width below the minimum is raised to it: with a minimum of 20, setting 10 stores 20.
  FWidth = std::max(Value, FMinWidth);
  FWidthSet = true;
  Changed(false);
}

void TdxStatusBarPanel::SetText(const std::string& Value) {
  if (FText == Value) return;
  FText = Value;
  Changed(false);
}

void TdxStatusBarPanel::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  // The style hears of the change after FVisible is updated, because a container style reads the
  // panel's visibility to show or hide its control.
  if (FPanelStyle) FPanelStyle->VisibleChanged();
  Changed(false);
}

// ---------------------------------------------------------------------------------------
// TdxStatusBarPanels.

RTL_IMPLEMENT_CLASS(TdxStatusBarPanels)

TdxStatusBarPanels::TdxStatusBarPanels(TdxCustomStatusBar* AStatusBar)
    : TCollection(AStatusBar->GetPanelClass()), FStatusBar(AStatusBar) {}

TPersistent* TdxStatusBarPanels::GetOwner() { return FStatusBar; }

// A change in one panel can shift its neighbours, so the whole bar is repainted whichever item is
// reported.
void TdxStatusBarPanels::Update(TCollectionItem*) { FStatusBar->UpdatePanels(); }

void TdxStatusBarPanels::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  inherited::Notify(Item, Action);
  // A panel made by Add joins the collection after its constructor ran.
  if (Action == cnAdded)
    if (auto* panel = dynamic_cast<TdxStatusBarPanel*>(Item)) panel->Joined();
}

// ---------------------------------------------------------------------------------------
// TdxCustomStatusBar.

RTL_BEGIN_CLASS(TdxCustomStatusBar)
  b.Message(WM_NCHITTEST, &TdxCustomStatusBar::WMNCHitTest);
  b.Message(WM_NCLBUTTONDOWN, &TdxCustomStatusBar::WMNCLButtonDown);
  b.Message(WM_SIZE, &TdxCustomStatusBar::WMSize);
  b.Message(WM_MOVE, &TdxCustomStatusBar::WMMove);
  b.Message(WM_WININICHANGE, &TdxCustomStatusBar::WMWinIniChange);
  b.Message(CM_COLORCHANGED, &TdxCustomStatusBar::CMColorChanged);
  b.Message(CM_PARENTFONTCHANGED, &TdxCustomStatusBar::CMParentFontChanged);
  b.Message(CM_ENABLEDCHANGED, &TdxCustomStatusBar::CMEnabledChanged);
  b.Message(CM_SYSCOLORCHANGE, &TdxCustomStatusBar::CMSysColorChange);
  b.Message(CM_BIDIMODECHANGED, &TdxCustomStatusBar::CMBiDiModeChanged);
RTL_END_CLASS

TdxCustomStatusBar::TdxCustomStatusBar(TComponent* AOwner) : TcxControl(AOwner) {
  TControlStyle style = ControlStyle();
  style.Exclude(csSetCaption);
  style.Include(csCaptureMouse);
  style.Include(csClickEvents);
  style.Include(csDoubleClicks);
  // The bar paints its whole area itself, so what lies behind it need not be drawn first.
  style.Include(csOpaque);
  SetControlStyle(style);
  SetColor(clBtnFace);
  SetHeight(20);
  SetAlign(alBottom);
  SetParentFont(false);
  // A status bar takes no focus, so it is no tab stop either: it would show none.
  SetTabStop(false);
  FSizeGrip = true;
  // During construction C++ calls this class's own CreatePanels, and through it its own
  // GetPanelClass, even when a descendant overrides them.
  FPanels.reset(CreatePanels());
  FImageChangeLink = std::make_unique<TChangeLink>();
  FImageChangeLink->SetOnChange(TNotifyEvent(this, &TdxCustomStatusBar::imageListChanged));
  FThemeChangedNotificator = std::make_unique<TdxThemeChangedNotificator>();
  FThemeChangedNotificator->SetOnThemeChanged(TEvent<void()>(this, &TdxCustomStatusBar::ThemeChanged));
  // Chooses the first painter. The layout and drawing methods call through FPainterClass without
  // checking it, so it must be set before they run.
  PaintStyleChanged();
  // Takes a share in the Office 11 colours; the flag lets the destructor give back exactly this
  // one reference.
  dxOffice11ColorsAddRef();
  FOffice11ColorsReferenced = true;
}

void TdxCustomStatusBar::BeforeDestruction() {
  // The panels go while the status bar is still whole: their styles read it.
  inherited::BeforeDestruction();
  FPanels->Clear();
}

TdxCustomStatusBar::~TdxCustomStatusBar() {
  if (FOffice11ColorsReferenced) dxOffice11ColorsRelease();
  FThemeChangedNotificator.reset();
  FImageChangeLink.reset();
  FPanels.reset();
}

TdxStatusBarPanel* TdxCustomStatusBar::CreatePanel() { return FPanels->Add(); }

TdxStatusBarPanels* TdxCustomStatusBar::CreatePanels() { return New<TdxStatusBarPanels>(this); }

// Tells the caller whether a handler took the hint; ExecuteAction writes the hint into a panel
// only when none did.
bool TdxCustomStatusBar::DoHint() {
  if (!FOnHint) return false;
  FOnHint(this);
  return true;
}

TdxStatusBarPanelStyleClass TdxCustomStatusBar::GetDefaultPanelStyleClass() {
  return TdxStatusBarTextPanelStyle::StaticClass();
}

TClass TdxCustomStatusBar::GetPanelClass() { return TdxStatusBarPanel::StaticClass(); }

// An explicit paint style wins. Otherwise the look and feel decides: native with themes gives
// stpsXP, ultra-flat gives stpsFlat, and the rest gives stpsStandard. The Office 11 style is thus
// reached only by setting it explicitly.
TdxStatusBarPaintStyle TdxCustomStatusBar::GetPaintStyle() {
  if (FPaintStyle != stpsUseLookAndFeel) return FPaintStyle;
  if (LookAndFeel()->NativeStyle() && FThemesAvailable) return stpsXP;
  return LookAndFeel()->Kind() == lfUltraFlat ? stpsFlat : stpsStandard;
}

TdxStatusBarPainterClass TdxCustomStatusBar::GetPainterClass() {
  switch (GetPaintStyle()) {
    case stpsFlat:
      return TdxStatusBarFlatPainter::Instance();
    case stpsXP:
      // stpsXP can be set explicitly on a system without themes; the standard painter then takes
      // its place.
      return FThemesAvailable ? TdxStatusBarXPPainter::Instance() : TdxStatusBarStandardPainter::Instance();
    case stpsOffice11:
      return TdxStatusBarOffice11Painter::Instance();
    default:
      return TdxStatusBarStandardPainter::Instance();
  }
}

void TdxCustomStatusBar::UpdatePainter() {
  // The theme state is refreshed first because both the paint style and the choice of painter read
  // it.
  FThemesAvailable = dxCanUseThemes(TdxThemeClasses{totStatus});
  FPainterClass = GetPainterClass();
}

void TdxCustomStatusBar::PaintStyleChanged() {
  UpdatePainter();
  UpdatePanels();
}

void TdxCustomStatusBar::LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) { PaintStyleChanged(); }

void TdxCustomStatusBar::UpdatePanels() { Invalidate(); }

bool TdxCustomStatusBar::IsSizeGripVisible() {
  if (!FSizeGrip) return false;
  TCustomForm* form = GetParentForm(this);
  // A maximized or minimized form cannot be sized by a corner, so the grip is hidden then.
  if (!form || form->WindowState() != wsNormal) return false;
  if (form->BorderStyle() != bsSizeable && form->BorderStyle() != bsSizeToolWin) return false;
  TPoint corner{Width(), Height()};
  if (HandleAllocated() && form->HandleAllocated()) {
    MapWindowPoints(Handle(), form->Handle(), &corner, 1);
  } else {
    // Before the windows exist: the offsets of the parents up to the form.
    for (TControl* c = this; c && c != form; c = c->Parent()) {
      corner.x += c->Left();
      corner.y += c->Top();
    }
  }
  // The grip shows only when the bar's lower right corner is also that of the form's client area.
  // In a client area of 400 by 300, a bar 400 wide and 20 high at top 280 qualifies; with another
  // control below it, it does not.
  return corner.x == form->ClientWidth() && corner.y == form->ClientHeight();
}

// Computes the places of panels and separators from left to right. The widths go through an
// auto-width calculation that distributes the available space, after which a running x turns them
// into rectangles.
std::vector<TdxStatusBarPanelPlace> TdxCustomStatusBar::CalculatePanelBounds(const TRect& C) {
  std::vector<TdxStatusBarPanelPlace> places;
  const Integer count = FPanels->Count();
  if (count == 0) return places;
  const Integer separator = FPainterClass->GetSeparatorWidth();
  // Panels and separators alternate, with no separator after the last panel: three panels give 3 *
  // 2 - 1 = 5 items. The check for an empty collection above keeps this from becoming -1.
  TcxAutoWidthObject widths(count * 2 - 1);
  bool stretching = false;
  for (Integer i = 0; i < count; ++i) {
    TdxStatusBarPanel* panel = FPanels->Items(i);
    TcxAutoWidthItem* item = widths.AppendItem();
    item->MinWidth = panel->GetMinWidthWithExtras();
    item->Width = panel->GetWidthWithExtras();
    if (!panel->Fixed()) {
      item->Fixed = false;
      stretching = true;
    } else {
      // Without a stretching panel the last one takes the rest of the width.
      item->Fixed = !(i == count - 1 && !stretching);
    }
    if (i < count - 1) {
      TcxAutoWidthItem* gap = widths.AppendItem();
      gap->MinWidth = separator;
      gap->Width = separator;
      gap->Fixed = true;
    }
  }
  widths.AvailableWidth = C.right - C.left;
  widths.Calculate();
  Integer x = C.left;
  for (Integer i = 0; i < widths.Count(); ++i) {
    Integer w = widths.ItemAt(i)->AutoWidth;
    TdxStatusBarPanelPlace place;
    // Even positions are panels and odd ones separators: item 4 is panel 2, while item 3 is the
    // separator before it and carries a null Panel, by which callers tell the two apart.
    place.Panel = i % 2 == 0 ? FPanels->Items(i / 2) : nullptr;
    place.Bounds = Rect(x, C.top, x + w, C.bottom);
    places.push_back(place);
    x += w;
  }
  return places;
}

TRect TdxCustomStatusBar::GetPanelsArea() {
  TRect R = GetClientBounds();
  TRect offsets = FPainterClass->GetContentOffsets(this);
  R.left += offsets.left;
  R.top += offsets.top;
  R.right -= offsets.right;
  R.bottom -= offsets.bottom;
  return R;
}

TdxStatusBarPanel* TdxCustomStatusBar::GetPanelAt(Integer X, Integer Y) {
  for (const TdxStatusBarPanelPlace& place : CalculatePanelBounds(GetPanelsArea()))
    if (place.Panel && PtInRect(place.Bounds, TPoint{X, Y})) return place.Panel;
  return nullptr;
}

TRect TdxCustomStatusBar::GetSizeGripArea() {
  if (!IsSizeGripVisible()) return TRect{0, 0, 0, 0};
  TRect R = GetClientBounds();
  TSize grip = FPainterClass->GetSizeGripSize();
  // The area reaches 2 pixels beyond the grip on the left and top and runs into the corner. For a
  // grip of 12 by 12 on a bar of 400 by 20 it is (386, 6, 400, 20).
  return Rect(R.right - grip.cx - 2, R.bottom - grip.cy - 2, R.right, R.bottom);
}

void TdxCustomStatusBar::Paint() {
  inherited::Paint();
  TcxCanvas* canvas = GetCanvas();
  TRect C = GetClientBounds();
  FPainterClass->DrawBorder(this, canvas, C);
  if (FPanels->Count() > 0) {
    for (const TdxStatusBarPanelPlace& place : CalculatePanelBounds(C)) {
      if (place.Panel)
        FPainterClass->DrawPanel(this, place.Panel, canvas, place.Bounds);
      else
        FPainterClass->DrawPanelSeparator(this, canvas, place.Bounds);
    }
  } else {
    FPainterClass->DrawEmptyPanel(this, canvas, C);
  }
  // Drawn last so that the grip stays on top of the last panel.
  if (IsSizeGripVisible()) FPainterClass->DrawSizeGrip(this, canvas, C);
}

void TdxCustomStatusBar::FontChanged() {
  inherited::FontChanged();
  for (Integer i = 0; i < FPanels->Count(); ++i)
    if (TdxStatusBarPanelStyle* style = FPanels->Items(i)->PanelStyle()) style->ParentFontChanged();
}

TdxStatusBarTextPanelStyle* TdxCustomStatusBar::AutoHintPanelStyle() {
  for (Integer i = FPanels->Count() - 1; i >= 0; --i)
    if (auto* text = dynamic_cast<TdxStatusBarTextPanelStyle*>(FPanels->Items(i)->PanelStyle()))
      if (text->AutoHint()) return text;
  return nullptr;
}

bool TdxCustomStatusBar::ExecuteAction(TBasicAction* Action) {
  TdxStatusBarTextPanelStyle* style = AutoHintPanelStyle();
  auto* hint = dynamic_cast<THintAction*>(Action);
  // DoHint is called only for a hint action when a hint panel exists. If an OnHint handler runs,
  // the panel's text is left to it and the action goes on to the inherited handling.
  if (style && hint && !DoHint()) {
    style->OwnerPanel()->SetText(hint->Hint());
    return true;
  }
  return inherited::ExecuteAction(Action);
}

void TdxCustomStatusBar::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // The image list is being destroyed elsewhere; dropping it here keeps FImages from pointing at
  // freed memory.
  if (Operation == opRemove && AComponent == FImages) SetImages(nullptr);
}

void TdxCustomStatusBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseDown(Button, Shift, X, Y);
  // The second press of a double click arrives with ssDouble set. Its release still goes through
  // MouseUp, so the panel gets a Click after the DblClick.
  if (Button == mbLeft && Shift.Contains(ssDouble))
    if (TdxStatusBarPanel* panel = GetPanelAt(X, Y)) panel->DblClick();
}

void TdxCustomStatusBar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseUp(Button, Shift, X, Y);
  if (Button == mbLeft)
    if (TdxStatusBarPanel* panel = GetPanelAt(X, Y)) panel->Click();
}

void TdxCustomStatusBar::SetBorderWidth(Integer Value) {
  Value = std::max(Value, 0);
  if (FBorderWidth == Value) return;
  FBorderWidth = Value;
  UpdatePanels();
}

void TdxCustomStatusBar::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  // The old list is detached while FImages still points to it. Change registration and free
  // notification are taken and given up in pairs, so a replaced list no longer triggers repaints
  // here.
  if (FImages) {
    FImages->UnRegisterChanges(FImageChangeLink.get());
    FImages->RemoveFreeNotification(this);
  }
  FImages = Value;
  if (FImages) {
    FImages->RegisterChanges(FImageChangeLink.get());
    FImages->FreeNotification(this);
  }
  UpdatePanels();
}

void TdxCustomStatusBar::SetPaintStyle(TdxStatusBarPaintStyle Value) {
  if (FPaintStyle == Value) return;
  FPaintStyle = Value;
  PaintStyleChanged();
}

void TdxCustomStatusBar::SetSizeGrip(bool Value) {
  if (FSizeGrip == Value) return;
  FSizeGrip = Value;
  UpdatePanels();
}

void TdxCustomStatusBar::SetLookAndFeel(TcxLookAndFeel* Value) {
  // Copies the settings into the bar's own look and feel object; Value itself is not kept.
  LookAndFeel()->Assign(Value);
  UpdatePanels();
}

void TdxCustomStatusBar::WMNCHitTest(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  if (IsDesigning() || !IsSizeGripVisible()) return;
  // The message carries screen coordinates, which are negative on a monitor left of or above the
  // primary one. These macros keep the sign, where a plain LOWORD would turn -5 into 65531.
  TPoint P = ScreenToClient(TPoint{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
  // This answer gives the sizing cursor and makes Windows send the press as WM_NCLBUTTONDOWN with
  // the same code, which the next handler picks up.
  if (PtInRect(GetSizeGripArea(), P)) Message.Result = HTBOTTOMRIGHT;
}

void TdxCustomStatusBar::WMNCLButtonDown(TMessage& Message) {
  // A press on the grip sizes the form, not the status bar inside it.
  TCustomForm* form = GetParentForm(this);
  if (Message.WParam == HTBOTTOMRIGHT && form && form->HandleAllocated()) {
    // The capture is released so that the form's own sizing loop can take the mouse. The send
    // below returns when that loop ends, and the zero result marks the press as handled.
    ReleaseCapture();
    SendMessageA(form->Handle(), WM_SYSCOMMAND, SC_SIZE | WMSZ_BOTTOMRIGHT, Message.LParam);
    Message.Result = 0;
    return;
  }
  INHERITED_MESSAGE(Message);
}

void TdxCustomStatusBar::WMSize(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  // Panels stretch and the grip moves: everything is painted again, not just the new strip.
  UpdatePanels();
}

void TdxCustomStatusBar::WMMove(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  // Whether the grip shows depends on where the bar lies in its form.
  UpdatePanels();
}

void TdxCustomStatusBar::WMWinIniChange(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  UpdatePanels();
}

void TdxCustomStatusBar::CMColorChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  UpdatePanels();
}

void TdxCustomStatusBar::CMParentFontChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  UpdatePanels();
}

void TdxCustomStatusBar::CMEnabledChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  UpdatePanels();
}

void TdxCustomStatusBar::CMSysColorChange(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  // The Office 11 colours derive from the system colours, so they are recalculated before the
  // repaint that uses them.
  dxOffice11ColorsRecalculate();
  UpdatePanels();
}

void TdxCustomStatusBar::CMBiDiModeChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  // Panels with a mode of their own ignore this call; those following the bar take its new mode.
  for (Integer i = 0; i < FPanels->Count(); ++i) FPanels->Items(i)->ParentBiDiModeChanged();
  UpdatePanels();
}

RTL_BEGIN_CLASS(TdxStatusBar)
  using T = TdxStatusBar;
  PUBLISH(Images);
  PUBLISH(Panels);
  PUBLISH(PaintStyle).Default(stpsStandard);
  // The defaults in this table match what the constructor sets, such as the grip shown, clBtnFace
  // and alBottom; change both places together.
  PUBLISH(SizeGrip).Default(true);
  PUBLISH(LookAndFeel);
  PUBLISH(OnHint);
  PUBLISH(BorderWidth).Default(0);
  PUBLISH(Color).Default(clBtnFace);
  PUBLISH(Font);
  PUBLISH(ParentFont).Default(false);
  PUBLISH(Align).Default(alBottom);
  // Aligned at the bottom from the start, the bar is anchored left, right and bottom.
  PUBLISH(Anchors).Default(TAnchors{akLeft, akRight, akBottom});
  PUBLISH(BiDiMode).Stored(&T::IsBiDiModeStored);
  publishDragProperties(b);
  PUBLISH(Enabled).Default(true);
  PUBLISH(Constraints);
  PUBLISH(ShowHint).Stored(&T::IsShowHintStored);
  PUBLISH(ParentBiDiMode).Default(true);
  PUBLISH(ParentShowHint).Default(true);
  PUBLISH(PopupMenu);
  PUBLISH(Visible).Default(true);
  PUBLISH(OnContextPopup);
  PUBLISH(OnClick);
  PUBLISH(OnDblClick);
  publishDragEvents(b);
  publishMouseEvents(b);
  PUBLISH(OnResize);
RTL_END_CLASS

// ---------------------------------------------------------------------------------------
// Unit start and end.

namespace dxStatusBarUnit {

// Makes the four panel styles available by class name, which SetPanelStyleClassName relies on,
// with a resource text as the description. The bar and container classes are registered as well,
// so that loading a form can create them by name.
void Initialize() {
  TcxRegisteredClasses* styles = GetRegisteredStatusBarPanelStyles();
  styles->Register(TdxStatusBarTextPanelStyle::StaticClass(), cxGetResourceString(&dxSBAR_TEXTPANELSTYLE));
  styles->Register(TdxStatusBarContainerPanelStyle::StaticClass(), cxGetResourceString(&dxSBAR_CONTAINERPANELSTYLE));
  styles->Register(TdxStatusBarKeyboardStatePanelStyle::StaticClass(),
                   cxGetResourceString(&dxSBAR_KEYBOARDSTATEPANELSTYLE));
  styles->Register(TdxStatusBarStateIndicatorPanelStyle::StaticClass(),
                   cxGetResourceString(&dxSBAR_STATEINDICATORPANELSTYLE));
  RegisterClass(TdxStatusBar::StaticClass());
  RegisterClass(TdxStatusBarContainerControl::StaticClass());
}

void Finalize() {
  // Tests the pointer itself, because the accessor would create a registry just to empty it.
  if (panelStyleRegistry) {
    panelStyleRegistry->Unregister(TdxStatusBarTextPanelStyle::StaticClass());
    panelStyleRegistry->Unregister(TdxStatusBarContainerPanelStyle::StaticClass());
    panelStyleRegistry->Unregister(TdxStatusBarKeyboardStatePanelStyle::StaticClass());
    panelStyleRegistry->Unregister(TdxStatusBarStateIndicatorPanelStyle::StaticClass());
  }
  panelStyleRegistry.reset();
}

}  // namespace dxStatusBarUnit
