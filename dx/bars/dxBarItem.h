#pragma once
// The items of a bar manager (the base item, the button, the sub-item) and the item links
// that place them on bars and menus.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "cx/foundation/cxControlsTypes.h"
#include "cx/foundation/cxLookAndFeels.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GdiGuards.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"

#include "dx/Forward.h"
#include "dx/bars/dxBarTypes.h"

// =======================================================================================
// Items
// =======================================================================================

class TdxBarItem : public TComponent {
  RTL_DECLARE_CLASS(TdxBarItem, TComponent)
public:
  explicit TdxBarItem(TComponent* AOwner);
  ~TdxBarItem() override;
  void BeforeDestruction() override;

  TdxBarManager* BarManager() const { return FBarManager; }
  TdxBarItemAlign Align() const { return FAlign; }
  void SetAlign(TdxBarItemAlign Value);
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  Integer Category() const { return FCategory; }
  void SetCategory(Integer Value);
  const std::string& Description() const { return FDescription; }
  void SetDescription(const std::string& Value) { FDescription = Value; }
  // The effective state: what clicks and views obey.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }
  Integer HelpContext() const { return FHelpContext; }
  void SetHelpContext(Integer Value) { FHelpContext = Value; }
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value) { FHint = Value; }
  TdxBarItemVisible Visible() const { return FVisible; }
  void SetVisible(TdxBarItemVisible Value);
  TdxBarItemVisible LoadedVisible() const { return FLoadedVisible; }
  // An index into the manager's Images; -1 for none.
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value) { SetImageIndexVirtual(Value); }
  // Stored and shown; running an item by its shortcut is the keyboard hook's business.
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  // The item shows the action's caption, enabled state, help context, hint, image,
  // shortcut and visibility, and its click runs the action unless OnClick is a handler of
  // its own. Freeing the action unlinks it.
  TBasicAction* Action() const;
  void SetAction(TBasicAction* Value);
  TActionLink* ActionLink() const { return FActionLink.get(); }
  // Whether the manager's Images has an image at ImageIndex.
  bool HasValidImage() const;
  TCustomImageList* GetImages() const;
  virtual Integer GetImageIndex() const { return FImageIndex; }
  virtual void SetImageIndexVirtual(Integer Value) { StoreImageIndex(Value); }
  // Copies the item's state into an action (Dest must be a TCustomAction).
  void AssignTo(TPersistent* Dest) override;
  const TNotifyEvent& OnClick() const { return FOnClick; }
  void SetOnClick(const TNotifyEvent& Value) { FOnClick = Value; }
  TdxBarItemLink* ClickItemLink() const { return FClickItemLink; }

  // --- Views, destruction and streaming through the manager (docking area).
  // Raised as the item begins to go, while its links still exist.
  const TNotifyEvent& OnDestroy() const { return FOnDestroy; }
  void SetOnDestroy(const TNotifyEvent& Value) { FOnDestroy = Value; }
  // The first link whose view is active (an edit being edited, an open sub-menu), null
  // when none.
  TdxBarItemLink* ActiveLink() const;
  bool HasViews() const;
  bool HasViewOnToolbar() const;
  // A categorized item is stored as a child of its manager.
  bool HasParent() const override { return FCategory >= 0; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;

  Integer LinkCount() const { return static_cast<Integer>(FLinks.size()); }
  TdxBarItemLink* Links(Integer Index) const;
  // Caption without its first "&" and its first "...".
  std::string CleanCaption() const;
  bool IsVisibleInMode() const;
  virtual bool HasContent() const { return true; }
  virtual bool CanClickByShortCut() const { return true; }
  // Whether Link may be run by the mnemonic of its caption: here, whether the item is
  // enabled.
  virtual bool AcceptsAccelerator(TdxBarItemLink* Link) const;

  // The single entry for running the command: the manager hears of it, then OnClick runs;
  // an exception from either goes to the application's handler.
  virtual void Click();
  virtual void DirectClick();
  // Whether Item is still alive (not freed by a handler it ran).
  static bool IsAlive(const TdxBarItem* Item);

protected:
  // The item was given to a manager while its form was read.
  virtual void BarManagerChanged() {}
  virtual void DoClick();
  virtual void CaptionChanged();
  virtual void EnabledChanged();
  virtual void GlyphChanged();
  virtual void VisibleChanged();
  virtual void ShortCutChanged();
  virtual void StoreImageIndex(Integer Value);
  // Takes the action's state; with CheckDefaults only into properties still at their defaults.
  virtual void ActionChange(TObject* Sender, bool CheckDefaults);
  void ReadState(TReader* Reader) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

public:
  // What is not stored while it follows the action.
  bool IsCaptionStored() const;
  bool IsEnabledStored() const;
  bool IsHelpContextStored() const;
  bool IsHintStored() const;
  bool IsImageIndexStored() const;
  bool IsShortCutStored() const;
  bool IsVisibleStored() const;
  bool IsOnClickStored() const;

  // --- For the item's manager, its categories and its links.
  // A link placing the item joins or leaves the item's list of links.
  void AddLink(TdxBarItemLink* Link) { FLinks.push_back(Link); }
  void RemoveLink(const TdxBarItemLink* Link) { std::erase(FLinks, Link); }
  // The categories were renumbered: the item takes its category's new index as it stands.
  void RenumberCategory(Integer Value) { FCategory = Value; }
  // The visibility read with the stored form, and its taking effect once all is read.
  void SetLoadedVisible(TdxBarItemVisible Value) { FLoadedVisible = Value; }
  void ApplyLoadedVisible() { FVisible = FLoadedVisible; }
  // The link a click runs through, while its handlers run.
  void SetClickItemLink(TdxBarItemLink* Value) { FClickItemLink = Value; }

private:
  void glyphChanged(TObject* Sender) { GlyphChanged(); }
  void joinManager(TdxBarManager* Manager);
  void doActionChange(TObject* Sender);
  TdxBarManager* FBarManager = nullptr;
  TdxBarItemAlign FAlign = iaLeft;
  std::string FCaption, FDescription, FHint;
  Integer FCategory = -1;
  bool FEnabled = true;
  std::unique_ptr<TBitmap> FGlyph;
  Integer FHelpContext = 0;
  TdxBarItemVisible FVisible = ivAlways, FLoadedVisible = ivAlways;
  TNotifyEvent FOnClick;
  Integer FImageIndex = -1;
  TShortCut FShortCut = 0;
  std::unique_ptr<TActionLink> FActionLink;
  TdxBarItemLink* FClickItemLink = nullptr;
  std::vector<TdxBarItemLink*> FLinks;
  TNotifyEvent FOnDestroy;
};

// The link between an item and its action: a property follows the action while the item
// still shows the action's value.
class TdxBarItemActionLink : public TActionLink {
  RTL_DECLARE_CLASS(TdxBarItemActionLink, TActionLink)
public:
  explicit TdxBarItemActionLink(TObject* AClient);
  bool IsCaptionLinked() override;
  bool IsCheckedLinked() override;
  bool IsEnabledLinked() override;
  bool IsHelpContextLinked() override;
  bool IsHintLinked() override;
  bool IsImageIndexLinked() override;
  bool IsShortCutLinked() override;
  bool IsVisibleLinked() override;
  bool IsOnExecuteLinked() override;
  void SetCaption(const std::string& Value) override;
  void SetChecked(bool Value) override;
  void SetEnabled(bool Value) override;
  void SetHelpContext(THelpContext Value) override;
  void SetHint(const std::string& Value) override;
  void SetImageIndex(Integer Value) override;
  void SetShortCut(TShortCut Value) override;
  void SetVisible(bool Value) override;
  void SetOnExecute(const TNotifyEvent& Value) override;

protected:
  void AssignClient(TObject* AClient) override;
  TdxBarItem* FClient = nullptr;
};

class TdxBarButton : public TdxBarItem {
  RTL_DECLARE_CLASS(TdxBarButton, TdxBarItem)
public:
  explicit TdxBarButton(TComponent* AOwner) : TdxBarItem(AOwner) {}
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value);
  TdxBarButtonStyle ButtonStyle() const { return FButtonStyle; }
  void SetButtonStyle(TdxBarButtonStyle Value);
  bool CloseSubMenuOnClick() const { return FCloseSubMenuOnClick; }
  void SetCloseSubMenuOnClick(bool Value) { FCloseSubMenuOnClick = Value; }
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  bool IsDownStored() const;
  Integer GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(Integer Value);
  bool Lowered() const { return FLowered; }
  void SetLowered(bool Value);
  TdxBarPaintStyle PaintStyle() const { return FPaintStyle; }
  void SetPaintStyle(TdxBarPaintStyle Value);
  bool UnclickAfterDoing() const { return FUnclickAfterDoing; }
  void SetUnclickAfterDoing(bool Value) { FUnclickAfterDoing = Value; }
  void DirectClick() override;
  // On a toolbar only a link that shows its caption answers its mnemonic.
  bool AcceptsAccelerator(TdxBarItemLink* Link) const override;

  // --- Menus: the menu a bsDropDown button opens from its arrow part.
  TdxBarPopupMenu* DropDownMenu() const { return FDropDownMenu; }
  void SetDropDownMenu(TdxBarPopupMenu* Value);
  bool DropDownEnabled() const { return FDropDownEnabled; }
  void SetDropDownEnabled(bool Value);
  // Opens DropDownMenu for View at the screen point; Width or Height is the size of the
  // view the menu aligns with.
  virtual void DropDown(TdxBarButtonControl* View, Integer X, Integer Y, bool ByMouse);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TdxBarPopupMenu* FDropDownMenu = nullptr;
  bool FDropDownEnabled = true;
  void relayoutViews();
  void repaintViews();
  bool FAllowAllUp = false;
  TdxBarButtonStyle FButtonStyle = bsDefault;
  bool FCloseSubMenuOnClick = true;
  bool FDown = false;
  Integer FGroupIndex = 0;
  bool FLowered = false;
  TdxBarPaintStyle FPaintStyle = psStandard;
  bool FUnclickAfterDoing = true;
};

// An item that holds links of its own and opens them as a menu next to its view; it is
// not clicked by shortcut, but the shortcuts of the items in its menu work.
class TCustomdxBarSubItem : public TdxBarItem {
  RTL_DECLARE_CLASS(TCustomdxBarSubItem, TdxBarItem)
public:
  explicit TCustomdxBarSubItem(TComponent* AOwner);
  ~TCustomdxBarSubItem() override;
  TdxBarItemLinks* ItemLinks() const { return FItemLinks.get(); }
  void SetItemLinks(TdxBarItemLinks* Value);
  bool CanClickByShortCut() const override { return false; }

  // --- Menus.
  // The menu is about to open (OnPopup, then the item's click) and has closed (OnCloseUp).
  const TNotifyEvent& OnPopup() const { return FOnPopup; }
  void SetOnPopup(const TNotifyEvent& Value) { FOnPopup = Value; }
  const TNotifyEvent& OnCloseUp() const { return FOnCloseUp; }
  void SetOnCloseUp(const TNotifyEvent& Value) { FOnCloseUp = Value; }
  virtual void Popup();
  virtual void CloseUp();
  // The band along the menu's left edge, painted by OnPaintBar; negative widths become 0.
  Integer BarSize() const { return FBarSize; }
  void SetBarSize(Integer Value) { FBarSize = Value < 0 ? 0 : Value; }
  const TdxBarPaintSubMenuBarEvent& OnPaintBar() const { return FOnPaintBar; }
  void SetOnPaintBar(const TdxBarPaintSubMenuBarEvent& Value) { FOnPaintBar = Value; }
  virtual void PaintBar(TCanvas* Canvas, const TRect& R);
  // Tear-off: a Detachable menu can be dragged off by its caption, and the DetachingBar
  // (an index into the manager's bars, -1 for none) floats in its place.
  bool Detachable() const { return FDetachable; }
  void SetDetachable(bool Value) { FDetachable = Value; }
  Integer DetachingBar() const;
  void SetDetachingBar(Integer Value);
  TdxBar* DetachingBarObject() const { return FDetachingBar; }
  const TNotifyEvent& OnDetaching() const { return FOnDetaching; }
  void SetOnDetaching(const TNotifyEvent& Value) { FOnDetaching = Value; }
  virtual void Detaching();
  // A bar going away stops being any sub-item's detaching bar.
  static void BarRemoved(TdxBar* Bar);
  // Whether the views show the caption on toolbars.
  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool Value);
  // Whether the menu's links may be changed while the bars are customized.
  virtual bool CanCustomizeLinks() const { return true; }
  // Whether Item may go into links owned by Owner without a cycle: not Owner itself, nor a
  // sub-item whose links (or a button whose drop-down menu's links) hold Owner, at any depth.
  static bool CanContainItem(const TPersistent* Owner, const TdxBarItem* Item);

protected:
  // A DetachingBar read from a stored form takes its bar once the whole form is read.
  void Loaded() override;
  // The menu's links belong to the item's manager.
  void BarManagerChanged() override;

private:
  Integer FLoadedDetachingBar = -1;
  std::unique_ptr<TdxBarItemLinks> FItemLinks;
  TNotifyEvent FOnPopup, FOnCloseUp;
  Integer FBarSize = 0;
  bool FDetachable = false;
  bool FShowCaption = true;
  TdxBar* FDetachingBar = nullptr;
  TNotifyEvent FOnDetaching;
  TdxBarPaintSubMenuBarEvent FOnPaintBar;
};

// The sub-item that publishes its links and menu events.
class TdxBarSubItem : public TCustomdxBarSubItem {
  RTL_DECLARE_CLASS(TdxBarSubItem, TCustomdxBarSubItem)
public:
  explicit TdxBarSubItem(TComponent* AOwner) : TCustomdxBarSubItem(AOwner) {}
  // At run time the menu is customized like a toolbar.
  bool AllowCustomizing() const { return FAllowCustomizing; }
  void SetAllowCustomizing(bool Value) { FAllowCustomizing = Value; }
  // Set for the sub-items the run-time popups build: their links stay as built.
  bool FixedLinks() const { return FFixedLinks; }
  void SetFixedLinks(bool Value) { FFixedLinks = Value; }
  bool CanCustomizeLinks() const override { return !FFixedLinks; }

private:
  bool FAllowCustomizing = true;
  bool FFixedLinks = false;
};

// =======================================================================================
// Item links
// =======================================================================================

class TdxBarItemLink : public TCollectionItem {
  RTL_DECLARE_CLASS(TdxBarItemLink, TCollectionItem)
public:
  explicit TdxBarItemLink(TCollection* Collection);
  ~TdxBarItemLink() override;
  void Assign(TPersistent* Source) override;

  // Published.
  bool BeginGroup() const;  // derived: see the .cpp
  void SetBeginGroup(bool Value);
  TdxBarItem* Item() const { return FItem; }
  void SetItem(TdxBarItem* Value);
  bool MostRecentlyUsed() const { return FMostRecentlyUsed; }
  void SetMostRecentlyUsed(bool Value);
  const std::string& UserCaption() const { return FUserCaption; }
  void SetUserCaption(const std::string& Value);
  TdxBarUserDefines UserDefine() const { return FUserDefine; }
  void SetUserDefine(TdxBarUserDefines Value);
  TBitmap* UserGlyph() const { return FUserGlyph.get(); }
  void SetUserGlyph(TBitmap* Value);
  TdxBarPaintStyle UserPaintStyle() const { return FUserPaintStyle; }
  void SetUserPaintStyle(TdxBarPaintStyle Value);
  Integer UserWidth() const { return FUserWidth; }
  void SetUserWidth(Integer Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

  // Derived.
  std::string Caption() const;
  TBitmap* Glyph() const;
  TdxBarPaintStyle PaintStyle() const;
  Integer Width() const;
  TdxBarItemLinks* Links() const;
  TdxBarManager* BarManager() const;
  TCustomdxBarControl* BarControl() const;
  TdxBarItemControl* Control() const { return FControl.get(); }
  const TRect& ItemRect() const { return FItemRect; }
  void SetItemRect(const TRect& R) { FItemRect = R; }
  bool BeginGroupFlag() const { return FBeginGroup; }
  Integer UseCount() const { return FUseCount; }
  void SetUseCount(Integer Value) { FUseCount = Value; }
  Integer RecentIndex() const;
  Integer AvailablePosition() const;
  Integer CanShowPosition() const;
  Integer ShownPosition() const;

  // Recent use.
  void ApplyMostRecentlyUsed();
  // Marks the link as used (Count 1: a command run through it; 0: only moved to the head).
  void UseLink(Integer Count);
  void MoveToRecentEnd();
  void MoveInRecency(Integer Position);

  void CreateControl();
  void DestroyControl();

  // A link generated for a container item's link stands for it: its use counts there.
  TdxBarItemLink* SourceLink() const { return FSourceLink; }
  void SetSourceLink(TdxBarItemLink* Value);
  // Takes Source's use count and recency.
  void CopyUsage(TdxBarItemLink* Source);
  // A container's link in a menu that shows the links generated for it in its place: it
  // stays in its collection (their use counts there) but is not shown.
  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool Value) { FExpanded = Value; }

  // --- For the item and the links collection.
  // The item is going before its links: the link forgets it.
  void ForgetItem() { FItem = nullptr; }
  // The visibility recorded while the links were read or assigned takes effect.
  void ApplyRecordedVisible() { FVisible = FRecordedVisible; }
  // Takes the recorded visibility through SetVisible even where it looks unchanged.
  void ReapplyRecordedVisible() {
    FVisible = !FRecordedVisible;
    SetVisible(FRecordedVisible);
  }
  // Sets the most-recently-used flag without applying it.
  void StoreMostRecentlyUsed(bool Value) { FMostRecentlyUsed = Value; }

protected:
  void Changed();

private:
  TdxBarItem* FItem = nullptr;
  std::unique_ptr<TdxBarItemControl> FControl;
  TRect FItemRect{0, 0, 0, 0};
  bool FBeginGroup = false;
  bool FMostRecentlyUsed = true;
  bool FVisible = true;
  bool FRecordedVisible = true;
  Integer FUseCount = 0;
  std::string FUserCaption;
  TdxBarUserDefines FUserDefine;
  std::unique_ptr<TBitmap> FUserGlyph;
  TdxBarPaintStyle FUserPaintStyle = psStandard;
  Integer FUserWidth = 0;
  TdxBarItemLink* FSourceLink = nullptr;
  bool FExpanded = false;
};

class TdxBarItemLinks : public TCollection {
  RTL_DECLARE_CLASS(TdxBarItemLinks, TCollection)
public:
  TdxBarItemLinks(TdxBarManager* Manager, TPersistent* Owner);
  ~TdxBarItemLinks() override;
  TPersistent* GetOwner() override { return FOwner; }
  void Assign(TPersistent* Source) override;

  TdxBarItemLink* Items(Integer Index) const { return static_cast<TdxBarItemLink*>(TCollection::Items(Index)); }
  TdxBarItemLink* Add() { return static_cast<TdxBarItemLink*>(TCollection::Add()); }
  TdxBarManager* BarManager() const { return FManager; }
  void SetBarManager(TdxBarManager* Value) { FManager = Value; }
  TPersistent* Owner() const { return FOwner; }
  TCustomdxBarControl* BarControl() const { return FBarControl; }

  const std::vector<TdxBarItemLink*>& AvailableLinks() const { return FAvailable; }
  const std::vector<TdxBarItemLink*>& CanShowLinks() const { return FCanShow; }
  const std::vector<TdxBarItemLink*>& ShownLinks() const { return FShown; }
  const std::vector<TdxBarItemLink*>& RecencyList() const { return FRecency; }
  Integer AvailableCount() const { return static_cast<Integer>(FAvailable.size()); }
  Integer RecentCount() const { return FRecentCount; }
  void RebuildShownLists();
  void SetRecentCount(Integer Count);
  void RestoreRecentCount();
  Integer CalcRecentCount() const;
  bool IsRecentMode() const;
  bool UseRecentItems() const { return FUseRecentItems; }
  void SetUseRecentItems(bool Value) { FUseRecentItems = Value; }
  void ApplyRecentData(bool ApplyVisible);
  void PackRecencyList();
  // --- Reset: each link takes, by position, the most-recently-used flag of Source's link.
  void CopyMostRecentlyUsed(TdxBarItemLinks* Source);
  bool ContainsItem(const TdxBarItem* Item) const;

  // The window of a bar's links; freeing it frees the item controls.
  TdxBarControl* CreateBarWindow();
  void FreeBarWindow();

  // --- Keyboard and menus.
  // The menu window of a sub-item's or popup menu's links (made hidden, not yet placed).
  TdxBarSubMenuControl* CreateMenuWindow();
  // Clicks the first enabled item, searching sub-items' links too, whose shortcut is
  // ShortCut; whether one was clicked.
  bool ExecuteShortCut(TShortCut ShortCut);
  // Each link's item brings its action's state in (the action's OnUpdate runs).
  void RefreshItemActions();
  // The next link after Start whose caption's mnemonic is Key (with the Shift and Ctrl
  // bits of Shift: 1 Shift, 4 Ctrl), cyclic over the shown links; null when none.
  TdxBarItemLink* FindLinkByAccelerator(Word Key, Integer Shift, TdxBarItemLink* Start) const;
  // Cyclic selection order over the shown links whose views can be selected.
  TdxBarItemLink* FirstSelectable() const;
  TdxBarItemLink* LastSelectable() const;
  TdxBarItemLink* NextSelectable(TdxBarItemLink* Link) const;
  TdxBarItemLink* PrevSelectable(TdxBarItemLink* Link) const;
  bool IsAssigning() const { return FAssigning; }

  // --- For the links and the windows that show them.
  // A link going away leaves every list.
  void RemoveFromLists(const TdxBarItemLink* Link);
  // Puts Link at Position in the recency order: 0 is the head, past the end the tail.
  void PlaceInRecency(TdxBarItemLink* Link, Integer Position);
  // The window that shows the links takes them; a window going away lets go of them.
  void AttachBarControl(TCustomdxBarControl* Control) { FBarControl = Control; }
  void DetachBarControl(const TCustomdxBarControl* Control) {
    if (FBarControl == Control) FBarControl = nullptr;
  }

protected:
  void Update(TCollectionItem* Item) override;
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

private:
  TdxBarManager* FManager;
  TPersistent* FOwner;
  // A component of the manager, made by CreateBarWindow and released by FreeBarWindow; a
  // window freed by its owner first tells the links.
  TCustomdxBarControl* FBarControl = nullptr;
  std::vector<TdxBarItemLink*> FAvailable, FCanShow, FShown, FRecency;
  Integer FRecentCount = -1, FSavedRecentCount = -1;
  bool FUseRecentItems = true;
  bool FAssigning = false;
};
