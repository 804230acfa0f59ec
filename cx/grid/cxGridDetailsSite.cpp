/*
 * Lays out, hit-tests and paints the area that holds a level's active detail view, with an
 * optional row of tabs on its left or top. The site creates the row, and the row creates one tab
 * per visible level. Sizes are gathered upwards, from tabs to row to site, with the view measured
 * in the space that frame and row leave. Calculate then hands positions down in the opposite
 * direction, so it must run before painting or hit-testing. Painting goes through painter objects
 * created for the occasion from the class each part names.
 */
#include "cx/grid/cxGridDetailsSite.h"

#include <algorithm>

#include "cx/grid/cxGrid.h"
#include "platform/rtl/Scoped.h"

// =======================================================================================
// Tabs.

TcxCustomGridDetailsSiteTabViewInfo::TcxCustomGridDetailsSiteTabViewInfo(const TcxGridDetailsSiteTabArgs* AArgs)
    : FTabsViewInfo(AArgs->TabsViewInfo), FLevel(AArgs->Level), FIndex(FTabsViewInfo->Count()) {}

TcxCustomGridDetailsSiteViewInfo* TcxCustomGridDetailsSiteTabViewInfo::SiteViewInfo() const {
  return FTabsViewInfo->SiteViewInfo();
}

bool TcxCustomGridDetailsSiteTabViewInfo::IsActive() { return SiteViewInfo()->GetActiveLevel() == FLevel; }

bool TcxCustomGridDetailsSiteTabViewInfo::IsVertical() { return FTabsViewInfo->IsVertical(); }

TcxCustomGridDetailsSiteTabViewInfo* TcxCustomGridDetailsSiteTabViewInfo::PrevTab() {
  return FIndex > 0 ? FTabsViewInfo->Items(FIndex - 1) : nullptr;
}

TcxCustomGridDetailsSiteTabViewInfo* TcxCustomGridDetailsSiteTabViewInfo::NextTab() {
  return FIndex + 1 < FTabsViewInfo->Count() ? FTabsViewInfo->Items(FIndex + 1) : nullptr;
}

TcxCustomLookAndFeelPainterClass TcxCustomGridDetailsSiteTabViewInfo::LookAndFeelPainter() {
  return SiteViewInfo()->GetLookAndFeelPainter();
}

// The active tab reports itself pressed whatever the mouse does; the tracked state counts for the
// other tabs alone.
TcxGridCellState TcxCustomGridDetailsSiteTabViewInfo::GetState() { return IsActive() ? gcsPressed : State(); }

// The font comes from Params, so these must be calculated before the text is measured. A font
// height of 13 gives 17.
Integer TcxCustomGridDetailsSiteTabViewInfo::BaseHeight() {
  CalculateParamsIfNeeded();
  return GetCanvas()->GetFontHeight(Params.Font) + 4;
}

// The 2 * 5 matches the insets GetTextAreaBounds takes off both sides, so the two must change
// together. A text 40 wide gives 40 + 4 + 10 = 54.
Integer TcxCustomGridDetailsSiteTabViewInfo::BaseWidth() { return CalculateTextWidth() + 4 + 2 * 5; }

Integer TcxCustomGridDetailsSiteTabViewInfo::CalculateHeight() { return BaseHeight(); }
Integer TcxCustomGridDetailsSiteTabViewInfo::CalculateWidth() { return BaseWidth(); }

Integer TcxCustomGridDetailsSiteTabViewInfo::GetBorderWidth(TcxBorder) {
  return LookAndFeelPainter()->GetTabFrameWidth(IsVertical());
}

TcxCanvas* TcxCustomGridDetailsSiteTabViewInfo::GetCanvas() { return SiteViewInfo()->GetCanvas(); }
TcxControl* TcxCustomGridDetailsSiteTabViewInfo::GetControl() { return SiteViewInfo()->GetControl(); }

TClass TcxCustomGridDetailsSiteTabViewInfo::GetPainterClass() { return TcxGridDetailsSiteTabPainter::StaticClass(); }

std::string TcxCustomGridDetailsSiteTabViewInfo::GetText() { return FLevel->Caption(); }

void TcxCustomGridDetailsSiteTabViewInfo::GetTextAreaBounds(TRect& R) {
  inherited::GetTextAreaBounds(R);
  R.left += 5;
  R.right -= 5;
}

// The styles asked are those of the site's level, which owns the row; the tab's own level is
// passed only to say which tab is meant.
void TcxCustomGridDetailsSiteTabViewInfo::GetViewParams(TcxViewParams& AParams) {
  SiteViewInfo()->Level()->Styles()->GetTabParams(FLevel, AParams);
}

bool TcxCustomGridDetailsSiteTabViewInfo::IsMouseSensitive() { return LookAndFeelPainter()->IsTabHotTrack(IsVertical()); }

void TcxCustomGridDetailsSiteTabViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest) {
  inherited::InitHitTest(AHitTest);
  // The inherited call comes first, and a hit test of another class keeps just what that call
  // filled in.
  if (auto* tabHitTest = dynamic_cast<TcxGridDetailsSiteTabHitTest*>(AHitTest)) {
    tabHitTest->Level = FLevel;
    SiteViewInfo()->InitTabHitTest(tabHitTest);
  }
}

bool TcxCustomGridDetailsSiteTabViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton,
                                                    TShiftState AShift) {
  // The inherited result is dropped: a press on a tab counts as handled in any case. AButton is
  // not examined here, so the level is activated for whichever button arrives.
  inherited::MouseDown(AHitTest, AButton, AShift);
  SiteViewInfo()->ActivateLevel(FLevel);
  return true;
}

// --- Left tabs.

Integer TcxGridDetailsSiteLeftTabViewInfo::CalculateHeight() {
  // Only the borders the tab really has add to its height. With a base of 17, borders of 1 and two
  // tabs of which the first is active, the first is 19 high and the second, which has no top
  // border, 18.
  const TcxGridBorders borders = GetBorders();
  Integer result = BaseHeight();
  if (borders.Contains(bTop)) result += GetBorderWidth(bTop);
  if (borders.Contains(bBottom)) result += GetBorderWidth(bBottom);
  return result;
}

// Both side borders are counted even for the active tab, which has no right one, so activating a
// tab does not change the width it asks for.
Integer TcxGridDetailsSiteLeftTabViewInfo::CalculateWidth() {
  return BaseWidth() + GetBorderWidth(bLeft) + GetBorderWidth(bRight);
}

// The active tab is open on the right, where it joins the root band. An inactive tab gives up the
// border it would share with an active neighbour, since the active tab draws that one. With the
// middle of three tabs active, the first has left, right and top, the third left, right and
// bottom.
TcxGridBorders TcxGridDetailsSiteLeftTabViewInfo::GetBorders() {
  if (IsActive()) return TcxGridBorders{bLeft, bTop, bBottom};
  TcxGridBorders result{bLeft, bRight};
  TcxCustomGridDetailsSiteTabViewInfo* prev = PrevTab();
  TcxCustomGridDetailsSiteTabViewInfo* next = NextTab();
  if (!prev || !prev->IsActive()) result.Include(bTop);
  if (!next || !next->IsActive()) result.Include(bBottom);
  return result;
}

void TcxGridDetailsSiteLeftTabViewInfo::Calculate(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  if (!IsActive()) {
    // An inactive tab is set back from the outer edge and narrowed by the same amount, so its
    // inner edge stays in line with the active tab's. At left 10, width 60 and offset 2 it runs
    // from 12 to 70. A width of -1 asks the tab to measure itself and must pass through unchanged.
    const Integer offset = TabsViewInfo()->GetActiveTabOffset();
    ALeft += offset;
    if (AWidth != -1) AWidth -= offset;
  }
  inherited::Calculate(ALeft, ATop, AWidth, AHeight);
}

// --- Top tabs.

Integer TcxGridDetailsSiteTopTabViewInfo::CalculateHeight() {
  return BaseHeight() + GetBorderWidth(bTop) + GetBorderWidth(bBottom);
}

Integer TcxGridDetailsSiteTopTabViewInfo::CalculateWidth() {
  // The roles are swapped against left tabs: here the width depends on which borders are present,
  // and the height counts both top and bottom regardless.
  const TcxGridBorders borders = GetBorders();
  Integer result = BaseWidth();
  if (borders.Contains(bLeft)) result += GetBorderWidth(bLeft);
  if (borders.Contains(bRight)) result += GetBorderWidth(bRight);
  return result;
}

// Same scheme as the left tabs turned by a quarter: the active tab is open at the bottom, and
// neighbours leave their shared side border to it.
TcxGridBorders TcxGridDetailsSiteTopTabViewInfo::GetBorders() {
  if (IsActive()) return TcxGridBorders{bLeft, bTop, bRight};
  TcxGridBorders result{bTop, bBottom};
  TcxCustomGridDetailsSiteTabViewInfo* prev = PrevTab();
  TcxCustomGridDetailsSiteTabViewInfo* next = NextTab();
  if (!prev || !prev->IsActive()) result.Include(bLeft);
  if (!next || !next->IsActive()) result.Include(bRight);
  return result;
}

void TcxGridDetailsSiteTopTabViewInfo::Calculate(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // Inactive top tabs are set lower and made shorter by the same offset, so the bottom edges stay
  // level; -1 again stands for a height still to be measured.
  if (!IsActive()) {
    const Integer offset = TabsViewInfo()->GetActiveTabOffset();
    ATop += offset;
    if (AHeight != -1) AHeight -= offset;
  }
  inherited::Calculate(ALeft, ATop, AWidth, AHeight);
}

// --- Tab painter.

void TcxGridDetailsSiteTabPainter::DrawBorder(TcxBorder ASide) {
  TcxCustomGridDetailsSiteTabViewInfo* tab = TabViewInfo();
  TRect r;
  tab->GetBorderBounds(ASide, r);
  // The cast needs TcxTabSide to number its sides in the same order as TcxBorder.
  tab->LookAndFeelPainter()->DrawTabFrame(Canvas(), r, static_cast<TcxTabSide>(ASide), tab->Borders, tab->IsVertical());
}

void TcxGridDetailsSiteTabPainter::DrawContent() {
  TcxCustomGridDetailsSiteTabViewInfo* tab = TabViewInfo();
  TcxCustomLookAndFeelPainterClass painter = tab->LookAndFeelPainter();
  // The look-and-feel painter may draw the whole tab itself; if it declines, the ordinary cell
  // drawing is used with the same parameters.
  if (painter->CanDrawTab(tab->IsVertical()))
    painter->DrawTab(Canvas(), tab->Bounds, tab->Borders, tab->Text, tab->ButtonState(), tab->IsVertical(),
                     tab->Params.Font, tab->Params.TextColor, tab->Params.Color);
  else
    inherited::DrawContent();
}

// =======================================================================================
// Tab rows.

void TcxCustomGridDetailsSiteTabsViewInfo::AfterConstruction() {
  inherited::AfterConstruction();
  TcxGridLevel* level = Level();
  TClass tabClass = GetTabClass();
  for (Integer i = 0; i < level->VisibleCount(); ++i) {
    TcxGridDetailsSiteTabArgs args{this, level->VisibleItems(i)};
    // A tab takes the row's Count as its index while it is being constructed, before it is
    // appended. Tabs must therefore be added one at a time and in level order, or PrevTab and
    // NextTab would find the wrong neighbours.
    FTabs.emplace_back(
        As<TcxCustomGridDetailsSiteTabViewInfo>(tabClass->CreateInstance(const_cast<TcxGridDetailsSiteTabArgs*>(&args))));
  }
}

TcxGridLevel* TcxCustomGridDetailsSiteTabsViewInfo::Level() const { return FSiteViewInfo->Level(); }

Integer TcxCustomGridDetailsSiteTabsViewInfo::Height() {
  // A height of -1 means not measured yet; the first request measures the tabs and later ones
  // reuse the result. Width works the same way.
  if (FHeight == -1) FHeight = CalculateHeight();
  return FHeight;
}

Integer TcxCustomGridDetailsSiteTabsViewInfo::Width() {
  if (FWidth == -1) FWidth = CalculateWidth();
  return FWidth;
}

TColor TcxCustomGridDetailsSiteTabsViewInfo::GetBackgroundColor() {
  TcxViewParams params;
  Level()->Styles()->GetVisualParams(lsTabsBackground, nullptr, nullptr, params);
  return params.Color;
}

TClass TcxCustomGridDetailsSiteTabsViewInfo::GetPainterClass() { return TcxGridDetailsSiteTabsPainter::StaticClass(); }

Integer TcxCustomGridDetailsSiteTabsViewInfo::MaxTabHeight() {
  Integer result = 0;
  for (auto& tab : FTabs) result = std::max(result, GetTabHeight(tab.get()));
  return result;
}

Integer TcxCustomGridDetailsSiteTabsViewInfo::MaxTabWidth() {
  Integer result = 0;
  for (auto& tab : FTabs) result = std::max(result, GetTabWidth(tab.get()));
  return result;
}

Integer TcxCustomGridDetailsSiteTabsViewInfo::SumOfTabHeights() {
  Integer result = 0;
  for (auto& tab : FTabs) result += GetTabHeight(tab.get());
  return result;
}

Integer TcxCustomGridDetailsSiteTabsViewInfo::SumOfTabWidths() {
  Integer result = 0;
  for (auto& tab : FTabs) result += GetTabWidth(tab.get());
  return result;
}

void TcxCustomGridDetailsSiteTabsViewInfo::Calculate(const TRect& ABounds) {
  Bounds = ABounds;
  const bool vertical = IsVertical();
  TPoint p{Bounds.left + 2, Bounds.top + 2};
  // An active first tab reaches over the row's margin by its border, so that its frame
  // lines up with the root band.
  if (!FTabs.empty() && FTabs.front()->IsActive()) {
    if (vertical)
      p.y -= FTabs.front()->GetBorderWidth(bTop);
    else
      p.x -= FTabs.front()->GetBorderWidth(bLeft);
  }
  // The 5 taken off is the one added when the row was measured. With a widest tab of 60, an offset
  // of 2 and several tabs, the row is 67 wide and tabs are offered 62; the active one uses all of
  // it, and the inactive ones give up the offset and keep 60.
  const Integer crossSize = (vertical ? Width() : Height()) - 5;
  for (auto& tab : FTabs) {
    if (vertical) {
      // The size along the row is left to the tab, so its final height is known only after this
      // call and the step to the next tab must follow it.
      tab->Calculate(p.x, p.y, crossSize, -1);
      p.y += tab->GetHeight();
    } else {
      tab->Calculate(p.x, p.y, -1, crossSize);
      p.x += tab->GetWidth();
    }
  }
  // Until now Bounds covers the whole site; this cuts it to the row's own thickness. GetRootBounds
  // measures from that far edge, and the row painter clips to and fills Bounds.
  SetFarEdge();
}

TcxCustomGridHitTest* TcxCustomGridDetailsSiteTabsViewInfo::GetHitTest(const TPoint& P) {
  // Null means that no tab was hit, which lets the site go on to ask the detail view.
  for (auto& tab : FTabs)
    if (TcxCustomGridHitTest* result = tab->GetHitTest(P)) return result;
  return nullptr;
}

// --- Left row.

Integer TcxGridDetailsSiteLeftTabsViewInfo::CalculateHeight() { return 4 + SumOfTabHeights(); }

Integer TcxGridDetailsSiteLeftTabsViewInfo::CalculateWidth() {
  Integer result = MaxTabWidth() + 5;
  // Room for the offset is added only when there can be an active and an inactive tab side by
  // side.
  if (Count() >= 2) result += GetActiveTabOffset();
  return result;
}

// A site shorter than its column of tabs grows until all of them fit.
void TcxGridDetailsSiteLeftTabsViewInfo::AdjustSiteHeight(Integer& AHeight) { AHeight = std::max(AHeight, Height()); }

void TcxGridDetailsSiteLeftTabsViewInfo::GetRootBounds(TRect& R) {
  R = Bounds;
  // The band is the last 4 pixels of the row. In a row 67 wide it starts at 63 while the tabs end
  // at 64, so they overlap it by one pixel, and the active tab can join it without a gap.
  R.left = R.right - 4;
}

void TcxGridDetailsSiteLeftTabsViewInfo::AdjustClientBounds(TRect& R) { R.left += Width(); }

void TcxGridDetailsSiteLeftTabsViewInfo::SetFarEdge() { Bounds.right = Bounds.left + Width(); }

// --- Top row.

Integer TcxGridDetailsSiteTopTabsViewInfo::CalculateHeight() {
  Integer result = MaxTabHeight() + 5;
  if (Count() >= 2) result += GetActiveTabOffset();
  return result;
}

Integer TcxGridDetailsSiteTopTabsViewInfo::CalculateWidth() { return 4 + SumOfTabWidths(); }

void TcxGridDetailsSiteTopTabsViewInfo::AdjustSiteWidth(Integer& AWidth) { AWidth = std::max(AWidth, Width()); }

void TcxGridDetailsSiteTopTabsViewInfo::GetRootBounds(TRect& R) {
  R = Bounds;
  R.top = R.bottom - 4;
}

void TcxGridDetailsSiteTopTabsViewInfo::AdjustClientBounds(TRect& R) { R.top += Height(); }

void TcxGridDetailsSiteTopTabsViewInfo::SetFarEdge() { Bounds.bottom = Bounds.top + Height(); }

// --- Row painter.

void TcxGridDetailsSiteTabsPainter::Paint() {
  // The caller's clip region is put back on every way out, exceptions included; otherwise later
  // drawing would stay confined to the row. Calling release hands the region over to the canvas,
  // so it is not freed here.
  std::unique_ptr<TcxRegion, TObjectDeleter> saved(FCanvas->GetClipRegion());
  ScopeExit restoreClip([&] { FCanvas->SetClipRegion(saved.release(), roSet); });
  FCanvas->IntersectClip(FViewInfo->Bounds);
  // The order matters: the tabs come last because they overlap the root band.
  DrawBackground();
  DrawRoot();
  DrawTabs();
}

void TcxGridDetailsSiteTabsPainter::DrawBackground() {
  FCanvas->Brush()->SetColor(FViewInfo->GetBackgroundColor());
  FCanvas->FillRectangle(FViewInfo->Bounds);
}

void TcxGridDetailsSiteTabsPainter::DrawRoot() {
  TRect r;
  FViewInfo->GetRootBounds(r);
  FViewInfo->SiteViewInfo()->GetLookAndFeelPainter()->DrawTabsBackground(FCanvas, r, FViewInfo->GetRootSides(),
                                                                           FViewInfo->IsVertical());
}

void TcxGridDetailsSiteTabsPainter::DrawTabs() {
  for (Integer i = 0; i < FViewInfo->Count(); ++i) FViewInfo->Items(i)->Paint(FCanvas);
}

// =======================================================================================
// The site.

void TcxCustomGridDetailsSiteViewInfo::AfterConstruction() {
  inherited::AfterConstruction();
  // This runs after construction so that a descendant's choice of row class takes effect. A null
  // class means no tabs, which is why FTabsViewInfo is tested before each use.
  if (TClass tabsClass = GetTabsViewInfoClass())
    FTabsViewInfo.reset(As<TcxCustomGridDetailsSiteTabsViewInfo>(tabsClass->CreateInstance(this)));
}

void TcxCustomGridDetailsSiteViewInfo::BeforeDestruction() {
  // Hiding the view goes first: it goes through GetActiveView, which may look the view up only now
  // and subscribe to its notifications. The unsubscribing below must also cover that case.
  VisibilityChanged(false);
  if (FActiveView) {
    FActiveView->RemoveFreeNotification(this);
    FActiveView = nullptr;
  }
  inherited::BeforeDestruction();
}

TcxCustomGridDetailsSiteViewInfo::~TcxCustomGridDetailsSiteViewInfo() = default;

void TcxCustomGridDetailsSiteViewInfo::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // The view can be freed before the site. FActiveViewAssigned stays set, so no new search is made
  // and the site behaves as one without a view.
  if (Operation == opRemove && AComponent == FActiveView) FActiveView = nullptr;
}

TcxCustomGridView* TcxCustomGridDetailsSiteViewInfo::GetActiveView() {
  // The search runs once, and finding nothing is remembered too. A view already being destroyed is
  // reported as null, although the pointer is kept until its removal is notified.
  if (!FActiveViewAssigned) {
    FActiveViewAssigned = true;
    FActiveView = FindActiveView();
    if (FActiveView) FActiveView->FreeNotification(this);
  }
  return FActiveView && !FActiveView->IsDestroying() ? FActiveView : nullptr;
}

Integer TcxCustomGridDetailsSiteViewInfo::NonClientWidth() {
  // The frame counts on both sides, the row only when it stands at the left. A frame of 1 and a
  // row of 67 make 69.
  Integer result = 2 * GetFrameWidth();
  if (FTabsViewInfo && FTabsViewInfo->IsVertical()) result += FTabsViewInfo->Width();
  return result;
}

Integer TcxCustomGridDetailsSiteViewInfo::NonClientHeight() {
  Integer result = 2 * GetFrameWidth();
  if (FTabsViewInfo && !FTabsViewInfo->IsVertical()) result += FTabsViewInfo->Height();
  return result;
}

Integer TcxCustomGridDetailsSiteViewInfo::CalculateHeight() {
  Integer height = 0;
  // A site without a view counts as fully visible, so its height follows the empty client height.
  bool fullyVisible = true;
  if (TcxCustomGridView* view = GetActiveView()) {
    fullyVisible = false;
    // The view is offered only what the frame and tabs leave; their share is added back below.
    view->ViewInfo()->CalculateHeightFor(TPoint{GetMaxWidth() - NonClientWidth(), GetMaxHeight() - NonClientHeight()},
                                         height, fullyVisible);
  } else {
    height = GetEmptyClientHeight();
  }
  FullyVisible = fullyVisible;
  height += NonClientHeight();
  if (FTabsViewInfo) FTabsViewInfo->AdjustSiteHeight(height);
  // NormalHeight is what the site would take without the limit of the visible space, though it has
  // a limit of its own. If a view needs 300, the frame and tabs 22 and the maximum height is 200,
  // the site is 200 high while NormalHeight is 322, provided its own limit allows that.
  NormalHeight = std::min(height, GetMaxNormalHeight());
  if (FullyVisible)
    height = std::max(0, std::min(height, GetMaxHeight()));
  else
    height = GetMaxHeight();
  // The normal height is never below the height actually returned, even when its own limit is the
  // smaller one.
  NormalHeight = std::max(NormalHeight, height);
  return height;
}

Integer TcxCustomGridDetailsSiteViewInfo::CalculateWidth() {
  Integer width = 0;
  if (TcxCustomGridView* view = GetActiveView())
    view->ViewInfo()->CalculateWidthFor(GetMaxWidth() - NonClientWidth(), width);
  else
    width = GetEmptyClientWidth();
  width += NonClientWidth();
  if (FTabsViewInfo) FTabsViewInfo->AdjustSiteWidth(width);
  // The maximum is applied last and so wins over the minimum: with a minimum of 100 and a maximum
  // of 80 the width is 80.
  width = std::max(width, GetMinWidth());
  return std::min(width, GetMaxWidth());
}

Integer TcxCustomGridDetailsSiteViewInfo::GetNormalHeight() {
  // NormalHeight is a by-product of this calculation, so it is run again for its side effect and
  // the returned height is ignored.
  CalculateHeight();
  return NormalHeight;
}

TColor TcxCustomGridDetailsSiteViewInfo::GetBackgroundColor() {
  TcxCustomGrid* grid = FLevel->Control();
  return grid ? grid->Color() : clBtnFace;
}

TColor TcxCustomGridDetailsSiteViewInfo::GetFrameColor() { return FLevel->Options()->GetDetailFrameColor(); }
Integer TcxCustomGridDetailsSiteViewInfo::GetFrameWidth() { return FLevel->Options()->DetailFrameWidth(); }

void TcxCustomGridDetailsSiteViewInfo::GetClientBounds(TRect& R) {
  R = Bounds;
  // The row is taken off before the frame, so the frame surrounds the view and not the tabs. A
  // site of 400 by 300 with a left row of 67 and a frame of 1 leaves 68 to 399 across and 1 to 299
  // down.
  if (FTabsViewInfo) FTabsViewInfo->AdjustClientBounds(R);
  const Integer frame = GetFrameWidth();
  InflateRect(R, -frame, -frame);
}

TClass TcxCustomGridDetailsSiteViewInfo::GetPainterClass() { return TcxGridDetailsSitePainter::StaticClass(); }

TClass TcxCustomGridDetailsSiteViewInfo::GetTabsViewInfoClass() {
  switch (FLevel->Options()->DetailTabsPosition()) {
    case dtpLeft: return TcxGridDetailsSiteLeftTabsViewInfo::StaticClass();
    case dtpTop: return TcxGridDetailsSiteTopTabsViewInfo::StaticClass();
    default: return nullptr;
  }
}

void TcxCustomGridDetailsSiteViewInfo::Calculate(Integer ALeft, Integer ATop) {
  const Integer width = GetWidth();
  const Integer height = GetHeight();
  // Bounds must be set before the next two steps: the row is placed inside it, and ClientBounds is
  // derived from it.
  Bounds = TRect{ALeft, ATop, ALeft + width, ATop + height};
  if (FTabsViewInfo) FTabsViewInfo->Calculate(Bounds);
  if (TcxCustomGridView* view = GetActiveView()) view->ViewInfo()->Calculate(ClientBounds());
}

TcxCustomGridHitTest* TcxCustomGridDetailsSiteViewInfo::GetHitTest(const TPoint& P) {
  if (!PtInRect(Bounds, P)) return nullptr;
  if (FTabsViewInfo)
    if (TcxCustomGridHitTest* result = FTabsViewInfo->GetHitTest(P)) return result;
  TcxCustomGridView* view = GetActiveView();
  if (!view) return nullptr;
  TcxGridSite* site = view->Site();
  // The view works in the coordinates of its own site control, so the point is shifted by that
  // control's position. With the control at 68, 1 the point 150, 80 becomes 82, 79.
  return view->ViewInfo()->GetHitTest(TPoint{P.x - site->Left(), P.y - site->Top()});
}

void TcxCustomGridDetailsSiteViewInfo::VisibilityChanged(bool AVisible) {
  if (TcxCustomGridView* view = GetActiveView()) view->ViewInfo()->UpdateSiteVisibility(AVisible);
}

void TcxCustomGridDetailsSiteViewInfo::Paint(TcxCanvas* ACanvas) {
  TcxGridDetailsSitePainterArgs args{ACanvas, this};
  TObjectPtr<TcxGridDetailsSitePainter> painter(
      As<TcxGridDetailsSitePainter>(GetPainterClass()->CreateInstance(const_cast<TcxGridDetailsSitePainterArgs*>(&args))));
  painter->Paint();
}

// --- Site painter.

void TcxGridDetailsSitePainter::Paint() {
  if (FViewInfo->GetFrameWidth() != 0) DrawFrame();
  DrawTabs();
  DrawBackground();
  // Taking the site out of the clip region keeps whatever is painted on this canvas afterwards
  // from covering it, so this must be the last step.
  FCanvas->ExcludeFromClip(FViewInfo->Bounds);
}

void TcxGridDetailsSitePainter::DrawFrame() {
  const Integer width = FViewInfo->GetFrameWidth();
  // Inflating the client area by the frame width undoes the inset of GetClientBounds, so the frame
  // lies just outside the client and inside the tabs.
  TRect r = FViewInfo->ClientBounds();
  InflateRect(r, width, width);
  FCanvas->DrawFrame(r, FViewInfo->GetFrameColor(), cxBordersAll, width);
}

void TcxGridDetailsSitePainter::DrawTabs() {
  TcxCustomGridDetailsSiteTabsViewInfo* tabs = FViewInfo->TabsViewInfo();
  if (!tabs) return;
  TcxGridDetailsSiteTabsPainterArgs args{FCanvas, tabs};
  TObjectPtr<TcxGridDetailsSiteTabsPainter> painter(As<TcxGridDetailsSiteTabsPainter>(
      tabs->GetPainterClass()->CreateInstance(const_cast<TcxGridDetailsSiteTabsPainterArgs*>(&args))));
  painter->Paint();
}

void TcxGridDetailsSitePainter::DrawBackground() {
  FCanvas->Brush()->SetColor(FViewInfo->GetBackgroundColor());
  // Only the client area is filled, since the frame and tabs are already painted and would be lost
  // under a larger fill.
  FCanvas->FillRectangle(FViewInfo->ClientBounds());
}

// =======================================================================================
// Class descriptors.

RTL_IMPLEMENT_CLASS(TcxCustomGridDetailsSiteTabViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridDetailsSiteLeftTabViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridDetailsSiteTopTabViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridDetailsSiteTabPainter)
RTL_IMPLEMENT_CLASS(TcxCustomGridDetailsSiteTabsViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridDetailsSiteLeftTabsViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridDetailsSiteTopTabsViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridDetailsSiteTabsPainter)
RTL_IMPLEMENT_CLASS(TcxCustomGridDetailsSiteViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridDetailsSitePainter)
