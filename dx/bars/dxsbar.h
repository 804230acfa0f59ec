/*
 * Declares a side bar control together with its data, its layout and its drawing. A bar owns its
 * groups and a group owns its items, while stored items sit in a separate store that keeps plain
 * pointers to the bars attached to it. A change in the store reaches those bars through
 * RefreshBars, and a bar then shows its data through a painter, which owns the layout object whose
 * rectangles serve both drawing and hit testing. The painter's Init has to run before ViewInfo is
 * used, because that is where the layout object is made. Much of the model and the layout is
 * linked by plain pointers, so items, groups, stored items and stores report to the bar when they
 * go, and the bar drops its references to them.
 */
#pragma once
// dxsbar: the side bar. A column of group headers; the active group shows its items as large
// icons with the caption below, or small icons with the caption to the right. Items can be
// bound to stored items of an item store (TdxSideBarStore), which then supply their caption,
// hint, images and enabled state. The layout (TdxSideBarViewInfo) and the drawing
// (TdxSideBarPainter) belong to a painter chosen by PaintStyle. The side bar hot-tracks,
// selects, scrolls, shows item hints, moves and copies items by dragging, and can keep its
// groups and items in the registry.
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/ActnList.h"
#include "platform/gui/Controls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Menus.h"

// The model, the layout and the painters point at one another, so these names must be known before
// the first class that uses them as pointers.
class TdxSideBar;
class TdxSideGroup;
class TdxSideBarItem;
class TdxStoredSideItem;
class TdxSideBarStore;
class TdxSideBarPainter;
class TdxSideBarViewInfo;
class TdxSideItemViewInfo;
class TdxSideGroupViewInfo;

RTL_ENUM(TdxSideGroupIconType, dxsgLargeIcon, dxsgSmallIcon)
RTL_ENUM(TdxSideBarFillStyle, bfsNone, bfsHorz, bfsVert)
RTL_ENUM(TdxsbPaintStyle, sbpsStandard, sbpsFlat, sbpsXP, sbpsW2K)

using TdxSideBarItemClickEvent = TEvent<void(TObject* Sender, TdxSideBarItem* Item)>;
using TdxSideBarDeleteItemEvent = TEvent<void(TObject* Sender, TdxSideBarItem* Item)>;
using TdxSideBarChangeGroupCaptionEvent = TEvent<void(TObject* Sender, TdxSideGroup* Group)>;
using TdxSideBarDragDropItemEvent =
    TEvent<void(TObject* Sender, TdxSideBarItem* Source, TdxSideBarItem* Target, bool IsCopy)>;

RTL_EXCEPTION(EdxSideBarError, Exception)

// Drop positions of drag and drop: before, after or on the target item (2: no mark).
constexpr Integer dxsbDropBefore = 0;
constexpr Integer dxsbDropAfter = 1;
// A new bar starts with this position, so nothing is marked until a drag sets a target.
constexpr Integer dxsbDropNone = 2;

// =======================================================================================
// Model
// =======================================================================================

class TdxSideBarItems;

// An item keeps its own caption, hint, images and enabled state next to a pointer to a stored
// item. The getters for these values are not plain field reads, because the answer depends on
// whether the item is bound. Code that needs the value on screen should call the getter and not
// read the field.
class TdxSideBarItem : public TCollectionItem {
  RTL_DECLARE_CLASS(TdxSideBarItem, TCollectionItem)
public:
  explicit TdxSideBarItem(TCollection* Collection);
  ~TdxSideBarItem() override;
  void Assign(TPersistent* Source) override;
  // Goes through Caption() and not FCaption, so a bound item is listed under the caption it shows.
  std::string DisplayName() const override { return Caption(); }

  std::string Caption() const;
  void SetCaption(const std::string& Value);
  const std::string& CustomData() const { return FCustomData; }
  // Stores the text and notifies nobody: custom data is for the application and has no part in the
  // picture, so no repaint follows.
  void SetCustomData(const std::string& Value) { FCustomData = Value; }
  std::string Hint() const;
  void SetHint(const std::string& Value);
  bool Enabled() const;
  void SetEnabled(bool Value);
  // This is the bare flag, which is true in a new item even though it has no stored item yet. It
  // therefore does not tell by itself whether the item is bound; StoredItem must be looked at as
  // well.
  bool IsDefault() const { return FIsDefault; }
  void SetIsDefault(bool Value);
  Integer LargeImage() const;
  void SetLargeImage(Integer Value);
  Integer SmallImage() const;
  void SetSmallImage(Integer Value);
  TdxStoredSideItem* StoredItem() const { return FStoredItem; }
  void SetStoredItem(TdxStoredSideItem* Value);
  Integer Tag() const { return FTag; }
  void SetTag(Integer Value) { FTag = Value; }
  Integer GetIndex() const { return Index(); }
  // Moves the item to another place in its own collection through the inherited SetIndex, which
  // shifts the items in between. It does not move an item to another group.
  void SetItemIndex(Integer Value) { SetIndex(Value); }

  bool IsSelected() const;
  bool IsFocused() const;
  bool IsVisibleInBar() const;
  TdxSideGroup* OwnerGroup() const;
  TdxSideBar* OwnerSideBar() const;

private:
  bool bound() const;
  std::string FCaption;
  bool FIsDefault = true;
  // An image list counts from 0, so -1 means that the item has no image of its own.
  Integer FLargeImage = -1;
  Integer FSmallImage = -1;
  // Not owned. The stored item belongs to another component and can go first, in which case the
  // bar's RemoveItemsBoundTo removes the items that still point at it.
  TdxStoredSideItem* FStoredItem = nullptr;
  std::string FCustomData;
  std::string FHint;
  Integer FTag = 0;
  bool FEnabled = true;
};

// The items of one group, typed so that callers need no casts. The collection knows its group, and
// through the group an item can find its bar.
class TdxSideBarItems : public TCollection {
  RTL_DECLARE_CLASS(TdxSideBarItems, TCollection)
public:
  explicit TdxSideBarItems(TdxSideGroup* AOwnerGroup);
  // The cast is unchecked. It holds only as long as the collection is constructed with
  // TdxSideBarItem, or a class derived from it, as its item class.
  TdxSideBarItem* Add() { return static_cast<TdxSideBarItem*>(TCollection::Add()); }
  TdxSideBarItem* Items(Integer Index) const { return static_cast<TdxSideBarItem*>(TCollection::Items(Index)); }
  TPersistent* GetOwner() override;
  TdxSideGroup* OwnerGroup() const { return FOwnerGroup; }
  TdxSideBar* OwnerSideBar() const;

protected:
  // By the class library's convention a null Item means that the collection as a whole changed,
  // for instance by an insertion or a move; otherwise just that one item did.
  void Update(TCollectionItem* Item) override;

private:
  // A back pointer without ownership: the group holds this collection in a unique_ptr, so the
  // ownership runs the other way.
  TdxSideGroup* FOwnerGroup;
};

// One header of the bar with the items below it. Besides its caption and icon size it keeps its
// own scroll position, FFirstShownItem, so the position belongs to the group and not to the bar.
class TdxSideGroup : public TCollectionItem {
  RTL_DECLARE_CLASS(TdxSideGroup, TCollectionItem)
public:
  explicit TdxSideGroup(TCollection* Collection);
  ~TdxSideGroup() override;
  void Assign(TPersistent* Source) override;
  std::string DisplayName() const override { return FCaption; }

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  TdxSideGroupIconType IconType() const { return FIconType; }
  void SetIconType(TdxSideGroupIconType Value);
  // Hands out the collection while the group keeps ownership, so callers may edit it but must not
  // delete it.
  TdxSideBarItems* Items() const { return FItems.get(); }
  void SetItems(TdxSideBarItems* Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  Integer FirstShownItem() const { return FFirstShownItem; }
  void SetFirstShownItem(Integer Value);
  Integer GetIndex() const { return Index(); }
  void SetGroupIndex(Integer Value) { SetIndex(Value); }

  bool IsActive() const;
  // Tests FItems first, so a group that has no collection at that moment answers 0 and does not
  // fail.
  Integer ItemCount() const { return FItems ? FItems->Count() : 0; }
  TdxSideBar* OwnerSideBar() const;
  // Lets other code tell a group that is going from a living one, since the destruction of its
  // items still calls back into the model.
  bool BeingDestroyed() const { return FBeingDestroyed; }
  // For the bar: a group made active shows from its first item.
  void ResetFirstShownItem() { FFirstShownItem = 0; }

private:
  std::unique_ptr<TdxSideBarItems> FItems;
  Integer FFirstShownItem = 0;
  std::string FCaption;
  TdxSideGroupIconType FIconType = dxsgLargeIcon;
  bool FAssigning = false;
  bool FVisible = true;
  bool FBeingDestroyed = false;
};

// The groups of one bar in header order. Hidden groups stay in here, so an index in this
// collection can differ from a position among the visible headers.
class TdxSideGroups : public TCollection {
  RTL_DECLARE_CLASS(TdxSideGroups, TCollection)
public:
  explicit TdxSideGroups(TdxSideBar* AOwnerSideBar);
  // As with the items, the unchecked cast relies on the collection being constructed with
  // TdxSideGroup as its item class.
  TdxSideGroup* Add() { return static_cast<TdxSideGroup*>(TCollection::Add()); }
  TdxSideGroup* Items(Integer Index) const { return static_cast<TdxSideGroup*>(TCollection::Items(Index)); }
  TPersistent* GetOwner() override;
  TdxSideBar* OwnerSideBar() const { return FOwnerSideBar; }

protected:
  void Update(TCollectionItem* Item) override;

private:
  TdxSideBar* FOwnerSideBar;
};

class TdxSideBarItemActionLink;

// A reusable item of a store; side-bar items bound to it show its values while their
// IsDefault flag is set.
class TdxStoredSideItem : public TComponent {
  RTL_DECLARE_CLASS(TdxStoredSideItem, TComponent)
public:
  explicit TdxStoredSideItem(TComponent* AOwner);
  ~TdxStoredSideItem() override;
  // The class library calls this before the destructors start, while the object is still whole and
  // virtual calls still reach the derived class. Work that needs the complete object belongs here.
  void BeforeDestruction() override;

  TBasicAction* Action() const;
  void SetAction(TBasicAction* Value);
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  // The index of a line in the store's Categories, not an identifier of its own. It is meaningful
  // only together with the store's present list, and the list renumbers it when lines move.
  Integer Category() const { return FCategory; }
  void SetCategory(Integer Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value);
  Integer LargeImage() const { return FLargeImage; }
  void SetLargeImage(Integer Value);
  Integer SmallImage() const { return FSmallImage; }
  void SetSmallImage(Integer Value);
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);
  const TdxSideBarItemClickEvent& OnClick() const { return FOnClick; }
  void SetOnClick(const TdxSideBarItemClickEvent& Value) { FOnClick = Value; }
  TdxSideBarStore* OwnerStore() const { return FOwnerStore; }

  // Membership has two sides, FOwnerStore here and the store's list of items. Both have to change
  // together, or one of them keeps pointing at an object that has left.
  void JoinStore(TdxSideBarStore* Store);
  // One stored item can stand behind many items in several bars, so the caller passes the bar and
  // the item that were clicked, and the OnClick handler can tell them apart.
  void DoClick(TdxSideBar* SideBar, TdxSideBarItem* Item);
  // Null as long as no link object has been made, so callers must test it.
  TdxSideBarItemActionLink* ActionLink() const { return FActionLink.get(); }

  TComponent* GetParentComponent() const override;
  // With this answer the class library streams the item as a child of its parent component and not
  // directly under its owner. It works together with GetParentComponent and SetParentComponent
  // here and with GetChildren of the store; changing one alone would break saving or loading.
  bool HasParent() const override { return true; }
  void SetParentComponent(TComponent* Value) override;
  void ReadState(TReader* Reader) override;

  // These queries follow the class library's convention for stored properties: a value that is
  // taken from a linked action need not be written, because the action supplies it again after
  // loading.
  bool IsCaptionStored();
  bool IsEnabledStored();
  bool IsHintStored();
  bool IsLargeImageStored();

protected:
  // Runs once the whole form has been read. References to other components are resolved only by
  // then, so work that depends on them has to wait for it.
  void Loaded() override;
  // The class library announces here that another component is being removed. PopupMenu is such a
  // component and is held by a plain pointer, so the pointer has to be cleared when the menu goes
  // first.
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  // In the class library's convention CheckDefaults asks to take over just those values that are
  // still at their defaults, so that settings made on the item itself survive.
  void actionChange(TObject* Sender, bool CheckDefaults);
  void doActionChange(TObject* Sender);
  void changed();

  Integer FCategory = 0;
  std::string FCaption;
  bool FEnabled = true;
  std::string FHint;
  Integer FLargeImage = -1;
  Integer FSmallImage = -1;
  TdxSideBarItemClickEvent FOnClick;
  TdxSideBarStore* FOwnerStore = nullptr;
  TPopupMenu* FPopupMenu = nullptr;
  std::unique_ptr<TdxSideBarItemActionLink> FActionLink;
};

// Carries changes of an action into a stored item. By the class library's convention a value
// counts as linked while the item still agrees with the action, and the setters pass a change on
// only while it is linked, so a caption set by hand is not overwritten. The Is...Linked and Set...
// methods must therefore be kept in step.
class TdxSideBarItemActionLink : public TActionLink {
  RTL_DECLARE_CLASS(TdxSideBarItemActionLink, TActionLink)
public:
  explicit TdxSideBarItemActionLink(TdxStoredSideItem* AClient);
  bool IsCaptionLinked() override;
  bool IsEnabledLinked() override;
  bool IsHintLinked() override;
  bool IsImageIndexLinked() override;
  void SetCaption(const std::string& Value) override;
  void SetEnabled(bool Value) override;
  void SetHint(const std::string& Value) override;
  void SetImageIndex(Integer Value) override;
  // Overridden although a stored item has no visible flag that could receive the value.
  void SetVisible(bool Value) override;

private:
  // Not owned. The stored item holds this link in a unique_ptr, so the client is the owner of the
  // link.
  TdxStoredSideItem* FClient;
};

// The category list of a store: line i is category i, and the stored items' Category
// numbers follow the lines when lines are deleted, inserted or exchanged.
class TStoredSideBarItemsStoreStrings : public TStringList {
  RTL_DECLARE_CLASS(TStoredSideBarItemsStoreStrings, TStringList)
public:
  // Only remembers the store and calls nothing on it, so the list can be made while the store
  // itself is still being constructed.
  explicit TStoredSideBarItemsStoreStrings(TdxSideBarStore* AStore) : FStore(AStore) {}
  void Clear() override;
  void Delete(Integer Index) override;
  void Insert(Integer Index, const std::string& S) override;
  // Both groups of items must be known before either is renumbered. When 0 and 2 are exchanged and
  // the items of 0 are set to 2 first, they can no longer be told from those that were 2 already.
  void Exchange(Integer Index1, Integer Index2) override;

private:
  void checkDelete(Integer Index);
  TdxSideBarStore* FStore;
};

// Holds the stored items, their categories and the shared image lists, and knows the bars that
// show them. Items and bars register themselves and must leave again before they are destroyed,
// since the store keeps only their addresses.
class TdxSideBarStore : public TComponent {
  RTL_DECLARE_CLASS(TdxSideBarStore, TComponent)
public:
  explicit TdxSideBarStore(TComponent* AOwner);
  ~TdxSideBarStore() override;
  void BeforeDestruction() override;

  // Returns the base type, but the object is the renumbering list. Edits made through this pointer
  // still reach its virtual overrides, so the categories of the items follow them.
  TStrings* Categories() const { return FCategories.get(); }
  void SetCategories(TStrings* Value);
  Integer DefaultLargeImage() const { return FDefaultLargeImage; }
  void SetDefaultLargeImage(Integer Value);
  Integer DefaultSmallImage() const { return FDefaultSmallImage; }
  void SetDefaultSmallImage(Integer Value);
  TCustomImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(TCustomImageList* Value);
  TCustomImageList* SmallImages() const { return FSmallImages; }
  void SetSmallImages(TCustomImageList* Value);

  Integer Count() const { return static_cast<Integer>(FItemList.size()); }
  // The index is the order in which the items joined, because AttachItem appends. When an item
  // leaves, those after it move down by one.
  TdxStoredSideItem* Items(Integer Index) const;
  Integer BarCount() const { return static_cast<Integer>(FBarList.size()); }
  TdxSideBar* BarAt(Integer Index) const;
  Integer ItemCountInCategory(const std::string& Name) const;
  Integer GetItemsInCategory(const std::string& Name, TList* List) const;
  void RefreshBars();
  // The item is not looked at: a change of one stored item refreshes the attached bars as a whole,
  // including those that do not show it.
  void ItemChanged(TdxStoredSideItem* Item) { RefreshBars(); }
  // Hands the stored items to the streaming system as children of the store; it is the other half
  // of HasParent in the stored item.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

  // --- For the side bars, the stored items and the categories: each joins and leaves the
  // store.
  void AttachBar(TdxSideBar* Bar) { FBarList.push_back(Bar); }
  // Erases by value, so detaching a bar that is not in the list does nothing and leaving twice is
  // harmless. Attaching does not look for duplicates: a bar attached twice counts twice in
  // BarCount until it is detached, which removes both entries.
  void DetachBar(const TdxSideBar* Bar) { std::erase(FBarList, Bar); }
  // The bars showing the store's items, copied: a bar may leave while the caller walks them.
  std::vector<TdxSideBar*> Bars() const { return FBarList; }
  void AttachItem(TdxStoredSideItem* Item) { FItemList.push_back(Item); }
  // Removes the pointer only; the item is not freed. Any index obtained earlier may now name
  // another item.
  void DetachItem(const TdxStoredSideItem* Item) { std::erase(FItemList, Item); }
  // The stored items of category Index, in store order.
  std::vector<TdxStoredSideItem*> ItemsOf(Integer Index) const;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  // Field is a reference, so one routine serves the large and the small list, each with its own
  // change link. The link has to leave the old list and join the new one, or changes of the wrong
  // list would refresh the bars.
  void setImages(TCustomImageList*& Field, TChangeLink* Link, TCustomImageList* Value);
  void imagesChanged(TObject* Sender) { RefreshBars(); }

  // Plain pointers without ownership: clearing this list or the list of bars destroys no item and
  // no bar.
  std::vector<TdxStoredSideItem*> FItemList;
  std::vector<TdxSideBar*> FBarList;
  std::unique_ptr<TStoredSideBarItemsStoreStrings> FCategories;
  // Both image lists belong to other components, so they can vanish before the store. The store
  // must drop the pointers when Notification reports it.
  TCustomImageList* FLargeImages = nullptr;
  TCustomImageList* FSmallImages = nullptr;
  std::unique_ptr<TChangeLink> FSmallChangeLink;
  std::unique_ptr<TChangeLink> FLargeChangeLink;
  Integer FDefaultLargeImage = -1;
  Integer FDefaultSmallImage = -1;
};

// The colour settings behind the items. The object knows nothing of the bar and reports a change
// through the single OnChange handler, which its owner sets.
class TdxSideBarBackGround : public TPersistent {
  RTL_DECLARE_CLASS(TdxSideBarBackGround, TPersistent)
public:
  TdxSideBarBackGround() = default;
  void Assign(TPersistent* Source) override;
  TColor BeginColor() const { return FBeginColor; }
  void SetBeginColor(TColor Value);
  TColor EndColor() const { return FEndColor; }
  void SetEndColor(TColor Value);
  TdxSideBarFillStyle FillStyle() const { return FFillStyle; }
  void SetFillStyle(TdxSideBarFillStyle Value);
  Integer Step() const { return FStep; }
  void SetStep(Integer Value);
  // Both conditions are needed. A new object has equal colours and bfsNone and so is no gradient;
  // setting the style to bfsHorz alone still answers false, and only a second, different colour
  // makes it true.
  bool IsGradient() const { return FFillStyle != bfsNone && FBeginColor != FEndColor; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }

private:
  void changed();
  TColor FBeginColor = clGrayText;
  TColor FEndColor = clGrayText;
  TNotifyEvent FOnChange;
  TdxSideBarFillStyle FFillStyle = bfsNone;
  Integer FStep = 2;
};

// =======================================================================================
// Layout
// =======================================================================================

class TdxSideGroupViewInfo : public TObject {
  RTL_DECLARE_CLASS(TdxSideGroupViewInfo, TObject)
public:
  TdxSideGroupViewInfo(TdxSideBarViewInfo* AOwner, TdxSideGroup* AGroup, const TRect& ARect)
      : OwnerViewInfo(AOwner), HeaderGroup(AGroup), HeaderRect(ARect) {}
  // The view info is owned by this layout and points back at it. HeaderGroup points into the
  // model, so the layout has to be cleared or recalculated before it is used again after a group
  // was deleted.
  TdxSideBarViewInfo* OwnerViewInfo;
  TdxSideGroup* HeaderGroup;
  TRect HeaderRect;
};

// The calculated place of one item, in two parts: the image and the caption. The constructor
// stores just the two pointers and leaves both areas empty, so CreateItemViewInfo has to fill them
// before the object is of use for drawing or hit testing.
class TdxSideItemViewInfo : public TObject {
  RTL_DECLARE_CLASS(TdxSideItemViewInfo, TObject)
public:
  TdxSideItemViewInfo(TdxSideBarViewInfo* AOwner, TdxSideBarItem* AItem) : OwnerViewInfo(AOwner), ViewedItem(AItem) {}
  // By default the frame lies exactly on the image bounds. It is virtual because the W2K items put
  // their frame elsewhere.
  virtual void GetFrameRect(TRect& Rect) const { Rect = ImageBounds(); }
  TRect ImageBounds() const;
  Integer Top() const;
  Integer Bottom() const;
  bool IsPartlyHidden() const;
  TRect CaptionHitRect() const;
  Integer ImageIndex() const;
  TCustomImageList* Images() const;
  // Position takes the drop constants dxsbDropBefore, dxsbDropAfter and dxsbDropNone, and the
  // result comes back in Rect.
  void GetDropMarkRect(Integer Position, TRect& Rect) const;

  TdxSideBarViewInfo* OwnerViewInfo;
  TdxSideBarItem* ViewedItem;
  TRect ImageArea{0, 0, 0, 0};
  TRect CaptionArea{0, 0, 0, 0};
};

// Differs from the base class in the frame alone; images, captions and hit testing are inherited.
class TdxSideItemW2KViewInfo : public TdxSideItemViewInfo {
  RTL_DECLARE_CLASS(TdxSideItemW2KViewInfo, TdxSideItemViewInfo)
public:
  using TdxSideItemViewInfo::TdxSideItemViewInfo;
  void GetFrameRect(TRect& Rect) const override;
};

class TdxSideBarViewInfo : public TObject {
  RTL_DECLARE_CLASS(TdxSideBarViewInfo, TObject)
public:
  // Only keeps the painter and measures nothing. Until Calculate runs, both lists are empty and
  // the rectangles are zero, so no group or item can be found.
  explicit TdxSideBarViewInfo(TdxSideBarPainter* APainter) : OwnerPainter(APainter) {}
  ~TdxSideBarViewInfo() override;

  // Returns a new object that the caller must own; GroupViewInfos holds such objects in
  // unique_ptrs. A derived layout can return its own class here.
  virtual TdxSideGroupViewInfo* CreateGroupViewInfo(TdxSideGroup* Group, const TRect& Rect);
  virtual bool IsW2KItems() const { return false; }
  virtual TdxSideItemViewInfo* CreateItemViewInfo(TdxSideBarItem* Item, Integer Top);
  // The bar's GroupHeightOffSet is part of the height, and 0 there stands for the style's default:
  // 4 in the base and standard layouts, 8 in Flat, in W2K, which inherits it, and in XP. An offset
  // of exactly 0 therefore cannot be asked for.
  virtual Integer GetGroupHeight();
  virtual void GetBounds(TRect& Rect);
  virtual Integer GetGroupSpacing() { return 1; }
  virtual Integer GetItemFrameIndent() { return 1; }
  virtual Integer GetItemSpacing();

  // The layout has no bar pointer of its own; the way there leads through the owning painter.
  TdxSideBar* SideBar() const;
  void Calculate();
  void Clear();
  TdxSideGroupViewInfo* ActiveGroupViewInfo() const;
  TdxSideGroupViewInfo* FindGroupViewInfo(TdxSideGroup* Group) const;
  TdxSideItemViewInfo* FindItemViewInfo(TdxSideBarItem* Item) const;
  TdxSideGroupViewInfo* GetGroupViewInfoAt(const TPoint& P) const;
  TdxSideGroup* GetGroupAt(const TPoint& P) const;
  TdxSideItemViewInfo* GetItemViewInfoAt(const TPoint& P) const;
  TdxSideBarItem* GetItemAt(const TPoint& P) const;
  // Gives two answers: the item as the result, and in Position one of the drop constants. Both are
  // needed to place the mark and to carry out the drop.
  TdxSideItemViewInfo* GetDropPosition(const TPoint& P, Integer& Position) const;
  // There is no separate flag: a scroll button counts as shown when its rectangle has a width. The
  // initial {0, 0, 0, 0} gives 0 < 0 and is hidden, while left 80 and right 96 give 80 < 96 and is
  // shown. To hide a button, its rectangle must be emptied.
  bool IsScrollUpVisible() const { return ScrollUpRect.left < ScrollUpRect.right; }
  bool IsScrollDownVisible() const { return ScrollDownRect.left < ScrollDownRect.right; }
  bool IsOverScrollUp(const TPoint& P) const;
  bool IsOverScrollDown(const TPoint& P) const;

  // Image list metrics (the side bar's own lists, else the store's; 32 and 16 without).
  Integer LargeImageWidth() const;
  Integer LargeImageHeight() const;
  Integer SmallImageWidth() const;
  Integer SmallImageHeight() const;
  Integer SmallRowHeight() const;

  TdxSideBarPainter* OwnerPainter;
  // These two lists own the view infos. Clearing them ends every pointer got earlier from the Find
  // and Get methods, so such a pointer must not be kept across a new calculation.
  std::vector<std::unique_ptr<TdxSideGroupViewInfo>> GroupViewInfos;
  std::vector<std::unique_ptr<TdxSideItemViewInfo>> ItemViewInfos;
  // Starts false, so a new layout counts as not calculated. Whatever changes sizes, fonts, groups
  // or items has to lead to a new calculation before the rectangles are used.
  bool LayoutValid = false;
  TRect ItemsRect{0, 0, 0, 0};
  TRect ScrollUpRect{0, 0, 0, 0};
  TRect ScrollDownRect{0, 0, 0, 0};

protected:
  void CalculateGroups();
  void CalculateItemsRect();
  void CalculateItems();
  void CalculateScrollButtons();
  // The default offset of GetGroupHeight when GroupHeightOffSet is 0.
  virtual Integer DefaultGroupOffset() { return 4; }
};

// Changes the bounds alone and keeps the base spacing, frame indent and group offset.
class TdxSideBarStandardViewInfo : public TdxSideBarViewInfo {
  RTL_DECLARE_CLASS(TdxSideBarStandardViewInfo, TdxSideBarViewInfo)
public:
  using TdxSideBarViewInfo::TdxSideBarViewInfo;
  void GetBounds(TRect& Rect) override;
};

class TdxSideBarFlatViewInfo : public TdxSideBarViewInfo {
  RTL_DECLARE_CLASS(TdxSideBarFlatViewInfo, TdxSideBarViewInfo)
public:
  using TdxSideBarViewInfo::TdxSideBarViewInfo;
  void GetBounds(TRect& Rect) override;

protected:
  Integer DefaultGroupOffset() override { return 8; }
};

// Built on the flat layout, so it takes over its bounds and its group offset of 8. What it changes
// is the kind of item and the space between items, which is a constant 2 here whatever SpaceHeight
// of the bar says.
class TdxSideBarW2KViewInfo : public TdxSideBarFlatViewInfo {
  RTL_DECLARE_CLASS(TdxSideBarW2KViewInfo, TdxSideBarFlatViewInfo)
public:
  using TdxSideBarFlatViewInfo::TdxSideBarFlatViewInfo;
  bool IsW2KItems() const override { return true; }
  Integer GetItemSpacing() override { return 2; }
};

// Derives from the base and not from the flat layout, so its group offset of 8 is its own: a
// change to the flat one does not reach it. With a group spacing of 0 and a frame indent of 5,
// against 1 and 1 in the base, headers sit closer and item frames have more room.
class TdxSideBarXPViewInfo : public TdxSideBarViewInfo {
  RTL_DECLARE_CLASS(TdxSideBarXPViewInfo, TdxSideBarViewInfo)
public:
  using TdxSideBarViewInfo::TdxSideBarViewInfo;
  void GetBounds(TRect& Rect) override;
  Integer GetGroupSpacing() override { return 0; }
  Integer GetItemFrameIndent() override { return 5; }

protected:
  Integer DefaultGroupOffset() override { return 8; }
};

// =======================================================================================
// Painters
// =======================================================================================

class TdxSideBarPainter : public TObject {
  RTL_DECLARE_CLASS(TdxSideBarPainter, TObject)
public:
  // Does not create the layout, because a virtual call inside a constructor would not reach the
  // derived class's CreateViewInfo and would give each style the base layout. That is why Init is
  // a separate call.
  explicit TdxSideBarPainter(TdxSideBar* ASideBar) : OwnerSideBar(ASideBar) {}
  ~TdxSideBarPainter() override;
  // Makes the layout object; called once right after construction.
  void Init() { LayoutInfo.reset(CreateViewInfo()); }

  // The caller takes ownership; Init puts the object into LayoutInfo. A painter and its layout
  // belong together, so a new style overrides this along with its drawing.
  virtual TdxSideBarViewInfo* CreateViewInfo() { return new TdxSideBarViewInfo(this); }
  // Empty here, and the standard painter leaves it so; the flat, W2K and XP painters draw a sunken
  // border.
  virtual void DrawBorder() {}
  virtual void DrawGroup(TdxSideGroupViewInfo* GroupViewInfo) {}
  virtual void DrawItem(TdxSideItemViewInfo* ItemViewInfo);
  virtual void DrawItemCaption(TdxSideItemViewInfo* ItemViewInfo);
  // The base needs just the rectangle; the item is passed for styles such as XP whose background
  // depends on the item's state.
  virtual void DrawItemBackground(TdxSideItemViewInfo* ItemViewInfo, const TRect& Rect) { FillBackground(Rect); }
  virtual void DrawItemImage(TdxSideItemViewInfo* ItemViewInfo);
  virtual void DrawItemFrame(TdxSideItemViewInfo* ItemViewInfo);
  virtual void DrawScrollButtons();
  virtual void DrawDropMark();
  virtual void InvalidateItem(TdxSideBarItem* Item);
  // Narrower than InvalidateItem: it is for changes that touch the frame alone. The area must
  // cover what DrawItemFrame draws in the same style, or remains of an old frame stay on the
  // screen.
  virtual void InvalidateItemFrame(TdxSideBarItem* Item);
  // Tells the bar whether headers change under the mouse. The base and the standard painter answer
  // false; flat, W2K by inheritance and XP answer true.
  virtual bool HotTrackGroups() { return false; }

  void Paint();
  void AnimateGroupChange();
  void FillBackground(const TRect& Rect);
  void DrawGroups();
  void DrawItems();
  void InvalidateGroup(TdxSideGroup* Group);
  void InvalidateItemsArea();
  void InvalidateScrollButtons();
  void ExcludeRect(const TRect& Rect);
  void IntersectRect(const TRect& Rect);

  TCanvas* Canvas() const;
  HDC DC() const;

  TdxSideBar* OwnerSideBar;
  // Null until Init has run. Replacing the painter also frees this layout and all view infos in
  // it.
  std::unique_ptr<TdxSideBarViewInfo> LayoutInfo;

protected:
  // The flat header of Flat, W2K and XP; ActiveLine draws the active group's bottom line.
  void drawFlatGroup(TdxSideGroupViewInfo* GroupViewInfo, bool ActiveLine);
  void drawSunkenBorder();
  void invalidateRgn(HRGN Rgn);
};

// The only style here that draws its headers by a routine of its own; the others share
// drawFlatGroup.
class TdxSideBarStandardPainter : public TdxSideBarPainter {
  RTL_DECLARE_CLASS(TdxSideBarStandardPainter, TdxSideBarPainter)
public:
  using TdxSideBarPainter::TdxSideBarPainter;
  TdxSideBarViewInfo* CreateViewInfo() override { return new TdxSideBarStandardViewInfo(this); }
  void DrawGroup(TdxSideGroupViewInfo* GroupViewInfo) override;
};

class TdxSideBarFlatPainter : public TdxSideBarPainter {
  RTL_DECLARE_CLASS(TdxSideBarFlatPainter, TdxSideBarPainter)
public:
  using TdxSideBarPainter::TdxSideBarPainter;
  TdxSideBarViewInfo* CreateViewInfo() override { return new TdxSideBarFlatViewInfo(this); }
  void DrawBorder() override { drawSunkenBorder(); }
  void DrawGroup(TdxSideGroupViewInfo* GroupViewInfo) override { drawFlatGroup(GroupViewInfo, true); }
  bool HotTrackGroups() override { return true; }
};

// Draws just like the flat painter. The different look comes wholly from the layout it creates,
// which gives other item frames and spacing.
class TdxSideBarW2KPainter : public TdxSideBarFlatPainter {
  RTL_DECLARE_CLASS(TdxSideBarW2KPainter, TdxSideBarFlatPainter)
public:
  using TdxSideBarFlatPainter::TdxSideBarFlatPainter;
  TdxSideBarViewInfo* CreateViewInfo() override { return new TdxSideBarW2KViewInfo(this); }
};

// Shares the border and the header routine with the flat style, but passes false and so leaves out
// the line below the active group. Background and frame of an item are its own, and
// InvalidateItemFrame is overridden with them so that the repainted area matches.
class TdxSideBarXPPainter : public TdxSideBarPainter {
  RTL_DECLARE_CLASS(TdxSideBarXPPainter, TdxSideBarPainter)
public:
  using TdxSideBarPainter::TdxSideBarPainter;
  TdxSideBarViewInfo* CreateViewInfo() override { return new TdxSideBarXPViewInfo(this); }
  void DrawBorder() override { drawSunkenBorder(); }
  void DrawGroup(TdxSideGroupViewInfo* GroupViewInfo) override { drawFlatGroup(GroupViewInfo, false); }
  void DrawItemBackground(TdxSideItemViewInfo* ItemViewInfo, const TRect& Rect) override;
  void DrawItemFrame(TdxSideItemViewInfo* ItemViewInfo) override;
  void InvalidateItemFrame(TdxSideBarItem* Item) override;
  bool HotTrackGroups() override { return true; }
};

// The highlight colour of the XP look, from the current system colours.
TColor dxSideBarXPHighlightColor();
// Tiles Picture's graphic over Rect from the client origin.
void DrawTiledPicture(TCanvas* Canvas, TPicture* Picture, const TRect& Rect);
// Colour bands from BeginColor to EndColor over the client area, painted inside Rect.
void FillGradient(TCanvas* Canvas, TColor BeginColor, TColor EndColor, Integer Step, bool Horizontal,
                  const TRect& Rect, Integer ClientWidth, Integer ClientHeight);

// =======================================================================================
// The control
// =======================================================================================

class TdxSideBarDragObject;

// Ties the parts together: it owns the groups, fonts, background and painter, turns mouse input
// into hot, focused, selected and dragged states, and refers by plain pointers to image lists,
// menus and store. State is changed through the setters, so that the parts of the picture
// concerned are repainted and the events run.
class TdxSideBar : public TCustomPanel {
  RTL_DECLARE_CLASS(TdxSideBar, TCustomPanel)
public:
  explicit TdxSideBar(TComponent* AOwner);
  ~TdxSideBar() override;
  void BeforeDestruction() override;
  void Assign(TPersistent* Source) override;

  // --- Published properties.
  Integer ActiveGroupIndex() const { return FActiveGroupIndex; }
  void SetActiveGroupIndex(Integer Value);
  TdxSideBarBackGround* BkGround() const { return FBkGround.get(); }
  // Copies the settings into the bar's own object, so the caller keeps ownership of Value and
  // later changes to it do not reach the bar. The picture and font setters work the same way.
  void SetBkGround(TdxSideBarBackGround* Value) { FBkGround->Assign(Value); }
  TPicture* BkPicture() const { return FBkPicture.get(); }
  void SetBkPicture(TPicture* Value) { FBkPicture->Assign(Value); }
  bool CanSelected() const { return FCanSelected; }
  void SetCanSelected(bool Value);
  TFont* GroupFont() const { return FGroupFont.get(); }
  void SetGroupFont(TFont* Value) { FGroupFont->Assign(Value); }
  Integer GroupHeightOffSet() const { return FGroupHeightOffSet; }
  void SetGroupHeightOffSet(Integer Value);
  TPopupMenu* GroupPopupMenu() const { return FGroupPopupMenu; }
  void SetGroupPopupMenu(TPopupMenu* Value);
  TdxSideGroups* Groups() const { return FGroups.get(); }
  void SetGroups(TdxSideGroups* Value);
  TFont* ItemFont() const { return FItemFont.get(); }
  void SetItemFont(TFont* Value) { FItemFont->Assign(Value); }
  TPopupMenu* ItemPopupMenu() const { return FItemPopupMenu; }
  void SetItemPopupMenu(TPopupMenu* Value);
  TCustomImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(TCustomImageList* Value);
  TCustomImageList* SmallImages() const { return FSmallImages; }
  void SetSmallImages(TCustomImageList* Value);
  TdxsbPaintStyle PaintStyle() const { return FPaintStyle; }
  void SetPaintStyle(TdxsbPaintStyle Value);
  const std::string& RegistryPath() const { return FRegistryPath; }
  // Stores the path only; nothing is read or written at this point.
  void SetRegistryPath(const std::string& Value) { FRegistryPath = Value; }
  Integer ScrollDelay() const { return FScrollDelay; }
  void SetScrollDelay(Integer Value);
  bool ShowGroups() const { return FShowGroups; }
  void SetShowGroups(bool Value);
  Integer SpaceHeight() const { return FSpaceHeight; }
  void SetSpaceHeight(Integer Value);
  TdxSideBarStore* Store() const { return FStore; }
  // The link has two sides: the bar must leave the old store's list and join the new one's,
  // because RefreshBars reaches only the bars in that list.
  void SetStore(TdxSideBarStore* Value);
  bool StoreInRegistry() const { return FStoreInRegistry; }
  void SetStoreInRegistry(bool Value) { FStoreInRegistry = Value; }
  bool TransparentImages() const { return FTransparentImages; }
  void SetTransparentImages(bool Value);
  TDragMode DragMode() const { return FDragMode; }
  // Keeps the mode in a field of the bar and does not pass it to the inherited setter, so the
  // class library's own drag mode is left as it was. Code must read the mode from DragMode() of
  // this class.
  void SetDragMode(TDragMode Value) override { FDragMode = Value; }

  // --- Events.
  const TdxSideBarItemClickEvent& OnItemClick() const { return FOnItemClick; }
  void SetOnItemClick(const TdxSideBarItemClickEvent& Value) { FOnItemClick = Value; }
  const TdxSideBarDeleteItemEvent& OnDeleteItem() const { return FOnDeleteItem; }
  void SetOnDeleteItem(const TdxSideBarDeleteItemEvent& Value) { FOnDeleteItem = Value; }
  const TNotifyEvent& OnChangeActiveGroup() const { return FOnChangeActiveGroup; }
  void SetOnChangeActiveGroup(const TNotifyEvent& Value) { FOnChangeActiveGroup = Value; }
  const TNotifyEvent& OnChangeFocusedItem() const { return FOnChangeFocusedItem; }
  void SetOnChangeFocusedItem(const TNotifyEvent& Value) { FOnChangeFocusedItem = Value; }
  const TNotifyEvent& OnChangeSelectedItem() const { return FOnChangeSelectedItem; }
  void SetOnChangeSelectedItem(const TNotifyEvent& Value) { FOnChangeSelectedItem = Value; }
  const TdxSideBarChangeGroupCaptionEvent& OnChangeGroupCaption() const { return FOnChangeGroupCaption; }
  void SetOnChangeGroupCaption(const TdxSideBarChangeGroupCaptionEvent& Value) { FOnChangeGroupCaption = Value; }
  const TNotifyEvent& OnAfterEdit() const { return FOnAfterEdit; }
  void SetOnAfterEdit(const TNotifyEvent& Value) { FOnAfterEdit = Value; }
  const TNotifyEvent& OnBeforeEdit() const { return FOnBeforeEdit; }
  void SetOnBeforeEdit(const TNotifyEvent& Value) { FOnBeforeEdit = Value; }
  const TdxSideBarDragDropItemEvent& OnDragDropItem() const { return FOnDragDropItem; }
  void SetOnDragDropItem(const TdxSideBarDragDropItemEvent& Value) { FOnDragDropItem = Value; }

  // --- Run-time state.
  TdxSideGroup* ActiveGroup() const { return FActiveGroup; }
  TdxSideBarItem* FocusedItem() const { return FFocusedItem; }
  bool FocusedItemPressed() const { return FFocusedItemPressed; }
  TdxSideBarItem* SelectedItem() const { return FSelectedItem; }
  TdxSideGroup* HotGroup() const { return FHotGroup; }
  bool HotGroupPressed() const { return FHotGroupPressed; }
  bool ScrollUpPressed() const { return FScrollUpPressed; }
  bool ScrollDownPressed() const { return FScrollDownPressed; }
  bool HintShown() const { return FHintShown; }
  THintWindow* HintWindow() const { return FHintWindow; }
  TdxSideBarItem* DropTargetItem() const { return FDropTargetItem; }
  Integer DropPosition() const { return FDropPosition; }
  TdxSideGroup* EditGroup() const { return FEditGroup; }
  TdxSideBarItem* EditItem() const { return FEditItem; }
  TWinControl* EditControl() const { return FEditControl; }
  bool Assigning() const { return FAssigning; }
  bool BeingDestroyed() const { return FBeingDestroyed; }
  TdxSideGroup* PrevActiveGroup() const { return FPrevActiveGroup; }
  // Drops the reference and leaves the group itself alone.
  void ForgetPrevActiveGroup() { FPrevActiveGroup = nullptr; }
  TdxSideBarPainter* Painter();
  // Needs a painter whose Init has run. The pointer dies with the painter, so it should be fetched
  // anew and not kept across a change of PaintStyle.
  TdxSideBarViewInfo* ViewInfo() { return Painter()->LayoutInfo.get(); }

  // --- Operations.
  void SetActiveGroup(TdxSideGroup* Group);
  Integer VisibleGroupCount() const;
  // Index counts visible groups only. With A, B and C and B hidden, C has Index() 2 in the
  // collection but is visible group 1, so the two kinds of index must not be mixed.
  TdxSideGroup* VisibleGroups(Integer Index) const;
  Integer GetVisibleGroupIndex(TdxSideGroup* Group) const;
  void LayoutChanged();
  void RepaintItems(bool Recalculate);
  void InvalidateGroup(TdxSideGroup* Group);
  void InvalidateItem(TdxSideBarItem* Item);
  void InvalidateScrollButtons();
  TdxSideGroup* GetGroupAt(const TPoint& P);
  TdxSideBarItem* GetItemAt(Integer X, Integer Y);
  TCustomImageList* GetLargeImages() const;
  TCustomImageList* GetSmallImages() const;
  // Either pointer is enough, since a group caption or an item caption can be under edit.
  // EditControl is not consulted.
  bool IsEditing() const { return FEditGroup || FEditItem; }
  void EndEdit(bool Accept);
  void SetFocusedItem(TdxSideBarItem* Item, bool Pressed);
  void SetSelectedItem(TdxSideBarItem* Item);
  void SetHotGroup(TdxSideGroup* Group, bool Pressed);
  void SetDropTarget(TdxSideBarItem* Item, Integer Position);
  void ShowItemHint(bool Show);
  // True while the component is being read from a stream. Its properties then arrive one by one,
  // so code that needs a consistent state should wait for Loaded.
  bool IsLoading() const { return ComponentState().Contains(csLoading); }

  // Registry storage of the groups and items.
  void SaveToRegistry(const std::string& Path);
  void LoadFromRegistry(const std::string& Path);

  virtual void DoItemClick(TdxSideBarItem* Item);
  // Virtual, so a derived bar can supply a painter of its own. The new painter still needs its
  // Init call before it has a layout.
  virtual TdxSideBarPainter* CreatePainter();

  // Window timer identifiers of the scroll repeat and of the hint's life.
  static constexpr UINT_PTR ScrollTimerId = 1;
  // Must differ from ScrollTimerId: both timers belong to the same window, and the identifier in
  // the timer message is the only thing that tells them apart.
  static constexpr UINT_PTR HintTimerId = 2;

protected:
  void Loaded() override;
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void WndProc(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override;
  void DoStartDrag(TDragObject*& DragObject) override;
  void DoEndDrag(TObject* Target, Integer X, Integer Y) override;

  void WMTimer(TMessage& Message);
  void WMEraseBkgnd(TMessage& Message);
  void WMSetCursor(TMessage& Message);
  void WMSize(TMessage& Message);
  void CMMouseLeave(TMessage& Message);

public:
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

  // --- For the groups, the items and the store.
  // An item is going: an edit ends, it stops being focused or referred to, and
  // OnDeleteItem runs. Answers whether it was the selected item.
  bool ItemDeleting(TdxSideBarItem* Item);
  // The selected item went: nothing is selected and OnChangeSelectedItem runs.
  void SelectedItemDeleted();
  // A group is going: it stops being the hot or the previous active group; an edit ends.
  void GroupDeleting(const TdxSideGroup* Group);
  // A group went: another group becomes active where it was the active one.
  void GroupDeleted(const TdxSideGroup* Group);
  // A group's caption changed: OnChangeGroupCaption runs and the group repaints.
  void GroupCaptionChanged(TdxSideGroup* Group);
  // A stored item leaves its store: the items bound to it go.
  void RemoveItemsBoundTo(TdxStoredSideItem* StoredItem);
  // The store is going before the bar.
  void StoreDestroyed() { FStore = nullptr; }

private:
  // Sender is ignored: whichever object reports a change, the whole layout is brought up to date.
  void changed(TObject* Sender) { LayoutChanged(); }
  void setImages(TCustomImageList*& Field, TChangeLink* Link, TCustomImageList* Value);
  void stopScrollTimer();
  void stopHintTimer();
  // The drop of a side-bar drag on this side bar.
  void dropItem(TdxSideBarDragObject* Drag);
  // The bar keeps several plain item pointers, among them the focused, clicked, drop target and
  // edited item. Any further field of this kind needs clearing when its item goes, or it would
  // point at freed memory.
  void removeDeletedReferences(TdxSideBarItem* Item);

  std::unique_ptr<TdxSideGroups> FGroups;
  std::unique_ptr<TFont> FGroupFont;
  std::unique_ptr<TFont> FItemFont;
  std::unique_ptr<TPicture> FBkPicture;
  std::unique_ptr<TdxSideBarBackGround> FBkGround;
  std::unique_ptr<TChangeLink> FLargeChangeLink;
  std::unique_ptr<TChangeLink> FSmallChangeLink;
  // Declared after FGroups, so by the order of member destruction it goes first. The view infos in
  // its layout point at groups and items and thus do not outlive them.
  std::unique_ptr<TdxSideBarPainter> FPainter;
  TCustomImageList* FLargeImages = nullptr;
  TCustomImageList* FSmallImages = nullptr;
  TdxSideBarStore* FStore = nullptr;
  TPopupMenu* FGroupPopupMenu = nullptr;
  TPopupMenu* FItemPopupMenu = nullptr;
  THintWindow* FHintWindow = nullptr;  // owned through the component owner (this)

  // The index and FActiveGroup describe the same choice in two forms, so a change of one has to be
  // matched in the other.
  Integer FActiveGroupIndex = 0;
  bool FCanSelected = false;
  Integer FGroupHeightOffSet = 0;
  TdxsbPaintStyle FPaintStyle = sbpsFlat;
  std::string FRegistryPath;
  Integer FScrollDelay = 300;
  bool FShowGroups = true;
  Integer FSpaceHeight = 7;
  bool FStoreInRegistry = false;
  bool FTransparentImages = false;
  TDragMode FDragMode = dmManual;

  TdxSideGroup* FActiveGroup = nullptr;
  TdxSideGroup* FPrevActiveGroup = nullptr;
  TdxSideBarItem* FFocusedItem = nullptr;
  bool FFocusedItemPressed = false;
  TdxSideBarItem* FSelectedItem = nullptr;
  TdxSideGroup* FHotGroup = nullptr;
  bool FHotGroupPressed = false;
  TdxSideBarItem* FClickItem = nullptr;
  bool FItemMouseDown = false;
  TPoint FMouseDownPos{0, 0};
  bool FScrollUpPressed = false;
  bool FScrollDownPressed = false;
  // This flag and FHintTimer record whether the window timer of that kind is running, so that it
  // is not stopped without having been started.
  bool FScrollTimer = false;
  bool FHintTimer = false;
  bool FHintShown = false;
  TdxSideBarItem* FDropTargetItem = nullptr;
  Integer FDropPosition = dxsbDropNone;
  TdxSideGroup* FEditGroup = nullptr;
  TdxSideBarItem* FEditItem = nullptr;
  TWinControl* FEditControl = nullptr;
  bool FAssigning = false;
  bool FBeingDestroyed = false;

  TdxSideBarItemClickEvent FOnItemClick;
  TdxSideBarDeleteItemEvent FOnDeleteItem;
  TNotifyEvent FOnChangeActiveGroup;
  TNotifyEvent FOnChangeFocusedItem;
  TNotifyEvent FOnChangeSelectedItem;
  TdxSideBarChangeGroupCaptionEvent FOnChangeGroupCaption;
  TNotifyEvent FOnAfterEdit;
  TNotifyEvent FOnBeforeEdit;
  TdxSideBarDragDropItemEvent FOnDragDropItem;
};

// =======================================================================================
// Drag and drop
// =======================================================================================

// Cursor numbers of the side bar in the screen's cursor table.
constexpr TCursor crdxSideBarDragCursor = static_cast<TCursor>(-1121);
// The four numbers must differ from one another, because each is the key under which the screen's
// cursor table finds its cursor.
constexpr TCursor crdxSideBarDragCopyCursor = static_cast<TCursor>(-1122);
constexpr TCursor crdxSideBarDragDeleteCursor = static_cast<TCursor>(-1123);
constexpr TCursor crdxSideBarGroupCursor = static_cast<TCursor>(-1125);

class TtmpDragObject : public TDragControlObject {
  RTL_DECLARE_CLASS(TtmpDragObject, TDragControlObject)
public:
  using TDragControlObject::TDragControlObject;
  // Accepted tells whether the target under the mouse would take the drop, so the cursor can show
  // the result before the button is released.
  TCursor GetDragCursor(bool Accepted, Integer X, Integer Y) override;
};

// The one item drag in progress: the dragged item (or stored item) and the class library's
// drag object that carries it.
class TdxSideBarDragObject : public TObject {
  RTL_DECLARE_CLASS(TdxSideBarDragObject, TObject)
public:
  TdxSideBarDragObject(TdxSideBar* ASideBar, TdxSideBarItem* ASourceItem, TdxStoredSideItem* AStoredItem);
  ~TdxSideBarDragObject() override;
  // This pointer and SourceItem are not owned. They tell the two kinds of drag apart: one starts
  // from a stored item, the other from an item of a bar.
  TdxStoredSideItem* DraggedStoredItem;
  TdxSideBarItem* SourceItem;
  // Owned here, so the class library's drag object is destroyed together with this one.
  std::unique_ptr<TtmpDragObject> ControlDragObject;
};

// The side-bar drag in progress, null when none.
TdxSideBarDragObject* CurrentSideBarDrag();

namespace dxsbarUnit {
// Plain functions that nothing in this header calls, so the program has to call Initialize at its
// start and Finalize at its end, as a pair.
void Initialize();
void Finalize();
}  // namespace dxsbarUnit
