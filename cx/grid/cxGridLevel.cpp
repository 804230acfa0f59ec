/*
 * Keeps the tree of grid levels in step with the grid, the views and the master-detail relations
 * between the views' data controllers. A level holds its children twice, in full and filtered by
 * visibility, and rebuilds the filtered list when a child joins, leaves, is shown or is hidden. A
 * child's relation lives in the data controller of its parent's view, so adding or removing a
 * level and swapping a view create or free relations in a set order. CreateDetailView then clones
 * a level's view for one master record. Changes to options, styles and levels are reported through
 * Changed, which asks the grid for a new size or layout.
 */
#include "cx/grid/cxGridLevel.h"

#include <algorithm>

#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataDetails.h"
#include "cx/grid/cxGrid.h"
#include "cx/grid/cxGridCustomTableView.h"
#include "cx/grid/cxGridCustomTableViewDataController.h"
#include "cx/grid/cxGridCustomTableViewData.h"
#include "platform/rtl/Scoped.h"

// ---------------------------------------------------------------------------------------
// Options.

RTL_BEGIN_CLASS(TcxGridLevelOptions)
  using T = TcxGridLevelOptions;
  b.Property("DetailFrameColor", &T::DetailFrameColor, &T::SetDetailFrameColor).Default(clDefault);
  // The default depends on whether the level is the root, so no fixed default is registered and
  // IsDetailFrameWidthStored decides instead.
  b.Property("DetailFrameWidth", &T::DetailFrameWidth, &T::SetDetailFrameWidth)
      .NoDefaultValue()
      .Stored(&T::IsDetailFrameWidthStored);
  b.Property("DetailTabsPosition", &T::DetailTabsPosition, &T::SetDetailTabsPosition).Default(dtpNone);
RTL_END_CLASS

TPersistent* TcxGridLevelOptions::GetOwner() { return FLevel; }

// Copies through the setters, so values that differ reach the grid and equal ones cost nothing.
// Other source types are left to the base class.
void TcxGridLevelOptions::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxGridLevelOptions*>(Source)) {
    SetDetailFrameColor(source->DetailFrameColor());
    SetDetailFrameWidth(source->DetailFrameWidth());
    SetDetailTabsPosition(source->DetailTabsPosition());
    return;
  }
  inherited::Assign(Source);
}

void TcxGridLevelOptions::SetDetailFrameColor(TColor Value) {
  if (FDetailFrameColor == Value) return;
  FDetailFrameColor = Value;
  // A colour takes no room, so a new layout is enough; the width and the tabs position change
  // sizes and pass true.
  FLevel->Changed(false);
}

// Works for a level outside any grid too: without a control the standard painter supplies the
// colour.
TColor TcxGridLevelOptions::GetDetailFrameColor() const {
  if (FDetailFrameColor != clDefault) return FDetailFrameColor;
  TcxCustomGrid* grid = FLevel->Control();
  return grid ? grid->LookAndFeelPainter()->GetDetailFrameColor()
              : TcxStandardLookAndFeelPainter::Instance()->GetDetailFrameColor();
}

void TcxGridLevelOptions::SetDetailFrameWidth(Integer Value) {
  if (Value < 0) Value = 0;
  if (FDetailFrameWidth == Value) return;
  FDetailFrameWidth = Value;
  FLevel->Changed(true);
}

bool TcxGridLevelOptions::IsDetailFrameWidthStored() const {
  // A width of 1 is left out of the stream for an ordinary level but counts as stored for the
  // root, where 1 differs from 0.
  return FDetailFrameWidth != (FLevel->IsRoot() ? 0 : 1);
}

void TcxGridLevelOptions::SetDetailTabsPosition(TcxGridDetailTabsPosition Value) {
  if (FDetailTabsPosition == Value) return;
  FDetailTabsPosition = Value;
  FLevel->Changed(true);
}

// ---------------------------------------------------------------------------------------
// Styles.

RTL_BEGIN_CLASS(TcxGridLevelStyles)
  b.Property("Tab", &TcxGridLevelStyles::Tab, &TcxGridLevelStyles::SetTab);
  b.Property("TabsBackground", &TcxGridLevelStyles::TabsBackground, &TcxGridLevelStyles::SetTabsBackground);
RTL_END_CLASS

TcxGridLevelStyles::TcxGridLevelStyles(TcxGridLevel* ALevel) : TcxStyles(ALevel) {}

// The cast relies on the constructor, which accepts nothing but a level as owner.
TcxGridLevel* TcxGridLevelStyles::Level() const { return static_cast<TcxGridLevel*>(OwnerPersistent()); }

void TcxGridLevelStyles::Changed(Integer AIndex) {
  inherited::Changed(AIndex);
  Level()->Changed(true);
}

// The base class fills AParams first and the grid's font and the painter's colours then overwrite
// it. The tabs background sets no text colour here, so the base value stays.
void TcxGridLevelStyles::GetDefaultVisualParams(Integer AIndex, TObject* AData, TcxViewParams& AParams) {
  inherited::GetDefaultVisualParams(AIndex, AData, AParams);
  TcxCustomGrid* grid = Level()->Control();
  TcxCustomLookAndFeelPainterClass painter =
      grid ? grid->LookAndFeelPainter() : TcxStandardLookAndFeelPainter::Instance();
  if (grid) AParams.Font = grid->Font();
  if (AIndex == lsTab) {
    AParams.Color = painter->GetTabColor();
    AParams.TextColor = painter->GetTabTextColor();
  } else if (AIndex == lsTabsBackground) {
    AParams.Color = painter->GetTabsBackgroundColor();
  }
}

void TcxGridLevelStyles::GetTabParams(TcxGridLevel* ATabLevel, TcxViewParams& AParams) {
  TcxStyle* style = nullptr;
  if (OnGetTabStyle) OnGetTabStyle(Level(), ATabLevel, style);
  // ATabLevel travels as the data argument, while Level() is the level whose styles are used.
  // Without a handler the style stays null.
  GetVisualParams(lsTab, ATabLevel, style, AParams);
}

void TcxGridLevelStyles::Assign(TPersistent* Source) {
  inherited::Assign(Source);
  if (auto* source = dynamic_cast<TcxGridLevelStyles*>(Source)) {
    SetTab(source->Tab());
    SetTabsBackground(source->TabsBackground());
    OnGetTabStyle = source->OnGetTabStyle;
  }
}

// ---------------------------------------------------------------------------------------
// The level.

RTL_BEGIN_CLASS(TcxGridLevel)
  using T = TcxGridLevel;
  b.Property("Caption", &T::Caption, &T::SetCaption);
  b.Property("GridView", &T::GridView, &T::SetGridView);
  b.Property("MaxDetailHeight", &T::MaxDetailHeight, &T::SetMaxDetailHeight).Default(0);
  b.Property("Options", &T::Options, &T::SetOptions);
  b.Property("Styles", &T::Styles, &T::SetStyles);
  b.Property("StylesEvents", &T::StylesEvents, &T::SetStylesEvents);
  b.Property("Visible", &T::Visible, &T::SetVisible).Default(true);
RTL_END_CLASS

TcxGridLevel::TcxGridLevel(TComponent* AOwner) : TComponent(AOwner) {}

// The parts are made here and not in the constructor because GetStylesClass is virtual: during
// construction a descendant's override would not be reached yet.
void TcxGridLevel::AfterConstruction() {
  inherited::AfterConstruction();
  FOptions.reset(new TcxGridLevelOptions(this));
  FStyles.reset(As<TcxGridLevelStyles>(GetStylesClass()->CreateInstance(this)));
}

void TcxGridLevel::BeforeDestruction() {
  inherited::BeforeDestruction();
  while (!FItems.empty()) FItems.back()->Free();
  SetGridView(nullptr);
  if (FParent) FParent->RemoveItem(this);
}

TcxGridLevel::~TcxGridLevel() = default;

Integer TcxGridLevel::Index() const {
  if (!FParent) return -1;
  auto it = std::find(FParent->FItems.begin(), FParent->FItems.end(), this);
  return static_cast<Integer>(it - FParent->FItems.begin());
}

// Counts visible siblings only. With children A, B and C and B hidden, C has Index 2 but
// VisibleIndex 1, and B has -1.
Integer TcxGridLevel::VisibleIndex() const {
  if (!FParent) return -1;
  auto it = std::find(FParent->FVisibleItems.begin(), FParent->FVisibleItems.end(), this);
  return it == FParent->FVisibleItems.end() ? -1 : static_cast<Integer>(it - FParent->FVisibleItems.begin());
}

// Without a control no level is the root, and so none is top or active either.
bool TcxGridLevel::IsRoot() const { return FControl && FControl->RootLevel() == this; }
bool TcxGridLevel::IsTop() const { return FParent && FParent->IsRoot(); }
bool TcxGridLevel::IsActive() const { return FControl && FControl->ActiveLevel() == this; }

bool TcxGridLevel::IsVisibleInTree() const {
  if (IsRoot()) return true;
  if (!FVisible || !FParent) return false;
  // An inactive tab hides its whole branch here, since descendants ask their parents in turn.
  // IsVisibleChain skips this test and still gives true for the same branch.
  if (IsTop() && !IsActive()) return false;
  return FParent->IsVisibleInTree();
}

bool TcxGridLevel::IsVisibleChain() const {
  if (IsRoot()) return true;
  return FVisible && FParent && FParent->IsVisibleChain();
}

void TcxGridLevel::rebuildVisibleItems() {
  FVisibleItems.clear();
  for (TcxGridLevel* item : FItems)
    if (item->FVisible) FVisibleItems.push_back(item);
}

// Recurses, so a branch added as a whole learns its grid at every depth.
void TcxGridLevel::setControl(TcxCustomGrid* AControl) {
  FControl = AControl;
  for (TcxGridLevel* item : FItems) item->setControl(AControl);
}

void TcxGridLevel::AddItem(TcxGridLevel* ALevel) {
  if (!ALevel || ALevel->FParent == this) return;
  // Leaving the old parent first frees the relation held there; otherwise createDataRelation would
  // find one and keep it.
  if (ALevel->FParent) ALevel->FParent->RemoveItem(ALevel);
  FItems.push_back(ALevel);
  ALevel->setControl(FControl);
  // Must precede createDataRelation, which looks for the parent's view through FParent.
  ALevel->FParent = this;
  if (ALevel->FGridView && FControl) ALevel->FGridView->SetControl(FControl);
  rebuildVisibleItems();
  ALevel->createDataRelation();
  if (IsRoot() && FControl && !FControl->ActiveLevel()) FControl->SetActiveLevel(nullptr);
  Changed(true);
}

// Detaches the level without deleting it. The level is out of both lists before the grid is told
// to drop it as active, and keeps FParent until then because the grid may still ask about it.
void TcxGridLevel::RemoveItem(TcxGridLevel* ALevel) {
  auto it = std::find(FItems.begin(), FItems.end(), ALevel);
  if (it == FItems.end()) return;
  FItems.erase(it);
  rebuildVisibleItems();
  ALevel->freeDataRelation();
  ALevel->SetActive(false);
  ALevel->FParent = nullptr;
  if (FControl && FControl->ActiveLevel() == ALevel) FControl->SetActiveLevel(nullptr);
  Changed(true);
}

// Activating a level that is not top does nothing; deactivating clears the grid's active level.
void TcxGridLevel::SetActive(bool AValue) {
  if (!FControl || AValue == IsActive()) return;
  if (AValue) {
    if (IsTop()) FControl->SetActiveLevel(this);
  } else {
    FControl->SetActiveLevel(nullptr);
  }
}

void TcxGridLevel::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Changed(true);
}

void TcxGridLevel::SetGridView(TcxCustomGridView* Value) {
  if (FGridView == Value) return;
  // A view belongs to one level at a time, so its former level gives it up through this same
  // method before it is taken here.
  if (Value && Value->Level() && Value->Level() != this) Value->Level()->SetGridView(nullptr);
  TcxCustomGridView* oldView = FGridView;
  const bool oldWasFocused = oldView && oldView->Focused();
  if (oldView) {
    {
      UpdateLock<TcxCustomGridView> lock(oldView->IsDestroying() ? nullptr : oldView);
      // The children's relations belong to the old view's data controller. They are freed while
      // that view is still attached, and createChildRelations makes new ones on the new view.
      for (TcxGridLevel* item : FItems) item->freeDataRelation();
    }
    oldView->SetLevel(nullptr);
    oldView->RemoveFreeNotification(this);
  }
  FGridView = Value;
  if (FGridView) {
    FGridView->FreeNotification(this);
    if (FControl) FGridView->SetControl(FControl);
  }
  if (FParent) FParent->rebuildVisibleItems();
  if (FGridView) {
    UpdateLock<TcxCustomGridView> lock(FGridView);
    // The old view lets go of this level's relation before the new one is attached to it below.
    // The relation itself survives the swap, as it belongs to the parent's view.
    if (oldView && !oldView->IsDestroying() && oldView->DataController())
      oldView->DataController()->SetMasterRelation(nullptr, true);
    FGridView->SetLevel(this);
    UpdateMasterRelation(FVisible, !IsTop());
    createChildRelations();
    Changed(false);
  } else {
    Changed(false);
  }
  if (FControl && !FControl->IsDestroying()) {
    if (FGridView) {
      // Focus passes on from a focused old view. A first view takes it only if nothing in the grid
      // is focused, so filling a second level does not steal it.
      if ((!oldView && !FControl->FocusedView()) || oldWasFocused) FGridView->SetFocused(true);
    } else if (oldView) {
      oldView->SetFocused(false);
    }
  }
  // A view that no level shows stays with the grid it was first attached to.
  if (oldView && !oldView->IsDestroying() && oldView->StorageControl())
    oldView->SetControl(dynamic_cast<TcxControl*>(oldView->StorageControl()));
}

void TcxGridLevel::SetMaxDetailHeight(Integer Value) {
  if (Value < 0) Value = 0;
  if (FMaxDetailHeight == Value) return;
  FMaxDetailHeight = Value;
  Changed(true);
}

void TcxGridLevel::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  // Showing attaches the relation before the parent's view hears of the change; hiding detaches it
  // last, after the focused view has been checked.
  if (Value && FGridView) UpdateMasterRelation(true, !IsTop());
  if (FParent) FParent->VisibleChanged(this);
  if (!FControl) return;
  if (!Value)
    SetActive(false);
  else if (!FControl->ActiveLevel())
    SetActive(true);
  Changed(true);
  FControl->CheckFocusedView();
  if (!Value && FGridView) UpdateMasterRelation(false, !IsTop());
}

void TcxGridLevel::VisibleChanged(TcxGridLevel* ALevel) {
  // Taken before the rebuild, as the child has already changed its flag: hiding one of two visible
  // children reports 2 and then 1.
  const Integer oldCount = VisibleCount();
  rebuildVisibleItems();
  if (FGridView) FGridView->DetailVisibleChanged(ALevel, oldCount, VisibleCount());
}

void TcxGridLevel::Changed(bool ASizeChanged) {
  // Levels are set up before they join a grid, so without a control there is nobody to tell.
  if (!FControl) return;
  if (ASizeChanged)
    FControl->SizeChanged();
  else
    FControl->LayoutChanged();
}

void TcxGridLevel::CheckHeight(Integer& AHeight) {
  if (AHeight < 0) AHeight = 0;
  // With a limit of 200, 350 becomes 200 and -5 becomes 0; with a limit of 0, 350 stays. A caller
  // passing the largest integer gets the limit itself back.
  if (FMaxDetailHeight != 0 && AHeight > FMaxDetailHeight) AHeight = FMaxDetailHeight;
}

void TcxGridLevel::GetChildren(TGetChildProc Proc, TComponent* Root) {
  inherited::GetChildren(Proc, Root);
  for (TcxGridLevel* item : FItems)
    if (item->Owner() == Root) Proc(item);
}

TComponent* TcxGridLevel::GetParentComponent() const {
  // A top level names the grid as its parent, so the root level stays out of the stored form.
  // SetParentComponent turns the grid back into its root level.
  if (IsTop()) return FControl;
  return FParent;
}

void TcxGridLevel::SetParentComponent(TComponent* Value) {
  if (auto* grid = dynamic_cast<TcxCustomGrid*>(Value))
    grid->RootLevel()->AddItem(this);
  else if (auto* level = dynamic_cast<TcxGridLevel*>(Value))
    level->AddItem(this);
}

void TcxGridLevel::ReadState(TReader* Reader) {
  TComponent* parent = Reader->Parent();
  // Joining before the inherited call means the parent is already known while the stored
  // properties are read.
  if (dynamic_cast<TcxCustomGrid*>(parent) || dynamic_cast<TcxGridLevel*>(parent)) SetParentComponent(parent);
  inherited::ReadState(Reader);
}

void TcxGridLevel::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // The view is going away by itself, so the pointers are just dropped. Going through
  // freeDataRelation would free relations that the controller already takes with it.
  if (Operation == opRemove && AComponent == FGridView) {
    // The view's controller takes the child relations with it.
    for (TcxGridLevel* item : FItems) item->FDataRelation = nullptr;
    FGridView = nullptr;
  }
}

// --- Details.

void TcxGridLevel::createDataRelation() {
  // Called both when a level joins and when the parent gets a view, so either may come first; the
  // call that finds everything in place creates the relation.
  if (FDataRelation || !FParent || !FParent->FGridView || !FParent->FGridView->DataController()) return;
  FDataRelation = FParent->FGridView->DataController()->GetRelations()->Add(this);
  // A view already serving as a pattern remains one, even on a top level.
  if (FGridView) UpdateMasterRelation(FVisible, FGridView->DataController()->IsPattern() || !IsTop());
}

void TcxGridLevel::freeDataRelation() {
  TcxCustomDataRelation* relation = FDataRelation;
  // Cleared before the object is freed, so code that runs during the freeing finds no relation on
  // this level.
  FDataRelation = nullptr;
  FreeObject(relation);
}

void TcxGridLevel::createChildRelations() {
  for (TcxGridLevel* item : FItems) item->createDataRelation();
}

void TcxGridLevel::UpdateMasterRelation(bool AVisible, bool AIsPattern) {
  if (!FGridView || !FGridView->DataController()) return;
  if (AVisible)
    FGridView->DataController()->SetMasterRelation(FDataRelation, AIsPattern);
  else
    FGridView->DataController()->SetMasterRelation(nullptr, true);
}

TcxCustomGridView* TcxGridLevel::CreateDetailView(TcxCustomDataRelation* ARelation, Integer AMasterRecordIndex) {
  TcxCustomGridView* candidate = FGridView;
  if (OnGetGridView && ARelation) {
    TcxCustomGridRecord* masterRecord = nullptr;
    if (auto* master = dynamic_cast<TcxCustomGridTableView*>(cxGridViewOfDataController(ARelation->DataController())))
      masterRecord = master->ViewData()->GetRecordByRecordIndex(AMasterRecordIndex);
    // The handler may replace the view for this record, supply one where the level has none, or
    // set null to show no details. The record is null when the master is not a table view.
    OnGetGridView(this, masterRecord, candidate);
  }
  if (!candidate || !FVisible || !FControl) return nullptr;
  // The smart pointer owns the clone until release, so an exception while it is being set up does
  // not leak it.
  TObjectPtr<TcxCustomGridView> clone(
      As<TcxCustomGridView>(TcxControlChildComponent::CreateForControl(FControl, false, candidate->ClassType())));
  {
    clone->BeginUpdate();
    // Ends the update on every way out of the block, exceptions included.
    ScopeExit cancel([&clone] { clone->CancelUpdate(); });
    clone->AssignPattern(candidate);
    TcxCustomDataRelationList* relations = clone->DataController()->GetRelations();
    {
      UpdateLock<TcxCustomDataRelationList> lock(relations);
      // The clone gets relations of its own, copied from the pattern, before it is bound to the
      // master record.
      relations->Assign(candidate->DataController()->GetRelations());
    }
    clone->DataController()->ChangeMasterRelation(ARelation, AMasterRecordIndex);
    clone->SetLevel(this);
  }
  // Registered once the setup is complete and the update has ended; release then hands the clone
  // to the caller.
  candidate->AddClone(clone.get());
  return clone.release();
}

namespace cxGridLevelUnit {
// Registration lets the streaming system create levels by class name.
void Initialize() { RegisterClass(TcxGridLevel::StaticClass()); }
void Finalize() {}
}  // namespace cxGridLevelUnit
