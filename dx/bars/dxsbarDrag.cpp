// The side bar's item drag and drop, and its registry storage.
#include <memory>

#include "dx/bars/dxsbar.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Carries an item drag through its life, stores the bar's groups in the registry and loads its
// cursors. DoStartDrag creates a drag object, which publishes itself in currentDrag and installs a
// keyboard hook. DragOver then reads currentDrag to choose the drop target, and DoEndDrag takes
// ownership of the object, has the target bar place the item through dropItem, and destroys it.
// Saving rewrites the whole key tree, while loading reads the whole tree into plain structures
// before it touches the groups. Initialize and Finalize share the table of loaded cursor handles.
TdxSideBarDragObject* currentDrag = nullptr;
// Lives as long as the drag object. There is one slot for the hook, which is why DoStartDrag makes
// no drag object while another is current.
HHOOK dragHook = nullptr;

// The high bit is the key's state at this moment, not its state when the current message was
// queued. The low bit is masked off.
bool ctrlHeld() { return (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0; }

// Each Ctrl key event becomes a mouse move of the window that holds the capture, so the
// drag cursor follows the key at once.
LRESULT CALLBACK dxSideBarDragKeyboardHook(int Code, WPARAM WParam, LPARAM LParam) {
  // A negative code must go straight on to the next hook. Presses and releases both pass this
  // test, so the cursor changes back on release too.
  if (Code >= 0 && WParam == VK_CONTROL) {
    if (HWND capture = GetCapture()) {
      POINT p;
      GetCursorPos(&p);
      // WM_MOUSEMOVE carries client coordinates, while GetCursorPos answers in screen coordinates.
      ScreenToClient(capture, &p);
      // The message is sent, not posted, so the move has been handled by the time the hook
      // returns.
      SendMessageA(capture, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    }
  }
  return CallNextHookEx(dragHook, Code, WParam, LParam);
}

}  // namespace

// Null when no drag is running. The painter uses it to tell a scroll caused by dragging from a
// pressed scroll button.
TdxSideBarDragObject* CurrentSideBarDrag() { return currentDrag; }

RTL_BEGIN_CLASS(TtmpDragObject)
RTL_END_CLASS

TCursor TtmpDragObject::GetDragCursor(bool Accepted, Integer X, Integer Y) {
  // A refusal comes first: holding Ctrl doesn't turn a forbidden drop into a copy.
  if (!Accepted) return crNoDrop;
  if (ctrlHeld()) return crdxSideBarDragCopyCursor;
  // Without a source item there is nothing to move. Over a side bar such a drop adds a new item,
  // so it shows the copy cursor even without Ctrl.
  if (currentDrag && !currentDrag->SourceItem) {
    POINT p{X, Y};
    if (dynamic_cast<TdxSideBar*>(FindDragTarget(TPoint{p.x, p.y}, false))) return crdxSideBarDragCopyCursor;
  }
  return crdxSideBarDragCursor;
}

RTL_BEGIN_CLASS(TdxSideBarDragObject)
RTL_END_CLASS

TdxSideBarDragObject::TdxSideBarDragObject(TdxSideBar* ASideBar, TdxSideBarItem* ASourceItem,
                                           TdxStoredSideItem* AStoredItem)
    : DraggedStoredItem(AStoredItem), SourceItem(ASourceItem), ControlDragObject(std::make_unique<TtmpDragObject>(ASideBar)) {
  // The hook covers this thread alone and its procedure belongs to this process, so the module
  // handle stays null.
  dragHook = SetWindowsHookExA(WH_KEYBOARD, dxSideBarDragKeyboardHook, nullptr, GetCurrentThreadId());
  currentDrag = this;
}

TdxSideBarDragObject::~TdxSideBarDragObject() {
  if (dragHook) UnhookWindowsHookEx(dragHook);
  dragHook = nullptr;
  // The pointer is cleared only if it still names this object, so another current drag is left
  // alone.
  if (currentDrag == this) currentDrag = nullptr;
}

void TdxSideBar::DoStartDrag(TDragObject*& DragObject) {
  TCustomPanel::DoStartDrag(DragObject);
  // The inherited call comes first and may supply a drag object of its own, which then wins. A
  // drag also needs a focused item to carry.
  if (DragObject || !FFocusedItem || currentDrag) return;
  // No smart pointer holds the object here. The constructor stores it in currentDrag, and
  // DoEndDrag deletes it from there.
  auto* drag = new TdxSideBarDragObject(this, FFocusedItem, FFocusedItem->StoredItem());
  // The caller gets the inner object, which belongs to drag and dies with it.
  DragObject = drag->ControlDragObject.get();
}

void TdxSideBar::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  // The decision sits in a lambda so that each early return still reaches the OnDragOver handler
  // below.
  [&] {
    if (!currentDrag || !FActiveGroup) {
      // With no active group the drop is accepted, because dropItem adds a group first. With an
      // active group but no current drag it is refused.
      Accept = !FActiveGroup;
      return;
    }
    Accept = false;
    const TPoint p{X, Y};
    TdxSideBarViewInfo* vi = ViewInfo();
    // Hovering over a header opens its group. The drop stays refused for this move, and the next
    // move is judged against the new group.
    if (TdxSideGroup* group = vi->GetGroupAt(p)) {
      SetActiveGroup(group);
      return;
    }
    // Setting a running timer again restarts its delay, so a steadily moving mouse would keep
    // putting off the tick. The flag prevents that.
    if (!FScrollTimer) {
      SetTimer(Handle(), ScrollTimerId, FScrollDelay, nullptr);
      FScrollTimer = true;
    }
    FScrollUpPressed = FScrollDownPressed = false;
    const TRect& items = vi->ItemsRect;
    // The zone runs from the top edge to the lower end of the scroll button, across the full
    // width. With items.top 40 and FSpaceHeight 7, Y from 41 to 62 scrolls up.
    if (vi->IsScrollUpVisible() && Y > items.top && Y < items.top + FSpaceHeight + 16) {
      FScrollUpPressed = true;
      SetFocusedItem(nullptr, false);
      return;
    }
    // The mirror zone at the bottom: with items.bottom 300 and FSpaceHeight 7, Y from 278 to 299
    // scrolls down.
    if (vi->IsScrollDownVisible() && Y > items.bottom - FSpaceHeight - 16 && Y < items.bottom) {
      FScrollDownPressed = true;
      SetFocusedItem(nullptr, false);
      return;
    }
    SetFocusedItem(vi->GetItemAt(p), false);
    Integer position = dxsbDropNone;
    TdxSideItemViewInfo* info = vi->GetDropPosition(p, position);
    SetDropTarget(info ? info->ViewedItem : nullptr, position);
    // No position and no item means the point is outside the items area, which is refused. No
    // position with an item means the mouse is on that item, and a position without an item means
    // the group is empty; both are accepted.
    Accept = !(position == dxsbDropNone && !info);
  }();
  // The handler runs last, so it can overrule the answer found above.
  if (OnDragOver()) OnDragOver()(this, Source, X, Y, State, Accept);
}

void TdxSideBar::DoEndDrag(TObject* Target, Integer X, Integer Y) {
  if (TdxSideBarDragObject* drag = currentDrag) {
    // Ownership is taken here, so the drag object is gone, the hook removed and currentDrag null
    // before the inherited call below.
    std::unique_ptr<TdxSideBarDragObject> owned(drag);
    // The target can be a different side bar. dropItem then uses that bar's drop position, while
    // the lines below reset the bar the drag started from.
    if (auto* target = dynamic_cast<TdxSideBar*>(Target)) target->dropItem(drag);
    FDropPosition = dxsbDropNone;
    FDropTargetItem = nullptr;
    FScrollUpPressed = FScrollDownPressed = false;
    if (!Target) LayoutChanged();
  }
  TCustomPanel::DoEndDrag(Target, X, Y);
}

// Places the dragged item in the active group. Index -1 means nothing is to be done, and result
// stays null in that case.
void TdxSideBar::dropItem(TdxSideBarDragObject* Drag) {
  if (!FActiveGroup) FGroups->Add();
  if (!FActiveGroup) return;
  TdxSideBarItems* items = FActiveGroup->Items();
  TdxSideBarItem* source = Drag->SourceItem;
  const bool copy = ctrlHeld();
  // An empty group takes the item at 0. Otherwise the index comes from the drop target, which must
  // still be in the current layout.
  Integer index = items->Count() == 0 ? 0 : -1;
  TdxSideItemViewInfo* targetInfo = ViewInfo()->FindItemViewInfo(FDropTargetItem);
  if (targetInfo) index = FDropTargetItem->Index();
  TdxSideBarItem* result = nullptr;
  if (index >= 0) {
    const bool sameGroup = source && source->OwnerGroup() == FActiveGroup;
    if (!copy && sameGroup) {
      // A move within the group lands where the mark shows: before or after the target.
      const Integer from = source->Index();
      Integer to = index + (FDropPosition == dxsbDropAfter ? 1 : 0);
      // Taking the source out shifts the later items up by one. In A B C D, dropping A after C
      // gives to = 3, then 2, and the order B C A D. Dropping D before B keeps to = 1 and gives A
      // D B C.
      if (from < to) --to;
      if (to == from) {
        index = -1;
      } else {
        result = source;
        source->SetIndex(to);
      }
    } else {
      result = items->Add();
      if (FDropPosition == dxsbDropAfter) ++index;
      if (source) result->Assign(source);
      else result->SetStoredItem(Drag->DraggedStoredItem);
      // Add has already raised the count, so Count - 1 is the last valid index. Dropping after the
      // last of three items gives index 3 with a count of 4, and the new item stays last.
      result->SetIndex(std::min(index, items->Count() - 1));
    }
  }
  FDropTargetItem = nullptr;
  FDropPosition = dxsbDropNone;
  // The handler runs before the source is freed, so it can still read both items.
  if (FOnDragDropItem) FOnDragDropItem(Drag, source, result, ctrlHeld());
  if (result) SetSelectedItem(result);
  // A move between groups is an added item plus a freed source. A copy keeps the source, and so
  // does a move within the group, where result is the source itself.
  if (result && result != source && index >= 0 && !copy && source) source->Free();
  FFocusedItem = nullptr;
  LayoutChanged();
}

// =======================================================================================
// Registry storage
// =======================================================================================

namespace {

// Every key is opened from the root, whatever key was open before.
std::string rootPath(const std::string& Path) { return !Path.empty() && Path[0] == '\\' ? Path : "\\" + Path; }

// One item as read, held until the whole layout has been read. StoredItem is a name here and is
// matched to an object later.
struct StoredItemValues {
  std::string Caption, CustomData, Hint, StoredItem;
  bool IsDefault = true;
  Integer LargeImage = -1, SmallImage = -1, Tag = 0;
};

// Opened stays false when the group's key could not be opened. Such a group is still created, but
// empty.
struct StoredGroupValues {
  bool Opened = false;
  std::string Caption;
  TdxSideGroupIconType IconType = dxsgLargeIcon;
  std::vector<std::unique_ptr<StoredItemValues>> Items;  // null where the item key did not open
};

}  // namespace

// Writes GroupCount under Path, then a key per group with a numbered key per item inside it. Path
// must belong to the side bar alone, because every subkey found there is deleted first, whatever
// its name.
void TdxSideBar::SaveToRegistry(const std::string& Path) {
  if (Path.empty()) return;
  const std::string path = rootPath(Path);
  TRegistry reg;
  if (!reg.OpenKey(path, true)) return;
  {
    // The names are copied to a list first, so deleting keys doesn't disturb the enumeration.
    // Without this pass, a layout with fewer groups or items would leave old keys behind.
    auto names = std::make_unique<TStringList>();
    reg.GetKeyNames(names.get());
    for (Integer i = 0; i < names->Count(); ++i) {
      TRegistry sub;
      if (sub.OpenKey(path + "\\" + names->Strings(i), false)) {
        auto subNames = std::make_unique<TStringList>();
        sub.GetKeyNames(subNames.get());
        for (Integer j = 0; j < subNames->Count(); ++j) sub.DeleteKey(subNames->Strings(j));
        sub.CloseKey();
      }
      reg.DeleteKey(names->Strings(i));
    }
  }
  reg.WriteInteger("GroupCount", FGroups->Count());
  reg.CloseKey();
  for (Integer i = 0; i < FGroups->Count(); ++i) {
    TdxSideGroup* group = FGroups->Items(i);
    const std::string groupPath = path + "\\Group" + IntToStr(i);
    if (reg.OpenKey(groupPath, true)) {
      reg.WriteString("Caption", group->Caption());
      reg.WriteInteger("IconType", static_cast<Integer>(group->IconType()));
      reg.WriteInteger("ItemCount", group->ItemCount());
      reg.CloseKey();
    }
    for (Integer j = 0; j < group->ItemCount(); ++j) {
      TdxSideBarItem* item = group->Items()->Items(j);
      if (!reg.OpenKey(groupPath + "\\Item" + IntToStr(j), true)) continue;
      reg.WriteString("Caption", item->Caption());
      reg.WriteString("CustomData", item->CustomData());
      reg.WriteString("Hint", item->Hint());
      reg.WriteBool("IsDefault", item->IsDefault());
      reg.WriteInteger("LargeImage", item->LargeImage());
      reg.WriteInteger("SmallImage", item->SmallImage());
      reg.WriteInteger("Tag", item->Tag());
      // Written only for a linked item. On loading, a missing value reads as an empty name, which
      // means no link.
      if (item->StoredItem()) reg.WriteString("StoredItem", item->StoredItem()->Name());
      reg.CloseKey();
    }
  }
}

void TdxSideBar::LoadFromRegistry(const std::string& Path) {
  if (Path.empty()) return;
  const std::string path = rootPath(Path);
  TRegistry reg;
  if (!reg.OpenKey(path, false)) return;
  // Everything is read before anything changes: a damaged value leaves the groups as they
  // are instead of half replaced.
  std::vector<StoredGroupValues> groups;
  try {
    // A missing count reads as zero, and the bar then keeps its present groups.
    const Integer groupCount = reg.ValueExists("GroupCount") ? reg.ReadInteger("GroupCount") : 0;
    reg.CloseKey();
    if (groupCount <= 0) return;
    for (Integer i = 0; i < groupCount; ++i) {
      StoredGroupValues& g = groups.emplace_back();
      const std::string groupPath = path + "\\Group" + IntToStr(i);
      Integer itemCount = 0;
      if (reg.OpenKey(groupPath, false)) {
        g.Opened = true;
        g.Caption = reg.ValueExists("Caption") ? reg.ReadString("Caption") : "";
        const Integer iconType = reg.ReadInteger("IconType");
        // An unknown number is raised as a registry error, so it takes the same way out as any
        // other damaged value.
        if (iconType != dxsgLargeIcon && iconType != dxsgSmallIcon)
          throw ERegistryException(Format("Invalid data type for '%s'", "IconType"));
        g.IconType = static_cast<TdxSideGroupIconType>(iconType);
        itemCount = reg.ValueExists("ItemCount") ? reg.ReadInteger("ItemCount") : 0;
        reg.CloseKey();
      }
      for (Integer j = 0; j < itemCount; ++j) {
        // The slot is added before the key is opened, so it stays null if opening fails and is
        // skipped when the items are built.
        std::unique_ptr<StoredItemValues>& slot = g.Items.emplace_back();
        if (!reg.OpenKey(groupPath + "\\Item" + IntToStr(j), false)) continue;
        auto v = std::make_unique<StoredItemValues>();
        auto str = [&](const char* name) { return reg.ValueExists(name) ? reg.ReadString(name) : std::string(); };
        v->StoredItem = str("StoredItem");
        v->Caption = str("Caption");
        v->CustomData = str("CustomData");
        v->Hint = str("Hint");
        v->IsDefault = reg.ReadBool("IsDefault");
        v->LargeImage = reg.ReadInteger("LargeImage");
        v->SmallImage = reg.ReadInteger("SmallImage");
        v->Tag = reg.ReadInteger("Tag");
        reg.CloseKey();
        slot = std::move(v);
      }
    }
  } catch (ERegistryException&) {
    return;  // a damaged layout: the side bar keeps the groups it has
  }
  // From here on the old groups are gone, so all registry reading must be finished above this
  // line.
  FGroups->Clear();
  for (StoredGroupValues& g : groups) {
    TdxSideGroup* group = FGroups->Add();
    if (!g.Opened) continue;
    group->SetCaption(g.Caption);
    group->SetIconType(g.IconType);
    for (auto& v : g.Items) {
      if (!v) continue;
      TdxSideBarItem* item = group->Items()->Add();
      if (FStore) {
        TdxStoredSideItem* stored = nullptr;
        // Names match without regard to case and the first match wins. A name that is no longer in
        // the store leaves the item unlinked.
        if (!v->StoredItem.empty())
          for (Integer k = 0; k < FStore->Count() && !stored; ++k)
            if (SameText(FStore->Items(k)->Name(), v->StoredItem)) stored = FStore->Items(k);
        item->SetStoredItem(stored);
      }
      item->SetCaption(v->Caption);
      item->SetCustomData(v->CustomData);
      item->SetHint(v->Hint);
      item->SetIsDefault(v->IsDefault);
      item->SetLargeImage(v->LargeImage);
      item->SetSmallImage(v->SmallImage);
      item->SetTag(v->Tag);
    }
  }
}

// =======================================================================================
// Unit start and end: the side bar's cursors.
// =======================================================================================

namespace dxsbarUnit {

namespace {
constexpr struct {
  TCursor Id;
  const char* Name;
} kSideBarCursors[] = {{crdxSideBarDragCursor, "dxSideBarDragCursor"},
                {crdxSideBarDragCopyCursor, "dxSideBarDragCopyCursor"},
                {crdxSideBarDragDeleteCursor, "dxSideBarDragDeleteCursor"},
                {crdxSideBarGroupCursor, "DXSIDEBARGROUPCURSOR"}};
// One slot per row of kSideBarCursors, in the same order. Initialize indexes it by row, so a new
// row needs a larger array.
HCURSOR loaded[4] = {};
}  // namespace

void Initialize() {
  // Registered before the Screen test, so the class is known even when there is no screen to give
  // cursors to.
  RegisterClasses({TdxStoredSideItem::StaticClass()});
  if (!Screen) return;
  for (size_t i = 0; i < std::size(kSideBarCursors); ++i) {
    // A null module name means the program's executable, so the cursor resources must be linked
    // into it. A cursor that isn't found leaves its slot null and Screen unchanged.
    loaded[i] = LoadCursorA(GetModuleHandleA(nullptr), kSideBarCursors[i].Name);
    if (loaded[i]) Screen->SetCursors(kSideBarCursors[i].Id, loaded[i]);
  }
}

void Finalize() {
  for (HCURSOR& c : loaded) {
    if (c) DestroyCursor(c);
    // Clearing the slot keeps a second call from destroying the same handle again.
    c = nullptr;
  }
}

}  // namespace dxsbarUnit
