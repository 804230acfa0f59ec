#pragma once
// The bar manager: the list of live managers, the categories, the backgrounds, the
// manager with its options, events, images and fonts, the hooks' release and the unit's
// start and end.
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
// Manager
// =======================================================================================

// Every live bar manager of the process, in creation order.
class TdxBarManagerList : public TObject {
  RTL_DECLARE_CLASS(TdxBarManagerList, TObject)
public:
  ~TdxBarManagerList() override;
  Integer Count() const { return static_cast<Integer>(managers_.size()); }
  // Null outside 0..Count-1.
  TdxBarManager* Items(Integer Index) const;
  TdxBarManager* ManagerOf(TComponent* Form) const;
  // A manager joins the list when it is made and leaves it when it goes.
  void Add(TdxBarManager* Manager) { managers_.push_back(Manager); }
  void Remove(TdxBarManager* Manager);

private:
  std::vector<TdxBarManager*> managers_;
};

// The process's manager list (null outside the unit's start and end).
TdxBarManagerList* dxBarManagerList();

// The category names of a manager; every item refers to its category by index, so
// inserting, deleting, exchanging and moving names renumbers the items.
class TdxBarManagerCategories : public TStringList {
  RTL_DECLARE_CLASS(TdxBarManagerCategories, TStringList)
public:
  explicit TdxBarManagerCategories(TdxBarManager* Manager = nullptr);
  void Delete(Integer Index) override;
  void Insert(Integer Index, const std::string& S) override;
  void Exchange(Integer Index1, Integer Index2) override;
  void Move(Integer CurIndex, Integer NewIndex) override;
  void ReassignCategory(Integer From, Integer To);
  void Clear() override;
  ~TdxBarManagerCategories() override;
  // The lines of Source; the category states of another manager's list are copied.
  void Assign(TPersistent* Source) override;
  // Per category: which of its items are visible, and whether the category is listed.
  void DefineProperties(TFiler* Filer) override;

  // What the manager keeps per category, in the category's object slot. The list owns its
  // records: a record goes with its line, and an object put in a slot by anyone else is
  // neither read as a record nor freed here.
  class Record;
  // The category's record, null when it has none of this list's.
  Record* RecordOf(Integer Index) const;
  Record* EnsureRecord(Integer Index);

protected:
  void Changed() override;

private:
  void dropRecord(Integer Index);
  TdxBarManager* manager_;
  bool moving_ = false;
  std::vector<std::unique_ptr<Record>> records_;
};

// The manager's background bitmaps: Bar is tiled under the bars (a change re-applies the
// manager's look), SubMenu is kept for the menus.
class TdxBarBackgrounds : public TPersistent {
  RTL_DECLARE_CLASS(TdxBarBackgrounds, TPersistent)
public:
  explicit TdxBarBackgrounds(TdxBarManager* Manager = nullptr);
  ~TdxBarBackgrounds() override;
  void Assign(TPersistent* Source) override;
  TBitmap* Bar() const { return bar_.get(); }
  void SetBar(TBitmap* Value);
  TBitmap* SubMenu() const { return subMenu_.get(); }
  void SetSubMenu(TBitmap* Value) { subMenu_->Assign(Value); }

private:
  void barChanged(TObject* Sender);
  TdxBarManager* manager_;
  std::unique_ptr<TBitmap> bar_, subMenu_;
};
// The open customizing form shows the manager's options again, and a bar's row (dxBarCustForm.cpp).
void RefreshCustomizingOptions();
void RefreshCustomizingBar(TdxBar* Bar);

class TdxBarManager : public TComponent {
  RTL_DECLARE_CLASS(TdxBarManager, TComponent)
public:
  explicit TdxBarManager(TComponent* AOwner);
  ~TdxBarManager() override;
  void BeforeDestruction() override;

  // Published.
  TdxBars* Bars() const { return bars_.get(); }
  void SetBars(TdxBars* Value);
  TStrings* Categories() const { return categories_.get(); }
  void SetCategories(TStrings* Value) { categories_->Assign(Value); }
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* Value) { font_->Assign(Value); }
  TdxBarManagerStyle Style() const { return style_; }
  void SetStyle(TdxBarManagerStyle Value);
  // Decides the look while Style is bmsUseLookAndFeel.
  TcxLookAndFeel* LookAndFeel() const { return lookAndFeel_.get(); }
  void SetLookAndFeel(TcxLookAndFeel* Value) { lookAndFeel_->Assign(Value); }
  // The theme library serves every class the themed look draws with.
  bool ThemesUsable() const { return themesUsable_; }
  Byte MostRecentItemsPercents() const { return mostRecentItemsPercents_; }
  void SetMostRecentItemsPercents(Byte Value);
  Integer ButtonArrowWidth() const { return buttonArrowWidth_; }
  void SetButtonArrowWidth(Integer Value);
  bool LargeIcons() const { return largeIcons_; }
  void SetLargeIcons(bool Value);
  bool UseSystemFont() const { return useSystemFont_; }
  void SetUseSystemFont(bool Value);
  bool Scaled() const { return scaled_; }
  void SetScaled(bool Value);
  // After a change of the system's non-client metrics.
  void UpdateFontFromSystem();
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool Value) {
    if (showHint_ == Value) return;
    showHint_ = Value;
    RefreshCustomizingOptions();
  }
  bool CanCustomize() const { return canCustomize_; }
  void SetCanCustomize(bool Value) { canCustomize_ = Value; }
  // Leaving an in-place edit other than by Esc commits its text.
  bool AlwaysSaveText() const { return alwaysSaveText_; }
  void SetAlwaysSaveText(bool Value) { alwaysSaveText_ = Value; }
  // Item groups.
  Integer GroupCount() const { return static_cast<Integer>(groups_.size()); }
  TdxBarGroup* Groups(Integer Index) const { return groups_[Index]; }
  TdxBarGroup* AddGroup();
  // The dock sites' colour: the owner form's Color while AutoDockColor is set.
  bool AutoDockColor() const { return autoDockColor_; }
  void SetAutoDockColor(bool Value);
  TColor DockColor() const;
  void SetDockColor(TColor Value);
  bool IsDockColorStored() const { return !autoDockColor_; }
  bool MakeDisabledImagesFaded() const { return makeDisabledImagesFaded_; }
  void SetMakeDisabledImagesFaded(bool Value);
  // The image lists the items' ImageIndex refers to. A list that is freed is dropped; a
  // change of a list's images or size refreshes the bar windows.
  TCustomImageList* Images() const { return imageLists_[ilImages].list; }
  void SetImages(TCustomImageList* Value) { setImageList(ilImages, Value); }
  TCustomImageList* HotImages() const { return imageLists_[ilHot].list; }
  void SetHotImages(TCustomImageList* Value) { setImageList(ilHot, Value); }
  TCustomImageList* DisabledImages() const { return imageLists_[ilDisabled].list; }
  void SetDisabledImages(TCustomImageList* Value) { setImageList(ilDisabled, Value); }
  TCustomImageList* LargeImages() const { return imageLists_[ilLarge].list; }
  void SetLargeImages(TCustomImageList* Value) { setImageList(ilLarge, Value); }
  // The colour image-list images are drawn on before their bottom-left pixel's colour is
  // taken as transparent.
  TColor ImageListBkColor() const { return imageListBkColor_; }
  void SetImageListBkColor(TColor Value);
  // With LargeIcons, toolbars take LargeImages (when assigned) instead of doubling Images.
  bool UseLargeImagesForLargeIcons() const { return useLargeImagesForLargeIcons_; }
  void SetUseLargeImagesForLargeIcons(bool Value);
  bool UsesLargeImages() const { return largeIcons_ && useLargeImagesForLargeIcons_ && LargeImages(); }
  const TdxBarClickItemEvent& OnClickItem() const { return onClickItem_; }
  void SetOnClickItem(const TdxBarClickItemEvent& Value) { onClickItem_ = Value; }
  const TdxBarEvent& OnBarVisibleChange() const { return onBarVisibleChange_; }
  void SetOnBarVisibleChange(const TdxBarEvent& Value) { onBarVisibleChange_ = Value; }
  const TdxBarItemLinkEvent& OnItemLinkAdd() const { return onItemLinkAdd_; }
  void SetOnItemLinkAdd(const TdxBarItemLinkEvent& Value) { onItemLinkAdd_ = Value; }
  const TdxBarItemLinkEvent& OnItemLinkDelete() const { return onItemLinkDelete_; }
  void SetOnItemLinkDelete(const TdxBarItemLinkEvent& Value) { onItemLinkDelete_ = Value; }

  // Items.
  Integer ItemCount() const { return static_cast<Integer>(items_.size()); }
  TdxBarItem* Items(Integer Index) const;
  TdxBarItem* ItemByName(const std::string& Name) const;
  void MoveItem(Integer CurIndex, Integer NewIndex);
  Integer GetItemsByCategory(Integer Category, TList* List) const;
  void DestroyItems();

  // Categories: a category without a record reads as ivAlways and visible.
  TdxBarItemVisible GetCategoryItemsVisible(Integer Index) const;
  void SetCategoryItemsVisible(Integer Index, TdxBarItemVisible Value);
  bool GetCategoryVisible(Integer Index) const;
  void SetCategoryVisible(Integer Index, bool Value);
  // The index of the N-th (from 0) visible category, -1 when there is none.
  Integer GetVisibleCategoryIndex(Integer N) const;

  TdxBar* BarByCaption(const std::string& Caption) const;
  TdxBar* BarByName(const std::string& Name) const;
  TCustomForm* OwnerForm() const { return ownerForm_; }
  TdxDockControl* BuiltInDockControl(TdxBarDockingStyle Style) const;

  bool IsLoading() const { return ComponentState().Contains(csLoading); }
  bool IsDestroying() const { return ComponentState().Contains(csDestroying); }
  bool IsDesigning() const { return ComponentState().Contains(csDesigning); }
  // Customized at run time or designed.
  bool IsCustomizing() const { return customizing_ || IsDesigning(); }

  // Recent use: new links and links marked most recently used start with this count.
  Integer RecentUseThreshold() const { return recentUseThreshold_; }
  void CalcRecentUseThreshold();

  // Look.
  TdxBarManagerStyle GetEffectiveStyle() const;
  bool IsRecentItemsStyle() const { return GetEffectiveStyle() != bmsStandard; }
  const TdxBarItemControlPainter* PainterClass() const { return painter_; }
  void StyleChanged();
  void CalcImageMetrics();
  Integer ImageSize() const { return imageSize_; }
  Integer ButtonGlyphWidth() const { return buttonGlyphWidth_; }
  Integer ButtonGlyphHeight() const { return buttonGlyphHeight_; }
  Integer ArrowWidth() const { return arrowWidth_; }
  Integer DragMarkOffset() const { return dragMarkOffset_; }
  Integer DragMarkSize() const { return dragMarkSize_; }
  // The room a docked bar keeps for dragging: the drag mark when the bar can move.
  Integer DragAreaSize(const TdxBar* Bar) const;
  HFONT FontHandle() const { return fontHandle_.Handle(); }
  // The same font turned to read downwards, for vertical bars that rotate their captions.
  HFONT RotatedFontHandle() const { return rotatedFontHandle_.Handle(); }
  // The paint objects the looks share, rebuilt from the system colours.
  enum PaintBrush { pbFlatFrame, pbFlatBar, pbFlatDown, pbFlatDownSelected, pbFlatSelected, pbCount };
  HBRUSH Brush(PaintBrush Which) const { return brushes_[Which].Handle(); }
  // The themed look's bar brush: the toolbar theme's fill colour (button face when the theme
  // gives none); null while themes are not usable.
  HBRUSH ThemeToolbarBrush() const { return themeToolbarBrush_.Handle(); }
  void RefreshPaintObjects();
  // Every dock site and bar window takes new colours and frames and repaints.
  void RefreshDockControlsAndBars();

  virtual void DoClickItem(TdxBarItem* Item);
  // Closes every open bar window of the chain; a toolbar leaves its selection.
  void HideAll();
  TdxBarItemControl* SelectedItemControl() const { return selectedItemControl_; }
  // While customizing, the control the customizing commands act on.
  void SetSelectedItemControl(TdxBarItemControl* Control);

  // --- Keyboard routing and menus.
  // The thread's keyboard, mouse and call-window hooks serve every manager of the thread;
  // the first manager sets them, the last one removes them.
  void InstallHooks();
  // F10 (without a shift key) opens the main menu as Alt does.
  bool UseF10ForMenu() const { return useF10ForMenu_; }
  void SetUseF10ForMenu(bool Value) { useF10ForMenu_ = Value; }
  // The main form's manager also serves the keys of other normal forms without a manager.
  bool AllowCallFromAnotherForm() const { return allowCallFromAnotherForm_; }
  void SetAllowCallFromAnotherForm(bool Value) { allowCallFromAnotherForm_ = Value; }
  // The first bar marked as the main menu, null when none.
  TdxBar* MainMenuBar() const;
  // Runs the item whose shortcut is ShortCut (a key and its Shift, Ctrl and Alt bits) on
  // the main menu, then on the other visible bars; whether one ran.
  bool ExecuteShortCut(TShortCut ShortCut);
  // The toolbar window in menu mode, null when none.
  TdxBarControl* MenuModeBar() const { return menuModeBar_; }

  // --- Hints of the selected item: shown after the cursor rested on it, hidden after a
  // while; the next one shows at once when it comes soon after.
  static constexpr UINT HintShowDelay = 1000;
  static constexpr UINT HintHideDelay = 10000;
  static constexpr UINT HintRecentDelay = 400;
  bool ShowHintForDisabledItems() const { return showHintForDisabledItems_; }
  void SetShowHintForDisabledItems(bool Value) { showHintForDisabledItems_ = Value; }
  bool ShowShortCutInHint() const { return showShortCutInHint_; }
  void SetShowShortCutInHint(bool Value) {
    if (showShortCutInHint_ == Value) return;
    showShortCutInHint_ = Value;
    RefreshCustomizingOptions();
  }
  void UpdateHint(bool Active, const std::string& CustomText);
  void ShowHintNow();

  // The dock sites' initial sizes: left width, right width, top height, bottom height.
  void DefineProperties(TFiler* Filer) override;

  // --- Layout storage: the user's arrangement of bars, links and usage kept in the
  // registry (under RegistryPath, current user) and/or an INI file, read at the end of
  // loading and written when the manager goes with its form. A layout is read and checked
  // whole before any of it is applied: a damaged or foreign one changes nothing.
  bool StoreInRegistry() const { return storeInRegistry_; }
  void SetStoreInRegistry(bool Value);
  bool StoreInIniFile() const { return storeInIniFile_; }
  void SetStoreInIniFile(bool Value);
  const std::string& RegistryPath() const { return registryPath_; }
  void SetRegistryPath(const std::string& Value) { registryPath_ = Value; }
  const std::string& IniFileName() const { return iniFileName_; }
  void SetIniFileName(const std::string& Value) { iniFileName_ = Value; }
  // Whether a stored layout was found, well formed and applied.
  bool LoadLayoutFromRegistry(const std::string& Path);
  void SaveLayoutToRegistry(const std::string& Path);
  bool LoadLayoutFromIni(const std::string& FileName);
  // The file is written whole or not at all; a failed write raises and keeps the old file.
  void SaveLayoutToIni(const std::string& FileName);
  // A dock site's name preceded by its named owners, joined with "."; resolved back from
  // the global component lookup (the form first) by FindDockControlByPath.
  static std::string GetDockControlPath(TControl* DockControl);
  static TControl* FindDockControlByPath(const std::string& Path);

  // --- Reset from the stored form: the designed bars, links and usage flags are read
  // again from the owner form's stored description.
  // A full reset restores a bar's caption, docking, position and options with its links;
  // a plain one its links only.
  bool UseFullReset() const { return useFullReset_; }
  void SetUseFullReset(bool Value) { useFullReset_ = Value; }
  const TdxBarEvent& OnBarBeforeReset() const { return onBarBeforeReset_; }
  void SetOnBarBeforeReset(const TdxBarEvent& Value) { onBarBeforeReset_ = Value; }
  const TdxBarEvent& OnBarAfterReset() const { return onBarAfterReset_; }
  void SetOnBarAfterReset(const TdxBarEvent& Value) { onBarAfterReset_ = Value; }
  virtual void DoBarBeforeReset(TdxBar* Bar);
  virtual void DoBarAfterReset(TdxBar* Bar);
  // A form holding this manager as it was designed (its items are the owner form's), or
  // null when the owner form's class has no stored description or it has no such manager.
  std::unique_ptr<TCustomForm> ResetFromFormResource();
  // Every menu and toolbar takes back the designed most-recently-used flags.
  void ResetUsageData();
  void ResetUsageDataWithConfirmation();
  // While a temporary form is read for a reset: a manager then loads no stored layout.
  static bool IsReadingTemporaryForm();

  // --- Docking, floating bars and owner-form messages.
  bool HideFloatingBarsWhenInactive() const { return hideFloatingBarsWhenInactive_; }
  void SetHideFloatingBarsWhenInactive(bool Value);
  // Styles no bar may take on the form's own dock sites.
  TdxBarDockingStyles NotDocking() const { return notDocking_; }
  void SetNotDocking(TdxBarDockingStyles Value) { notDocking_ = Value; }
  bool SunkenBorder() const { return sunkenBorder_; }
  void SetSunkenBorder(bool Value);
  // How long a floating bar dragged over a site rests before it docks (milliseconds).
  Integer WaitForDockingTime() const { return waitForDockingTime_; }
  void SetWaitForDockingTime(Integer Value) {
    if (Value >= 0) waitForDockingTime_ = Value;
  }
  const TdxBarCanDockingEvent& OnDocking() const { return onDocking_; }
  void SetOnDocking(const TdxBarCanDockingEvent& Value) { onDocking_ = Value; }
  const TdxBarEvent& OnBarClose() const { return onBarClose_; }
  void SetOnBarClose(const TdxBarEvent& Value) { onBarClose_ = Value; }
  const TdxBarEvent& OnBarDockingStyleChange() const { return onBarDockingStyleChange_; }
  void SetOnBarDockingStyleChange(const TdxBarEvent& Value) { onBarDockingStyleChange_ = Value; }
  // Whether Bar may take Style on DockControl (null: the form's own site of Style).
  virtual bool CanDocking(TdxBar* Bar, TdxBarDockingStyle Style, TdxDockControl* DockControl);
  virtual void DoBarClose(TdxBar* Bar);
  virtual void DoBarDockingStyleChange(TdxBar* Bar);
  // While locked the dock sites do not redraw and the bars defer their rebuilding.
  bool LockUpdate() const { return lockUpdate_; }
  void SetLockUpdate(bool Value);
  // --- Menus: how they come on screen, personalised menus and popup-menu links.
  // An open customizing form shows each change.
  TdxBarMenuAnimations MenuAnimations() const { return menuAnimations_; }
  void SetMenuAnimations(TdxBarMenuAnimations Value) {
    if (menuAnimations_ == Value) return;
    menuAnimations_ = Value;
    RefreshCustomizingOptions();
  }
  bool MenusShowRecentItemsFirst() const { return menusShowRecentItemsFirst_; }
  void SetMenusShowRecentItemsFirst(bool Value) {
    if (menusShowRecentItemsFirst_ == Value) return;
    menusShowRecentItemsFirst_ = Value;
    RefreshCustomizingOptions();
  }
  bool ShowFullMenusAfterDelay() const { return showFullMenusAfterDelay_; }
  void SetShowFullMenusAfterDelay(bool Value) {
    if (showFullMenusAfterDelay_ == Value) return;
    showFullMenusAfterDelay_ = Value;
    RefreshCustomizingOptions();
  }
  // Personalised menus show their most recently used links first, the rest on expanding.
  bool IsPersonalisedMenus() const { return IsRecentItemsStyle() && menusShowRecentItemsFirst_; }
  // The controls whose right click and context-menu key open a bar popup menu.
  TdxBarPopupMenuLinks* PopupMenuLinks() const;
  void SetPopupMenuLinks(TdxBarPopupMenuLinks* Value);
  // While a menu is torn off: its drag owns the mouse and the keys.
  bool Detaching() const { return detaching_; }
  void SetDetaching(bool Value) { detaching_ = Value; }

  // Every dock site of the manager: the form's four and each application site.
  Integer DockControlCount() const { return static_cast<Integer>(dockControls_.size()); }
  TdxDockControl* DockControls(Integer Index) const { return dockControls_[Index]; }
  void AddDockControl(TdxDockControl* DockControl);
  void RemoveDockControl(TdxDockControl* DockControl);
  // The messages sent to the owner form's window, seen before the form handles them.
  void OwnerFormMessage(UINT Message, WPARAM WParam, LPARAM LParam);
  bool FormActive() const { return formActive_; }
  void SetFormActive(bool Active, bool Forced, HWND ActivatedWindow);
  void UpdateFloatingBars(bool Show, bool Forced, HWND ActivatedWindow);
  // Moves every floating bar back inside the work area of the form's monitor.
  void CheckFloatingBarsOnScreen();
  // Bars whose windows went with a destroyed window, shown again when it is made anew.
  std::vector<TdxBar*>& BarsToReshow() { return barsToReshow_; }

  // --- Manager options and events (docking area).
  // The designed bars may be reset (with a form read exactly once).
  bool AllowReset() const { return allowReset_; }
  void SetAllowReset(bool Value) { allowReset_ = Value; }
  bool CanReset() const;
  // Counts how often the manager was read from a stored form.
  void ReadState(TReader* Reader) override;
  // The categorized items and the groups of Root are stored as the manager's children.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  // Bars emptied by hiding a category's items are hidden, and shown again with them.
  bool AutoHideEmptyBars() const { return autoHideEmptyBars_; }
  void SetAutoHideEmptyBars(bool Value);
  // Bitmaps tiled under the bars and under the menus.
  TdxBarBackgrounds* Backgrounds() const { return backgrounds_.get(); }
  void SetBackgrounds(TdxBarBackgrounds* Value);
  TCustomImageList* DisabledLargeImages() const { return imageLists_[ilDisabledLarge].list; }
  void SetDisabledLargeImages(TCustomImageList* Value) { setImageList(ilDisabledLarge, Value); }
  // The main menu bar shows a close button at its end (OnCloseButtonClick); flat in the
  // Standard look with FlatCloseButton.
  bool ShowCloseButton() const { return showCloseButton_; }
  void SetShowCloseButton(bool Value);
  bool FlatCloseButton() const { return flatCloseButton_; }
  void SetFlatCloseButton(bool Value);
  // The customizing form's help button.
  TBitmap* HelpButtonGlyph() const { return helpButtonGlyph_.get(); }
  void SetHelpButtonGlyph(TBitmap* Value) { helpButtonGlyph_->Assign(Value); }
  THelpContext HelpContext() const { return helpContext_; }
  void SetHelpContext(THelpContext Value) { helpContext_ = Value; }
  bool ShowHelpButton() const { return showHelpButton_; }
  void SetShowHelpButton(bool Value);
  // The width of a large button's drop-down arrow part; values below 2 are ignored.
  Integer LargeButtonArrowWidth() const { return largeButtonArrowWidth_; }
  void SetLargeButtonArrowWidth(Integer Value);
  // Glyphs in menus are stretched to the menu's glyph size.
  bool StretchGlyphs() const { return stretchGlyphs_; }
  void SetStretchGlyphs(bool Value) { stretchGlyphs_ = Value; }
  // An MDI child's main menu is merged even while the child is not maximized.
  bool AlwaysMerge() const { return alwaysMerge_; }
  void SetAlwaysMerge(bool Value) { alwaysMerge_ = Value; }
  const TdxBarEvent& OnBarAdd() const { return onBarAdd_; }
  void SetOnBarAdd(const TdxBarEvent& Value) { onBarAdd_ = Value; }
  const TdxBarEvent& OnBarDelete() const { return onBarDelete_; }
  void SetOnBarDelete(const TdxBarEvent& Value) { onBarDelete_ = Value; }
  const TdxBarItemLinkEvent& OnItemLinkChange() const { return onItemLinkChange_; }
  void SetOnItemLinkChange(const TdxBarItemLinkEvent& Value) { onItemLinkChange_ = Value; }
  const TNotifyEvent& OnCloseButtonClick() const { return onCloseButtonClick_; }
  void SetOnCloseButtonClick(const TNotifyEvent& Value) { onCloseButtonClick_ = Value; }
  const TNotifyEvent& OnHelpButtonClick() const { return onHelpButtonClick_; }
  void SetOnHelpButtonClick(const TNotifyEvent& Value) { onHelpButtonClick_ = Value; }
  // --- Customization: the bars rearranged at run time by dragging items and links (a new
  // link from the customizing form's commands, a link moved, copied with Ctrl, deleted
  // when dropped off every bar, or regrouped by a small move along its own bar).
  bool Customizing() const { return customizing_; }
  void SetCustomizing(bool Value);
  // The window that holds the mouse while an item or link is dragged.
  HWND GetDragCaptureWindow() const;
  // Runs the whole drag of Link (or of a new link to Item when Link is null) until the
  // left button is released (the drop) or Esc (nothing changes).
  void DragItemOrLink(TdxBarItem* Item, TdxBarItemLink* Link);
  bool Dragging() const { return dragging_; }
  TdxBarItem* DraggingItem() const { return draggingItem_; }
  TdxBarItemLink* DraggingItemLink() const { return draggingItemLink_; }
  // What a bar window's pressed link would drag (set before the drag starts; cleared when
  // the press ends without one).
  void SetDraggingItem(TdxBarItem* Item, TdxBarItemLink* Link) {
    draggingItem_ = Item;
    draggingItemLink_ = Link;
  }
  // Where the press that starts a link's drag was made (screen point): the move along the
  // bar that switches the link's group separator is measured from it. Without it the drag
  // measures from the cursor where it starts.
  void SetDragStartPoint(const TPoint& ScreenPoint) {
    dragStartPoint_ = ScreenPoint;
    hasDragStartPoint_ = true;
  }
  // A window shown for the drag (by the customizing form); destroyed when the drag ends.
  HWND DragWindow() const { return dragWindow_; }
  void SetDragWindow(HWND Value) { dragWindow_ = Value; }
  // The I-shaped mark where a dragged link would go, drawn and erased alike (inverted).
  void DrawInsertionMark(TdxBarItemControl* Control, bool OutsideItem, bool Vertical, bool Before);
  // The customizing form's commands list follows an item's change while designing.
  void ItemChanged(TdxBarItem* Item);
  const TNotifyEvent& OnShowCustomizingForm() const { return onShowCustomizingForm_; }
  void SetOnShowCustomizingForm(const TNotifyEvent& Value) { onShowCustomizingForm_ = Value; }
  const TNotifyEvent& OnHideCustomizingForm() const { return onHideCustomizingForm_; }
  void SetOnHideCustomizingForm(const TNotifyEvent& Value) { onHideCustomizingForm_ = Value; }
  const TdxBarMenuMergeEvent& OnMenuMerge() const { return onMenuMerge_; }
  void SetOnMenuMerge(const TdxBarMenuMergeEvent& Value) { onMenuMerge_ = Value; }
  const TdxBarShowPopupEvent& OnShowCustomizingPopup() const { return onShowCustomizingPopup_; }
  void SetOnShowCustomizingPopup(const TdxBarShowPopupEvent& Value) { onShowCustomizingPopup_ = Value; }
  const TdxBarShowPopupEvent& OnShowToolbarsPopup() const { return onShowToolbarsPopup_; }
  void SetOnShowToolbarsPopup(const TdxBarShowPopupEvent& Value) { onShowToolbarsPopup_ = Value; }
  virtual void DoCloseButtonClick();
  virtual void DoHelpButtonClick();
  virtual void DoShowCustomizingPopup(TdxBarItemLinks* Links);
  virtual void DoShowToolbarsPopup(TdxBarItemLinks* Links);
  // The bar, link and customizing-form events are raised here (not while loading or
  // destroying, as each event allows).
  void DoBarAdd(TdxBar* Bar);
  void DoBarDelete(TdxBar* Bar);
  void DoItemLinkChange(TdxBarItemLink* Link);
  void DoShowCustomizingForm();
  void DoHideCustomizingForm();

  // --- MDI menu merging: the active maximized MDI child's main menu joins the main menu
  // bar, after a sub-item holding the child's system menu; the bar shows the child's
  // minimize, restore and close buttons at its end.
  void MDIChildActivated();
  void MergeChildMenu(HWND ChildWindow, bool Merge, bool SystemMenuOnly, bool KeepLocked);
  void AddSystemMenuItem(HWND ChildWindow);
  void RemoveSystemMenuItem();
  HWND GetActiveMDIChild() const;
  // The active MDI child is maximized (as last seen by MDIChildActivated).
  bool IsMDIChildMaximized() const { return mdiChildMaximized_; }
  HWND LastActiveMDIChild() const { return lastActiveMDIChild_; }

  // --- Bar popups: the toolbars popup lists the bars that may be shown or hidden, then
  // "&Customize..." (with CanCustomize).
  void FillToolbarsPopup(TdxBarItemLinks* Links);
  void AddCustomizeItem(TdxBarItemLinks* Links, bool BeginGroup);

protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TdxBarItem;
  friend class TdxBarManagerCategories;
  friend class TdxBar;
  void fontChanged(TObject* Sender);
  void rebuildFontHandle();
  void createPaintObjects();
  void lookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues Changed);
  void destroyPaintObjects();
  void rebuildBarWindows();
  enum ImageListSlot { ilImages, ilHot, ilDisabled, ilLarge, ilDisabledLarge, ilCount };
  void setImageList(ImageListSlot Slot, TCustomImageList* Value);
  void imageListChanged(TObject* Sender);
  void checkLinksResolved();
  void readDockControlHeights(TReader* Reader);
  void writeDockControlHeights(TWriter* Writer);
  static TComponent* ownerFor(TComponent* AOwner);
  // Menus.
  TdxBarMenuAnimations menuAnimations_ = TdxBarMenuAnimations::maNone;
  bool menusShowRecentItemsFirst_ = true, showFullMenusAfterDelay_ = true, stretchGlyphs_ = true;
  bool detaching_ = false;
  mutable std::unique_ptr<TdxBarPopupMenuLinks> popupMenuLinks_;
  // Docking state.
  bool hideFloatingBarsWhenInactive_ = true;
  TdxBarDockingStyles notDocking_;
  bool sunkenBorder_ = false;
  Integer waitForDockingTime_ = 21;
  TdxBarCanDockingEvent onDocking_;
  TdxBarEvent onBarClose_, onBarDockingStyleChange_;
  bool lockUpdate_ = false;
  std::vector<TdxDockControl*> dockControls_;
  bool formActive_ = false;
  bool updatingFloatingBars_ = false;
  std::vector<TdxBar*> barsToReshow_;
  // Options and events of the docking area.
  bool allowReset_ = true, autoHideEmptyBars_ = false, showCloseButton_ = false, flatCloseButton_ = false;
  std::unique_ptr<TdxBarBackgrounds> backgrounds_;
  std::unique_ptr<TBitmap> helpButtonGlyph_;
  THelpContext helpContext_ = 0;
  bool showHelpButton_ = false;
  Integer largeButtonArrowWidth_ = 13;
  bool alwaysMerge_ = false;
  Integer formReads_ = 0;
  TdxBarEvent onBarAdd_, onBarDelete_;
  TdxBarItemLinkEvent onItemLinkChange_;
  TNotifyEvent onCloseButtonClick_, onHelpButtonClick_, onShowCustomizingForm_, onHideCustomizingForm_;
  TdxBarMenuMergeEvent onMenuMerge_;
  TdxBarShowPopupEvent onShowCustomizingPopup_, onShowToolbarsPopup_;
  void createDockingOptions();
  void backgroundsChanged();
  // MDI merging.
  HWND lastActiveMDIChild_ = nullptr;
  bool mdiChildMaximized_ = false;
  bool childMenuBarWasVisible_ = false;
  void setChildMenuBarVisible(TdxBarManager* Child, bool Visible);
  void showItemHelp(const HELPINFO& Info);

  bool constructing_ = true;
  TCustomForm* ownerForm_ = nullptr;
  std::unique_ptr<TdxBarManagerCategories> categories_;
  std::unique_ptr<TFont> font_;
  std::unique_ptr<TdxBars> bars_;
  std::unique_ptr<TcxLookAndFeel> lookAndFeel_;
  bool themesUsable_ = false;
  std::vector<TdxBarItem*> items_;
  TdxBarManagerStyle style_ = bmsEnhanced;
  const TdxBarItemControlPainter* painter_ = nullptr;
  Byte mostRecentItemsPercents_ = 95;
  Integer recentUseThreshold_ = 0;
  Integer buttonArrowWidth_ = 11;
  bool largeIcons_ = false;
  bool useSystemFont_ = false;
  bool scaled_ = true;
  bool fontGuard_ = false;
  bool showHint_ = true;
  bool canCustomize_ = true;
  bool autoDockColor_ = true;
  TColor dockColor_ = clBtnFace;
  bool makeDisabledImagesFaded_ = false;
  struct ImageListRef {
    TCustomImageList* list = nullptr;
    std::unique_ptr<TChangeLink> link;
  };
  ImageListRef imageLists_[ilCount];
  TColor imageListBkColor_ = clFuchsia;
  bool useLargeImagesForLargeIcons_ = false;
  GdiBrush brushes_[pbCount];
  GdiBrush themeToolbarBrush_;
  bool office11ColorsHeld_ = false;
  void rebuildThemeToolbarBrush();
  // A theme change chooses the painter again (themes may have become usable or not).
  std::unique_ptr<TdxThemeChangedNotificator> themeNotificator_;
  void themeChanged();
  Integer imageSize_ = 16, buttonGlyphWidth_ = 23, buttonGlyphHeight_ = 22, arrowWidth_ = 11;
  Integer dragMarkOffset_ = 0, dragMarkSize_ = 0;
  GdiFont fontHandle_;
  GdiFont rotatedFontHandle_;
  TdxBarItemControl* selectedItemControl_ = nullptr;
  bool alwaysSaveText_ = false;
  friend class TdxBarGroup;
  friend class TdxBarBackgrounds;
  std::vector<TdxBarGroup*> groups_;
  bool useF10ForMenu_ = true;
  bool showHintForDisabledItems_ = true;
  bool showShortCutInHint_ = false;
  bool allowCallFromAnotherForm_ = false;
  TdxBarControl* menuModeBar_ = nullptr;
  friend class TdxBarControl;
  TdxBarClickItemEvent onClickItem_;
  TdxBarEvent onBarVisibleChange_;
  TdxBarItemLinkEvent onItemLinkAdd_, onItemLinkDelete_;
  // --- Layout storage.
  bool storeInRegistry_ = false, storeInIniFile_ = false;
  std::string registryPath_, iniFileName_;
  void loadStoredLayout();
  void saveStoredLayout();
  // The layout is written as the owner form goes, while its items and bars still exist.
  void watchOwnerForm();
  bool useFullReset_ = false;
  TdxBarEvent onBarBeforeReset_, onBarAfterReset_;
  void helpButtonGlyphChanged(TObject* Sender);
  // --- Customization.
  bool customizing_ = false;
  bool dragging_ = false;
  TdxBarItem* draggingItem_ = nullptr;
  TdxBarItemLink* draggingItemLink_ = nullptr;
  HWND dragWindow_ = nullptr;
  TPoint dragStartPoint_{0, 0};
  bool hasDragStartPoint_ = false;
  // The forms disabled while the customizing form is shown, enabled again after it.
  std::vector<HWND> disabledForms_;
};

// Unit-wide keyboard and mouse routing (the thread's hooks).
namespace dxBarHooks {
// Removes Manager from the hooked managers; the last one takes the hooks away.
void Release(TdxBarManager* Manager);
// Whether the hooks are set.
bool Installed();
}  // namespace dxBarHooks

namespace dxBarUnit {
void Initialize();
void Finalize();
}  // namespace dxBarUnit
