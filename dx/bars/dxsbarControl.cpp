// The side bar control: properties, active group, mouse handling, hints, selection and
// scrolling.
#include <algorithm>
#include <cstdlib>

#include "dx/bars/dxsbar.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiPublish.h"
#include "platform/gui/MessageIds.h"
#include "platform/rtl/Scoped.h"

namespace {
bool isLoading(const TComponent* C) { return C && C->ComponentState().Contains(csLoading); }
bool isDesigning(const TComponent* C) { return C && C->ComponentState().Contains(csDesigning); }
}  // namespace

// Default gives the value the form streamer leaves out, so it has to agree with what a new side
// bar holds. The constructor, for example, sets alLeft and clGrayText to match the entries for
// Align and Color. Change one side and the other has to follow, or saved forms load with a
// different value.
RTL_BEGIN_CLASS(TdxSideBar)
  using T = TdxSideBar;
  b.Message(WM_TIMER, &T::WMTimer);
  b.Message(WM_ERASEBKGND, &T::WMEraseBkgnd);
  b.Message(WM_SETCURSOR, &T::WMSetCursor);
  b.Message(WM_SIZE, &T::WMSize);
  b.Message(CM_MOUSELEAVE, &T::CMMouseLeave);
  PUBLISH(ActiveGroupIndex);
  PUBLISH(Align).Default(alLeft);
  PUBLISH(Anchors).Default(TAnchors{akLeft, akTop, akBottom});
  PUBLISH(BkGround);
  PUBLISH(BkPicture);
  PUBLISH(BorderStyle).Default(bsNone);
  PUBLISH(CanSelected).Default(false);
  PUBLISH(Color).Default(clGrayText);
  PUBLISH(Constraints);
  PUBLISH(Ctl3D).Stored(&T::IsCtl3DStored);
  PUBLISH(DragCursor).Default(crDrag);
  PUBLISH(DragMode).Default(dmManual);
  PUBLISH(Enabled).Default(true).Stored(&T::IsEnabledStored);
  PUBLISH(GroupFont);
  PUBLISH(GroupHeightOffSet).Default(0);
  PUBLISH(GroupPopupMenu);
  PUBLISH(Groups);
  PUBLISH(ItemFont);
  PUBLISH(ItemPopupMenu);
  PUBLISH(LargeImages);
  PUBLISH(Locked).Default(false);
  PUBLISH(PaintStyle).Default(sbpsFlat);
  PUBLISH(ParentColor).Default(false);
  PUBLISH(ParentCtl3D).Default(true);
  PUBLISH(ParentShowHint).Default(true);
  PUBLISH(RegistryPath);
  PUBLISH(ScrollDelay).Default(300);
  PUBLISH(ShowGroups).Default(true);
  PUBLISH(ShowHint).Stored(&T::IsShowHintStored);
  PUBLISH(SmallImages);
  PUBLISH(SpaceHeight).Default(7);
  PUBLISH(Store);
  PUBLISH(StoreInRegistry).Default(false);
  PUBLISH(TransparentImages).Default(false);
  PUBLISH(Visible).Default(true).Stored(&T::IsVisibleStored);
  PUBLISH(OnItemClick);
  PUBLISH(OnDeleteItem);
  PUBLISH(OnChangeActiveGroup);
  PUBLISH(OnChangeFocusedItem);
  PUBLISH(OnChangeSelectedItem);
  PUBLISH(OnChangeGroupCaption);
  PUBLISH(OnAfterEdit);
  PUBLISH(OnBeforeEdit);
  PUBLISH(OnMouseEnter);
  PUBLISH(OnMouseLeave);
  PUBLISH(OnDragDropItem);
  PUBLISH(OnClick);
  PUBLISH(OnDblClick);
  publishDragEvents(b);
  publishFocusEvents(b);
  publishMouseEvents(b);
  PUBLISH(OnResize);
RTL_END_CLASS

TdxSideBar::TdxSideBar(TComponent* AOwner)
    : TCustomPanel(AOwner),
      FGroups(std::make_unique<TdxSideGroups>(this)),
      FGroupFont(std::make_unique<TFont>()),
      FItemFont(std::make_unique<TFont>()),
      FBkPicture(std::make_unique<TPicture>()),
      FBkGround(std::make_unique<TdxSideBarBackGround>()),
      FLargeChangeLink(std::make_unique<TChangeLink>()),
      FSmallChangeLink(std::make_unique<TChangeLink>()) {
  // The side bar takes no child controls dropped on it in the designer, and its caption does not
  // follow its name.
  TControlStyle style = ControlStyle();
  style.Exclude(csAcceptsControls);
  style.Exclude(csSetCaption);
  SetControlStyle(style);
  // The colour is set before the change events are connected, so this first change notifies
  // nobody.
  FItemFont->SetColor(clWindow);
  const TNotifyEvent changedEvent(this, &TdxSideBar::changed);
  FGroupFont->SetOnChange(changedEvent);
  FItemFont->SetOnChange(changedEvent);
  FBkPicture->SetOnChange(changedEvent);
  FBkGround->SetOnChange(changedEvent);
  FLargeChangeLink->SetOnChange(changedEvent);
  FSmallChangeLink->SetOnChange(changedEvent);
  SetColor(clGrayText);
  SetParentColor(false);
  SetBevelInner(bvNone);
  SetBevelOuter(bvNone);
  SetAlign(alLeft);
  SetBounds(Left(), Top(), 150, 300);
}

void TdxSideBar::BeforeDestruction() {
  // The layout is saved first, while the groups and items still exist. At design time nothing is
  // written.
  if (FStoreInRegistry && !isDesigning(this) && !FRegistryPath.empty()) {
    // A registry that refuses the layout is reported; it must not keep the side bar from
    // going away.
    try {
      SaveToRegistry(FRegistryPath);
    } catch (Exception&) {
      if (Application) Application->HandleException(this);
    }
  }
  // From here on LayoutChanged and RepaintItems return at once, so callbacks during teardown
  // cannot start a new layout.
  FBeingDestroyed = true;
  // The timers belong to the window, so they are ended while its handle is still there.
  if (HandleAllocated()) {
    KillTimer(Handle(), ScrollTimerId);
    KillTimer(Handle(), HintTimerId);
  }
  TCustomPanel::BeforeDestruction();
}

TdxSideBar::~TdxSideBar() {
  FBeingDestroyed = true;
  // The image lists outlive the side bar and hold pointers to the change links, so the links are
  // unregistered before they are freed.
  if (FLargeImages) FLargeImages->UnRegisterChanges(FLargeChangeLink.get());
  if (FSmallImages) FSmallImages->UnRegisterChanges(FSmallChangeLink.get());
  FLargeChangeLink.reset();
  FSmallChangeLink.reset();
  if (FStore) {
    FStore->DetachBar(this);
    FStore = nullptr;
  }
  FGroups.reset();
  FPainter.reset();
}

// The painter is built on first use and kept until SetPaintStyle drops it. Code that only wants to
// mark the layout stale tests FPainter instead, so that it does not create one.
TdxSideBarPainter* TdxSideBar::Painter() {
  if (!FPainter) {
    FPainter.reset(CreatePainter());
    FPainter->Init();
  }
  return FPainter.get();
}

TdxSideBarPainter* TdxSideBar::CreatePainter() {
  switch (FPaintStyle) {
    case sbpsStandard: return new TdxSideBarStandardPainter(this);
    case sbpsXP: return new TdxSideBarXPPainter(this);
    case sbpsW2K: return new TdxSideBarW2KPainter(this);
    default: return new TdxSideBarFlatPainter(this);
  }
}

// The inherited call clears csLoading, and SetActiveGroupIndex activates no group before that. A
// layout from the registry is read next, and only if that leaves no active group is the first
// visible one chosen.
void TdxSideBar::Loaded() {
  TCustomPanel::Loaded();
  if (FStoreInRegistry && !isDesigning(this) && !FRegistryPath.empty()) LoadFromRegistry(FRegistryPath);
  if (!FActiveGroup) SetActiveGroupIndex(0);
}

// Copies the store, groups and image lists from another side bar; other sources go to the
// inherited Assign. While FAssigning is set, Paint draws nothing, so a half-copied state never
// shows. One layout follows after the flag is restored.
void TdxSideBar::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TdxSideBar*>(Source);
  if (!src) {
    TCustomPanel::Assign(Source);
    return;
  }
  {
    ScopedRestore<bool> assigning(FAssigning);
    FAssigning = true;
    FHotGroup = nullptr;
    // The store has to come before the groups, because SetStore clears the groups when the store
    // changes and would throw away what SetGroups had just copied.
    SetStore(src->Store());
    SetGroups(src->Groups());
    SetSmallImages(src->SmallImages());
    SetLargeImages(src->LargeImages());
  }
  LayoutChanged();
}

// --- Properties.

void TdxSideBar::SetCanSelected(bool Value) {
  if (Value == FCanSelected) return;
  // The selection is cleared while the flag is still on, since SetSelectedItem does nothing once
  // FCanSelected is false.
  if (FSelectedItem) SetSelectedItem(nullptr);
  FCanSelected = Value;
}

void TdxSideBar::SetGroupHeightOffSet(Integer Value) {
  // Values outside 0 to 9 are ignored, not clamped: setting 12 while the offset is 3 leaves it at
  // 3.
  if (Value < 0 || Value > 9) return;
  FGroupHeightOffSet = Value;
  LayoutChanged();
}

void TdxSideBar::SetGroupPopupMenu(TPopupMenu* Value) {
  FGroupPopupMenu = Value;
  // FreeNotification makes the menu report its own destruction, upon which Notification clears the
  // pointer.
  if (Value) Value->FreeNotification(this);
}

void TdxSideBar::SetItemPopupMenu(TPopupMenu* Value) {
  FItemPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TdxSideBar::SetGroups(TdxSideGroups* Value) {
  FGroups->Assign(Value);
  SetActiveGroupIndex(0);
  LayoutChanged();
}

// Shared by both image properties; Field is a reference, so the right member is replaced. A list
// that is already being destroyed is not asked to unregister the link. Notification comes through
// here with null when a list goes away.
void TdxSideBar::setImages(TCustomImageList*& Field, TChangeLink* Link, TCustomImageList* Value) {
  if (Field && !Field->ComponentState().Contains(csDestroying)) Field->UnRegisterChanges(Link);
  Field = Value;
  if (Value) {
    Value->RegisterChanges(Link);
    Value->FreeNotification(this);
  }
  LayoutChanged();
}

void TdxSideBar::SetLargeImages(TCustomImageList* Value) { setImages(FLargeImages, FLargeChangeLink.get(), Value); }
void TdxSideBar::SetSmallImages(TCustomImageList* Value) { setImages(FSmallImages, FSmallChangeLink.get(), Value); }

void TdxSideBar::SetPaintStyle(TdxsbPaintStyle Value) {
  if (Value == FPaintStyle) return;
  FPaintStyle = Value;
  // The old painter is dropped here, and the next call to Painter builds the one for the new
  // style.
  FPainter.reset();
  if (BorderStyle() != bsNone) SetBorderStyle(bsNone);
  else if (HandleAllocated()) LayoutChanged();
}

void TdxSideBar::SetScrollDelay(Integer Value) {
  if (Value > 0) FScrollDelay = Value;
}

void TdxSideBar::SetShowGroups(bool Value) {
  FShowGroups = Value;
  LayoutChanged();
}

void TdxSideBar::SetSpaceHeight(Integer Value) {
  // The smallest accepted height is 5; anything lower leaves the old value in place.
  if (Value <= 4) return;
  FSpaceHeight = Value;
  RepaintItems(true);
}

void TdxSideBar::SetTransparentImages(bool Value) {
  if (Value == FTransparentImages) return;
  FTransparentImages = Value;
  LayoutChanged();
}

// Changing the store empties the side bar, except while loading, when the groups streamed in from
// the form must survive. The group pointers are reset right after the clearing, before
// LayoutChanged can use them. A store that is itself being destroyed is not asked to detach.
void TdxSideBar::SetStore(TdxSideBarStore* Value) {
  if (Value == FStore) return;
  if (!isLoading(this)) FGroups->Clear();
  FActiveGroup = nullptr;
  FHotGroup = nullptr;
  if (!FBeingDestroyed) LayoutChanged();
  if (FStore && !FStore->ComponentState().Contains(csDestroying)) FStore->DetachBar(this);
  FStore = Value;
  if (Value) {
    Value->AttachBar(this);
    Value->FreeNotification(this);
  }
}

// The side bar's own list wins; the store's list is used only when none is set here.
TCustomImageList* TdxSideBar::GetLargeImages() const {
  return FLargeImages ? FLargeImages : (FStore ? FStore->LargeImages() : nullptr);
}

TCustomImageList* TdxSideBar::GetSmallImages() const {
  return FSmallImages ? FSmallImages : (FStore ? FStore->SmallImages() : nullptr);
}

// --- Groups.

Integer TdxSideBar::VisibleGroupCount() const {
  Integer n = 0;
  for (Integer i = 0; i < FGroups->Count(); ++i)
    if (FGroups->Items(i)->Visible()) ++n;
  return n;
}

// Index counts visible groups only. The decrement sits behind the Visible test, so hidden groups
// do not use it up: with groups visible, hidden, visible, index 1 gives the third group. A
// negative or too large index gives null.
TdxSideGroup* TdxSideBar::VisibleGroups(Integer Index) const {
  for (Integer i = 0; i < FGroups->Count(); ++i) {
    TdxSideGroup* g = FGroups->Items(i);
    if (g->Visible() && Index-- == 0) return g;
  }
  return nullptr;
}

// The inverse of VisibleGroups: the position among the visible groups, or -1 for a hidden or
// unknown group. With groups visible, hidden, visible, the third group has index 1.
Integer TdxSideBar::GetVisibleGroupIndex(TdxSideGroup* Group) const {
  Integer n = 0;
  for (Integer i = 0; i < FGroups->Count(); ++i) {
    TdxSideGroup* g = FGroups->Items(i);
    if (g == Group) return g->Visible() ? n : -1;
    if (g->Visible()) ++n;
  }
  return -1;
}

// Drops each pointer the side bar holds to the item before OnDeleteItem runs. The result tells
// whether the item was selected, and is taken first because removeDeletedReferences clears
// FSelectedItem without raising OnChangeSelectedItem; SelectedItemDeleted raises that event.
bool TdxSideBar::ItemDeleting(TdxSideBarItem* Item) {
  if (IsEditing()) EndEdit(false);
  const bool wasSelected = FSelectedItem == Item;
  if (FFocusedItem == Item) FFocusedItem = nullptr;
  removeDeletedReferences(Item);
  if (FOnDeleteItem) FOnDeleteItem(this, Item);
  return wasSelected;
}

void TdxSideBar::SelectedItemDeleted() {
  FSelectedItem = nullptr;
  if (FOnChangeSelectedItem) FOnChangeSelectedItem(this);
}

// The group is only compared by address here. An edit in progress is cancelled, whichever group or
// item it belongs to.
void TdxSideBar::GroupDeleting(const TdxSideGroup* Group) {
  if (FHotGroup == Group) FHotGroup = nullptr;
  if (FPrevActiveGroup == Group) FPrevActiveGroup = nullptr;
  if (IsEditing()) EndEdit(false);
}

void TdxSideBar::GroupDeleted(const TdxSideGroup* Group) {
  if (FActiveGroup == Group) {
    FActiveGroup = nullptr;
    SetActiveGroup(nullptr);
  }
  // The index counts visible groups, so it is worked out again from the pointer. If the active
  // group was at 2 and the group at 0 goes, it is now at 1.
  if (FActiveGroup) FActiveGroupIndex = GetVisibleGroupIndex(FActiveGroup);
  LayoutChanged();
}

void TdxSideBar::GroupCaptionChanged(TdxSideGroup* Group) {
  if (FOnChangeGroupCaption) FOnChangeGroupCaption(Group, Group);
  InvalidateGroup(Group);
}

void TdxSideBar::SetActiveGroup(TdxSideGroup* Group) {
  // Outside the designer, the action links of the stored items are brought up to date on each
  // call, even when the active group turns out not to change.
  if (FStore && !isDesigning(this))
    for (Integer i = 0; i < FStore->Count(); ++i)
      if (TdxStoredSideItem* item = FStore->Items(i); item->ActionLink()) item->ActionLink()->Update();
  // A hidden or dying group cannot be active. It is treated as null, which makes the search below
  // pick the first visible group instead.
  if (Group && (!Group->Visible() || Group->BeingDestroyed())) Group = nullptr;
  if (Group == FActiveGroup && !(FActiveGroup && !FActiveGroup->Visible() && !FBeingDestroyed)) return;
  // Focus, pressed state and drop mark refer to items of the old group, so they are cleared while
  // that group is still the active one.
  SetFocusedItem(nullptr, false);
  FFocusedItemPressed = false;
  SetDropTarget(nullptr, dxsbDropNone);
  FPrevActiveGroup = FActiveGroup;
  FActiveGroup = Group;
  if (!FActiveGroup) {
    for (Integer i = 0; i < FGroups->Count(); ++i) {
      TdxSideGroup* g = FGroups->Items(i);
      if (g->Visible() && !g->BeingDestroyed()) {
        FActiveGroup = g;
        break;
      }
    }
  }
  if (FActiveGroup) {
    // SetActiveGroupIndex calls back into SetActiveGroup with the same group. FActiveGroup is
    // already set at this point, so that inner call returns early and the two do not recurse
    // further.
    SetActiveGroupIndex(GetVisibleGroupIndex(FActiveGroup));
    FActiveGroup->ResetFirstShownItem();
  } else {
    SetActiveGroupIndex(-1);
  }
  if (FOnChangeActiveGroup) FOnChangeActiveGroup(this);
  LayoutChanged();
}

// Stores the index and activates the matching visible group. An index out of range becomes 0 if
// there are visible groups: with three of them, 5 gives 0. Passing the current index still goes on
// to the activation, which is how a side bar without an active group gets one. While loading, only
// the index is kept.
void TdxSideBar::SetActiveGroupIndex(Integer Value) {
  const Integer visible = VisibleGroupCount();
  if (Value != FActiveGroupIndex) {
    FActiveGroupIndex = Value;
    if ((Value < 0 || Value >= visible) && visible > 0) FActiveGroupIndex = 0;
  }
  if (visible > 0 && FActiveGroupIndex >= 0 && FActiveGroupIndex < visible && !isLoading(this))
    SetActiveGroup(VisibleGroups(FActiveGroupIndex));
}

// --- Repainting.

void TdxSideBar::LayoutChanged() {
  if (!HandleAllocated() || FBeingDestroyed) return;
  ViewInfo()->Calculate();
  Invalidate();
}

// The narrower counterpart of LayoutChanged: only the items area is invalidated, and the layout is
// recalculated only on request.
void TdxSideBar::RepaintItems(bool Recalculate) {
  if (!HandleAllocated() || FBeingDestroyed) return;
  if (Recalculate) ViewInfo()->Calculate();
  Painter()->InvalidateItemsArea();
}

void TdxSideBar::InvalidateGroup(TdxSideGroup* Group) {
  if (HandleAllocated()) Painter()->InvalidateGroup(Group);
}

void TdxSideBar::InvalidateItem(TdxSideBarItem* Item) {
  if (HandleAllocated()) Painter()->InvalidateItemFrame(Item);
}

void TdxSideBar::InvalidateScrollButtons() {
  if (HandleAllocated()) Painter()->InvalidateScrollButtons();
}

TdxSideGroup* TdxSideBar::GetGroupAt(const TPoint& P) { return ViewInfo()->GetGroupAt(P); }
TdxSideBarItem* TdxSideBar::GetItemAt(Integer X, Integer Y) { return ViewInfo()->GetItemAt(TPoint{X, Y}); }

void TdxSideBar::Paint() {
  if (!FAssigning) Painter()->Paint();
}

void TdxSideBar::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TCustomPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
  // FPainter is tested directly because the constructor already calls this method, long before a
  // painter is needed.
  if (FPainter) FPainter->LayoutInfo->LayoutValid = false;
}

// --- Editing.

void TdxSideBar::EndEdit(bool Accept) {
  if (!FEditControl && !FEditGroup && !FEditItem) return;
  if (Accept && FEditControl) {
    const std::string text = FEditControl->Text();
    if (!text.empty()) {
      if (FEditGroup) FEditGroup->SetCaption(text);
      else if (FEditItem) FEditItem->SetCaption(text);
    }
  }
  if (FOnAfterEdit) FOnAfterEdit(this);
  if (FEditControl) FEditControl->Free();
  FEditControl = nullptr;
  FEditGroup = nullptr;
  FEditItem = nullptr;
  LayoutChanged();
}

// --- Focus, selection, hot group, drop target.

void TdxSideBar::SetFocusedItem(TdxSideBarItem* Item, bool Pressed) {
  if (Item == FFocusedItem && Pressed == FFocusedItemPressed) return;
  if (FFocusedItem && FFocusedItem != Item && FFocusedItem != FSelectedItem) InvalidateItem(FFocusedItem);
  const bool changedItem = Item != FFocusedItem;
  if (ShowHint() && changedItem) ShowItemHint(false);
  FFocusedItem = Item;
  if (changedItem && FOnChangeFocusedItem) FOnChangeFocusedItem(this);
  if (ShowHint() && !Pressed && changedItem) ShowItemHint(true);
  FFocusedItemPressed = Pressed;
  if (FFocusedItem && FFocusedItem != FSelectedItem && FFocusedItem->Enabled()) InvalidateItem(FFocusedItem);
}

// Does nothing, not even clearing, while CanSelected is off. The event is raised only when the
// item really changes, and an item without a collection is not repainted.
void TdxSideBar::SetSelectedItem(TdxSideBarItem* Item) {
  if (!FCanSelected) return;
  if (FSelectedItem && FSelectedItem != Item) InvalidateItem(FSelectedItem);
  const bool changedItem = Item != FSelectedItem;
  FSelectedItem = Item;
  if (changedItem && FOnChangeSelectedItem) FOnChangeSelectedItem(this);
  if (Item && Item->Collection() && Item->Enabled()) InvalidateItem(Item);
}

void TdxSideBar::SetHotGroup(TdxSideGroup* Group, bool Pressed) {
  if (Group == FHotGroup && Pressed == FHotGroupPressed) return;
  TdxSideGroup* old = FHotGroup;
  const bool oldChanged = Group != old || Pressed != FHotGroupPressed;
  // The state is recorded even without a window or with a painter that does not highlight groups,
  // since MouseUp relies on FHotGroup; only the repainting is skipped.
  FHotGroup = Group;
  FHotGroupPressed = Pressed;
  if (!HandleAllocated() || !Painter()->HotTrackGroups()) return;
  if (old && oldChanged) InvalidateGroup(old);
  if (Group && Group != old) InvalidateGroup(Group);
}

void TdxSideBar::SetDropTarget(TdxSideBarItem* Item, Integer Position) {
  if (Item == FDropTargetItem && Position == FDropPosition) return;
  if (HandleAllocated()) {
    TdxSideBarViewInfo* vi = ViewInfo();
    // Invalidates the area of one drop mark. When the item has no place in the layout, an 8 pixel
    // strip at the top of the items area is used. Either is widened by a pixel above and below: an
    // items area starting at 40 gives 39 to 49.
    auto invalidateMark = [&](TdxSideBarItem* item, Integer position) {
      if (position == dxsbDropNone && !item) return;
      TRect r;
      if (TdxSideItemViewInfo* info = vi->FindItemViewInfo(item)) {
        info->GetDropMarkRect(position, r);
      } else {
        r = vi->ItemsRect;
        r.bottom = r.top + 8;
      }
      r.top -= 1;
      r.bottom += 1;
      RECT rr = r;
      InvalidateRect(Handle(), &rr, TRUE);
    };
    // The old mark is invalidated from the fields before they are overwritten, the new one from
    // the arguments.
    if (FDropPosition != dxsbDropNone) invalidateMark(FDropTargetItem, FDropPosition);
    if (Position != dxsbDropNone) invalidateMark(Item, Position);
  }
  FDropTargetItem = Item;
  FDropPosition = Position;
}

void TdxSideBar::removeDeletedReferences(TdxSideBarItem* Item) {
  if (FClickItem == Item) FClickItem = nullptr;
  if (FDropTargetItem == Item) {
    FDropTargetItem = nullptr;
    FDropPosition = dxsbDropNone;
  }
  if (FEditItem == Item) FEditItem = nullptr;
  if (FFocusedItem == Item) FFocusedItem = nullptr;
  if (FSelectedItem == Item) FSelectedItem = nullptr;
}

void TdxSideBar::RemoveItemsBoundTo(TdxStoredSideItem* StoredItem) {
  for (Integer g = 0; g < FGroups->Count(); ++g) {
    TdxSideBarItems* items = FGroups->Items(g)->Items();
    // Runs backwards because a freed item leaves its collection and the ones after it move down.
    for (Integer i = items->Count() - 1; i >= 0; --i)
      if (items->Items(i)->StoredItem() == StoredItem) items->Items(i)->Free();
  }
}

// --- Hints.

void TdxSideBar::stopHintTimer() {
  if (FHintTimer && HandleAllocated()) KillTimer(Handle(), HintTimerId);
  FHintTimer = false;
}

// KillTimer needs the handle, but the flag is cleared in any case, so it cannot stay set after the
// window has gone.
void TdxSideBar::stopScrollTimer() {
  if (FScrollTimer && HandleAllocated()) KillTimer(Handle(), ScrollTimerId);
  FScrollTimer = false;
}

// Hides the current hint and, if wanted, shows the focused item's hint. No hint appears during a
// side bar drag, for an item with an empty hint, or for one that has no place in the layout.
void TdxSideBar::ShowItemHint(bool Show) {
  FHintShown = false;
  const bool wanted = Show && FFocusedItem && !FFocusedItem->Hint().empty();
  if (FHintWindow && IsWindowVisible(FHintWindow->Handle())) ShowWindow(FHintWindow->Handle(), SW_HIDE);
  if (wanted && !CurrentSideBarDrag() && HandleAllocated()) {
    TdxSideItemViewInfo* info = ViewInfo()->FindItemViewInfo(FFocusedItem);
    if (!info) {
      stopHintTimer();
      return;
    }
    // The hint goes below the caption, or below the image if the item is partly hidden.
    const TRect anchor = info->IsPartlyHidden() ? info->ImageArea : info->CaptionArea;
    const TPoint origin = ClientToScreen(TPoint{0, 0});
    const std::string text = GetShortHint(FFocusedItem->Hint());
    if (!FHintWindow) FHintWindow = new THintWindow(this);
    // The text may be as wide as the side bar less a margin on both sides: 136 pixels for a width
    // of 150 and a space height of 7.
    TRect r = FHintWindow->CalcHintRect(Width() - 2 * FSpaceHeight, text, nullptr);
    const Integer w = r.right - r.left, h = r.bottom - r.top;
    const bool smallIcons = FActiveGroup && FActiveGroup->IconType() == dxsgSmallIcon;
    // With small icons the hint starts at the left margin; otherwise it is centred. A hint 100
    // wide in a side bar 150 wide starts 25 pixels in.
    const Integer x = origin.x + (smallIcons ? FSpaceHeight : (Width() - w) / 2);
    const Integer y = origin.y + anchor.bottom + 2;
    r = TRect{x - 1, y - 1, x + w + 1, y + h + 1};
    stopHintTimer();
    FHintWindow->SetColor(Application->HintColor());
    FHintWindow->ActivateHint(r, text);
    FHintShown = true;
    // The hint stays for three seconds, then WMTimer hides it. Any earlier timer was stopped
    // above, so the time starts afresh.
    SetTimer(Handle(), HintTimerId, 3000, nullptr);
    FHintTimer = true;
  } else {
    stopHintTimer();
  }
}

// --- Items.

void TdxSideBar::DoItemClick(TdxSideBarItem* Item) {
  if (!Item->Enabled()) return;
  TdxStoredSideItem* stored = Item->StoredItem();
  // A click handler on the stored item takes precedence over OnItemClick. This is read before
  // DoClick, so a handler that changes OnClick cannot cause the second event to run as well.
  const bool storedHandles = stored && stored->OnClick();
  if (stored) stored->DoClick(this, Item);
  if (!storedHandles && FOnItemClick) FOnItemClick(this, Item);
}

// --- Mouse.

void TdxSideBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (isDesigning(this)) {
    TCustomPanel::MouseDown(Button, Shift, X, Y);
    return;
  }
  // The popup menu is chosen before the inherited handling: the stored item's own, then
  // ItemPopupMenu, then GroupPopupMenu, which also serves clicks outside the items.
  if (Button == mbRight) {
    TPopupMenu* menu = nullptr;
    if (TdxSideBarItem* item = GetItemAt(X, Y)) {
      if (item->StoredItem()) menu = item->StoredItem()->PopupMenu();
      if (!menu) menu = FItemPopupMenu;
    }
    if (!menu) menu = FGroupPopupMenu;
    SetPopupMenu(menu);
  }
  TCustomPanel::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // A left click during an edit only accepts the edit; it does not also press what lies under the
  // pointer.
  if (IsEditing()) {
    EndEdit(true);
    return;
  }
  const TPoint p{X, Y};
  TdxSideBarViewInfo* vi = ViewInfo();
  if (TdxSideGroup* group = vi->GetGroupAt(p)) {
    // Pressing a group only marks it. MouseUp activates it if the button is released over the same
    // group.
    SetHotGroup(group, true);
    return;
  }
  if (vi->IsOverScrollUp(p)) {
    FScrollUpPressed = true;
    // The first step is taken right here, and the timer repeats it every FScrollDelay milliseconds
    // while the button stays down.
    SetTimer(Handle(), ScrollTimerId, FScrollDelay, nullptr);
    FScrollTimer = true;
    InvalidateScrollButtons();
    if (FActiveGroup) FActiveGroup->SetFirstShownItem(FActiveGroup->FirstShownItem() - 1);
    return;
  }
  if (vi->IsOverScrollDown(p)) {
    FScrollDownPressed = true;
    SetTimer(Handle(), ScrollTimerId, FScrollDelay, nullptr);
    FScrollTimer = true;
    InvalidateScrollButtons();
    if (FActiveGroup) FActiveGroup->SetFirstShownItem(FActiveGroup->FirstShownItem() + 1);
    return;
  }
  if (TdxSideBarItem* item = vi->GetItemAt(p)) {
    SetFocusedItem(item, true);
    // MouseUp compares against this item to decide on a click, and MouseMove measures from
    // FMouseDownPos to decide on a drag.
    FClickItem = FFocusedItem;
    if (FCanSelected) SetSelectedItem(item);
    FItemMouseDown = true;
    FMouseDownPos = p;
  }
}

void TdxSideBar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomPanel::MouseUp(Button, Shift, X, Y);
  if (isDesigning(this)) return;
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  if (Button != mbLeft || FEditGroup) return;
  const TPoint p{X, Y};
  if (FHotGroup) {
    TdxSideGroup* hot = FHotGroup;
    SetHotGroup(hot, false);
    // Releasing over the pressed group activates it; releasing anywhere else abandons the press.
    if (GetGroupAt(p) == hot) {
      SetActiveGroup(hot);
    } else {
      FHotGroup = nullptr;
      InvalidateGroup(hot);
    }
  }
  if (FScrollUpPressed || FScrollDownPressed) {
    // Only the flags are cleared here. The timer is still running, and its next tick finds no
    // button pressed and stops it.
    FScrollUpPressed = FScrollDownPressed = false;
    InvalidateScrollButtons();
  } else if (!Dragging() && FItemMouseDown) {
    FItemMouseDown = false;
    TdxSideBarItem* item = GetItemAt(X, Y);
    // It is a click only if the button comes up over the item it went down on. A drag has already
    // cleared FItemMouseDown and does not get here.
    if (item && item == FClickItem) {
      FClickItem = nullptr;
      DoItemClick(item);
    }
  }
  FClickItem = nullptr;
}

void TdxSideBar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomPanel::MouseMove(Shift, X, Y);
  if (isDesigning(this)) return;
  const TPoint p{X, Y};
  TdxSideGroup* group = GetGroupAt(p);
  // While the left button is down, FHotGroup stays on the pressed group. Leaving it only removes
  // the pressed look, and coming back restores it, so MouseUp can still tell where the press
  // began.
  if (Shift.Contains(ssLeft)) {
    if (group != FHotGroup) {
      if (FHotGroupPressed) {
        FHotGroupPressed = false;
        InvalidateGroup(FHotGroup);
      }
    } else if (group) {
      SetHotGroup(group, true);
    }
  } else {
    SetHotGroup(group, false);
  }
  TdxSideBarItem* previousFocused = FFocusedItem;
  TdxSideBarItem* item = GetItemAt(X, Y);
  // A pressed item keeps the focus until the button is released or a drag starts.
  if (!FItemMouseDown) SetFocusedItem(item, false);
  if (!isDesigning(this) && FDragMode == dmAutomatic && FShowGroups) {
    const bool leftItems = !item && previousFocused;
    // The pointer has to move more than 5 pixels in one direction: pressed at (10, 10), a move to
    // (15, 10) does nothing, while (16, 10) starts the drag. Leaving the items starts it at once.
    const bool moved = item && (std::abs(X - FMouseDownPos.x) > 5 || std::abs(Y - FMouseDownPos.y) > 5);
    if (FItemMouseDown && (leftItems || moved)) {
      if (!FFocusedItem) FFocusedItem = previousFocused;
      // The inherited drag mode is automatic only for the drag itself; the next move that starts
      // none puts it back to manual. FItemMouseDown is cleared first so that the release does not
      // count as a click.
      TControl::SetDragMode(dmAutomatic);
      FItemMouseDown = false;
      BeginDrag(true);
    } else {
      TControl::SetDragMode(dmManual);
    }
  }
}

// --- Messages.

// While an item's hint shows, keys, clicks, commands and activation take it away first.
void TdxSideBar::WndProc(TMessage& Message) {
  const UINT msg = Message.Msg;
  // WM_MOUSEMOVE lies just below WM_LBUTTONDOWN and is left out on purpose of the range, so moving
  // within the side bar does not hide the hint.
  if (FHintShown && ((msg >= WM_KEYDOWN && msg <= WM_SYSDEADCHAR) || msg == CM_ACTIVATE || msg == CM_DEACTIVATE ||
                     msg == CM_APPKEYDOWN || msg == CM_APPSYSCOMMAND || msg == WM_COMMAND ||
                     (msg >= WM_LBUTTONDOWN && msg <= WM_MOUSEWHEEL) || msg == WM_NCMOUSEMOVE))
    ShowItemHint(false);
  TCustomPanel::WndProc(Message);
}

// The side bar paints every pixel itself while a group is active.
void TdxSideBar::WMEraseBkgnd(TMessage& Message) {
  if (FActiveGroup) Message.Result = 1;
  else INHERITED_MESSAGE(Message);
}

void TdxSideBar::WMSetCursor(TMessage& Message) {
  // The group cursor applies only inside the client area. A result of 1 tells Windows the cursor
  // is set and ends the processing.
  if (FHotGroup && LOWORD(Message.LParam) == HTCLIENT) {
    ::SetCursor(Screen->Cursors(crdxSideBarGroupCursor));
    Message.Result = 1;
    return;
  }
  INHERITED_MESSAGE(Message);
}

// A new size only makes the layout stale; the next paint lays out again.
void TdxSideBar::WMSize(TMessage& Message) {
  if (FPainter) FPainter->LayoutInfo->LayoutValid = false;
  INHERITED_MESSAGE(Message);
}

void TdxSideBar::CMMouseLeave(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  if (Message.LParam != 0) return;  // a child's leave
  // During a drag only the drop mark goes and the focused item stays; otherwise the focus is
  // cleared, and the hint with it.
  if (CurrentSideBarDrag()) SetDropTarget(nullptr, dxsbDropNone);
  else SetFocusedItem(nullptr, false);
  if (FHotGroup) {
    TdxSideGroup* hot = FHotGroup;
    FHotGroup = nullptr;
    FHotGroupPressed = false;
    InvalidateGroup(hot);
  }
}

void TdxSideBar::WMTimer(TMessage& Message) {
  if (Message.WParam == HintTimerId) {
    ShowItemHint(false);
    stopHintTimer();
    return;
  }
  if (Message.WParam != ScrollTimerId) return;
  TdxSideBarViewInfo* vi = ViewInfo();
  // Scrolling stops at the end of the list: once the button for a direction is no longer visible,
  // its flag is dropped, and with neither flag left the timer ends.
  FScrollUpPressed = FScrollUpPressed && vi->IsScrollUpVisible();
  FScrollDownPressed = FScrollDownPressed && vi->IsScrollDownVisible();
  if (FScrollUpPressed || FScrollDownPressed) {
    // Scrolling moves the items, so a drop target found before this step no longer matches what is
    // under the pointer.
    FDropTargetItem = nullptr;
    FDropPosition = dxsbDropNone;
    if (FActiveGroup) {
      if (FScrollUpPressed) FActiveGroup->SetFirstShownItem(FActiveGroup->FirstShownItem() - 1);
      if (FScrollDownPressed) FActiveGroup->SetFirstShownItem(FActiveGroup->FirstShownItem() + 1);
    }
  } else {
    stopScrollTimer();
  }
}


void TdxSideBar::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomPanel::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FGroupPopupMenu) FGroupPopupMenu = nullptr;
  if (AComponent == FItemPopupMenu) FItemPopupMenu = nullptr;
  // The setters are used instead of clearing the fields, since they do more: SetStore also empties
  // the groups, and both image setters lay out again.
  if (AComponent == FStore) SetStore(nullptr);
  if (AComponent == FLargeImages) SetLargeImages(nullptr);
  if (AComponent == FSmallImages) SetSmallImages(nullptr);
  if (AComponent == FHintWindow) FHintWindow = nullptr;
  // When a stored item is removed, the side bar items bound to it are freed too, so none is left
  // pointing at it.
  if (auto* stored = dynamic_cast<TdxStoredSideItem*>(AComponent); stored && !FBeingDestroyed && FGroups)
    RemoveItemsBoundTo(stored);
}
