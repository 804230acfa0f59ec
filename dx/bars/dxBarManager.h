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
  Integer Count() const { return static_cast<Integer>(FManagers.size()); }
  // Null outside 0..Count-1.
  TdxBarManager* Items(Integer Index) const;
  TdxBarManager* ManagerOf(TComponent* Form) const;
  // A manager joins the list when it is made and leaves it when it goes.
  void Add(TdxBarManager* Manager) { FManagers.push_back(Manager); }
  void Remove(TdxBarManager* Manager);

private:
  std::vector<TdxBarManager*> FManagers;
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
  TdxBarManager* FManager;
  bool FMoving = false;
  std::vector<std::unique_ptr<Record>> FRecords;
};

// The manager's background bitmaps: Bar is tiled under the bars (a change re-applies the
// manager's look), SubMenu is kept for the menus.
class TdxBarBackgrounds : public TPersistent {
  RTL_DECLARE_CLASS(TdxBarBackgrounds, TPersistent)
public:
  explicit TdxBarBackgrounds(TdxBarManager* Manager = nullptr);
  ~TdxBarBackgrounds() override;
  void Assign(TPersistent* Source) override;
  TBitmap* Bar() const { return FBar.get(); }
  void SetBar(TBitmap* Value);
  TBitmap* SubMenu() const { return FSubMenu.get(); }
  void SetSubMenu(TBitmap* Value) { FSubMenu->Assign(Value); }

private:
  void barChanged(TObject* Sender);
  TdxBarManager* FManager;
  std::unique_ptr<TBitmap> FBar, FSubMenu;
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
  TdxBars* Bars() const { return FBars.get(); }
  void SetBars(TdxBars* Value);
  TStrings* Categories() const { return FCategories.get(); }
  void SetCategories(TStrings* Value) { FCategories->Assign(Value); }
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TdxBarManagerStyle Style() const { return FStyle; }
  void SetStyle(TdxBarManagerStyle Value);
  // Decides the look while Style is bmsUseLookAndFeel.
  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(TcxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }
  // The theme library serves every class the themed look draws with.
  bool ThemesUsable() const { return FThemesUsable; }
  Byte MostRecentItemsPercents() const { return FMostRecentItemsPercents; }
  void SetMostRecentItemsPercents(Byte Value);
  Integer ButtonArrowWidth() const { return FButtonArrowWidth; }
  void SetButtonArrowWidth(Integer Value);
  bool LargeIcons() const { return FLargeIcons; }
  void SetLargeIcons(bool Value);
  bool UseSystemFont() const { return FUseSystemFont; }
  void SetUseSystemFont(bool Value);
  bool Scaled() const { return FScaled; }
  void SetScaled(bool Value);
  // After a change of the system's non-client metrics.
  void UpdateFontFromSystem();
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value) {
    if (FShowHint == Value) return;
    FShowHint = Value;
    RefreshCustomizingOptions();
  }
  bool CanCustomize() const { return FCanCustomize; }
  void SetCanCustomize(bool Value) { FCanCustomize = Value; }
  // Leaving an in-place edit other than by Esc commits its text.
  bool AlwaysSaveText() const { return FAlwaysSaveText; }
  void SetAlwaysSaveText(bool Value) { FAlwaysSaveText = Value; }
  // Item groups.
  Integer GroupCount() const { return static_cast<Integer>(FGroups.size()); }
  TdxBarGroup* Groups(Integer Index) const { return FGroups[Index]; }
  TdxBarGroup* AddGroup();
  // For the groups: a group joins, leaves and moves in the manager's list.
  void AttachGroup(TdxBarGroup* Group) { FGroups.push_back(Group); }
  void DetachGroup(const TdxBarGroup* Group) { std::erase(FGroups, Group); }
  void MoveGroup(TdxBarGroup* Group, Integer Index);
  Integer IndexOfGroup(const TdxBarGroup* Group) const;
  // The dock sites' colour: the owner form's Color while AutoDockColor is set.
  bool AutoDockColor() const { return FAutoDockColor; }
  void SetAutoDockColor(bool Value);
  TColor DockColor() const;
  void SetDockColor(TColor Value);
  bool IsDockColorStored() const { return !FAutoDockColor; }
  bool MakeDisabledImagesFaded() const { return FMakeDisabledImagesFaded; }
  void SetMakeDisabledImagesFaded(bool Value);
  // The image lists the items' ImageIndex refers to. A list that is freed is dropped; a
  // change of a list's images or size refreshes the bar windows.
  TCustomImageList* Images() const { return FImageLists[ilImages].list; }
  void SetImages(TCustomImageList* Value) { setImageList(ilImages, Value); }
  TCustomImageList* HotImages() const { return FImageLists[ilHot].list; }
  void SetHotImages(TCustomImageList* Value) { setImageList(ilHot, Value); }
  TCustomImageList* DisabledImages() const { return FImageLists[ilDisabled].list; }
  void SetDisabledImages(TCustomImageList* Value) { setImageList(ilDisabled, Value); }
  TCustomImageList* LargeImages() const { return FImageLists[ilLarge].list; }
  void SetLargeImages(TCustomImageList* Value) { setImageList(ilLarge, Value); }
  // The colour image-list images are drawn on before their bottom-left pixel's colour is
  // taken as transparent.
  TColor ImageListBkColor() const { return FImageListBkColor; }
  void SetImageListBkColor(TColor Value);
  // With LargeIcons, toolbars take LargeImages (when assigned) instead of doubling Images.
  bool UseLargeImagesForLargeIcons() const { return FUseLargeImagesForLargeIcons; }
  void SetUseLargeImagesForLargeIcons(bool Value);
  bool UsesLargeImages() const { return FLargeIcons && FUseLargeImagesForLargeIcons && LargeImages(); }
  const TdxBarClickItemEvent& OnClickItem() const { return FOnClickItem; }
  void SetOnClickItem(const TdxBarClickItemEvent& Value) { FOnClickItem = Value; }
  const TdxBarEvent& OnBarVisibleChange() const { return FOnBarVisibleChange; }
  void SetOnBarVisibleChange(const TdxBarEvent& Value) { FOnBarVisibleChange = Value; }
  const TdxBarItemLinkEvent& OnItemLinkAdd() const { return FOnItemLinkAdd; }
  void SetOnItemLinkAdd(const TdxBarItemLinkEvent& Value) { FOnItemLinkAdd = Value; }
  const TdxBarItemLinkEvent& OnItemLinkDelete() const { return FOnItemLinkDelete; }
  void SetOnItemLinkDelete(const TdxBarItemLinkEvent& Value) { FOnItemLinkDelete = Value; }

  // Items.
  Integer ItemCount() const { return static_cast<Integer>(FItems.size()); }
  const std::vector<TdxBarItem*>& ItemList() const { return FItems; }
  TdxBarItem* Items(Integer Index) const;
  TdxBarItem* ItemByName(const std::string& Name) const;
  void MoveItem(Integer CurIndex, Integer NewIndex);
  Integer GetItemsByCategory(Integer Category, TList* List) const;
  void DestroyItems();
  // For the items: an item joins and leaves the manager's list.
  void AttachItem(TdxBarItem* Item) { FItems.push_back(Item); }
  void DetachItem(const TdxBarItem* Item) { std::erase(FItems, Item); }

  // Categories: a category without a record reads as ivAlways and visible.
  TdxBarItemVisible GetCategoryItemsVisible(Integer Index) const;
  void SetCategoryItemsVisible(Integer Index, TdxBarItemVisible Value);
  bool GetCategoryVisible(Integer Index) const;
  void SetCategoryVisible(Integer Index, bool Value);
  // The index of the N-th (from 0) visible category, -1 when there is none.
  Integer GetVisibleCategoryIndex(Integer N) const;

  TdxBar* BarByCaption(const std::string& Caption) const;
  TdxBar* BarByName(const std::string& Name) const;
  TCustomForm* OwnerForm() const { return FOwnerForm; }
  TdxDockControl* BuiltInDockControl(TdxBarDockingStyle Style) const;

  bool IsLoading() const { return ComponentState().Contains(csLoading); }
  bool IsDestroying() const { return ComponentState().Contains(csDestroying); }
  bool IsDesigning() const { return ComponentState().Contains(csDesigning); }
  // Customized at run time or designed.
  bool IsCustomizing() const { return FCustomizing || IsDesigning(); }

  // Recent use: new links and links marked most recently used start with this count.
  Integer RecentUseThreshold() const { return FRecentUseThreshold; }
  void CalcRecentUseThreshold();

  // Look.
  TdxBarManagerStyle GetEffectiveStyle() const;
  bool IsRecentItemsStyle() const { return GetEffectiveStyle() != bmsStandard; }
  const TdxBarItemControlPainter* PainterClass() const { return FPainter; }
  void StyleChanged();
  void CalcImageMetrics();
  Integer ImageSize() const { return FImageSize; }
  Integer ButtonGlyphWidth() const { return FButtonGlyphWidth; }
  Integer ButtonGlyphHeight() const { return FButtonGlyphHeight; }
  Integer ArrowWidth() const { return FArrowWidth; }
  Integer DragMarkOffset() const { return FDragMarkOffset; }
  Integer DragMarkSize() const { return FDragMarkSize; }
  // The room a docked bar keeps for dragging: the drag mark when the bar can move.
  Integer DragAreaSize(const TdxBar* Bar) const;
  HFONT FontHandle() const { return FFontHandle.Handle(); }
  // The popup menus whose manager this is (not owned); they join and leave themselves.
  void AddPopupMenu(TdxBarPopupMenu* Menu);
  void RemovePopupMenu(TdxBarPopupMenu* Menu);
  // The same font turned to read downwards, for vertical bars that rotate their captions.
  HFONT RotatedFontHandle() const { return FRotatedFontHandle.Handle(); }
  // The paint objects the looks share, rebuilt from the system colours.
  enum PaintBrush { pbFlatFrame, pbFlatBar, pbFlatDown, pbFlatDownSelected, pbFlatSelected, pbCount };
  HBRUSH Brush(PaintBrush Which) const { return FBrushes[Which].Handle(); }
  // The themed look's bar brush: the toolbar theme's fill colour (button face when the theme
  // gives none); null while themes are not usable.
  HBRUSH ThemeToolbarBrush() const { return FThemeToolbarBrush.Handle(); }
  void RefreshPaintObjects();
  // Every dock site and bar window takes new colours and frames and repaints.
  void RefreshDockControlsAndBars();

  virtual void DoClickItem(TdxBarItem* Item);
  // Closes every open bar window of the chain; a toolbar leaves its selection.
  void HideAll();
  TdxBarItemControl* SelectedItemControl() const { return FSelectedItemControl; }
  // While customizing, the control the customizing commands act on.
  void SetSelectedItemControl(TdxBarItemControl* Control);

  // --- Keyboard routing and menus.
  // The thread's keyboard, mouse and call-window hooks serve every manager of the thread;
  // the first manager sets them, the last one removes them.
  void InstallHooks();
  // F10 (without a shift key) opens the main menu as Alt does.
  bool UseF10ForMenu() const { return FUseF10ForMenu; }
  void SetUseF10ForMenu(bool Value) { FUseF10ForMenu = Value; }
  // The main form's manager also serves the keys of other normal forms without a manager.
  bool AllowCallFromAnotherForm() const { return FAllowCallFromAnotherForm; }
  void SetAllowCallFromAnotherForm(bool Value) { FAllowCallFromAnotherForm = Value; }
  // The first bar marked as the main menu, null when none.
  TdxBar* MainMenuBar() const;
  // Runs the item whose shortcut is ShortCut (a key and its Shift, Ctrl and Alt bits) on
  // the main menu, then on the other visible bars; whether one ran.
  bool ExecuteShortCut(TShortCut ShortCut);
  // The toolbar window in menu mode, null when none.
  TdxBarControl* MenuModeBar() const { return FMenuModeBar; }
  // For the toolbar windows: Bar enters menu mode (null: none is in it).
  void SetMenuModeBar(TdxBarControl* Bar) { FMenuModeBar = Bar; }

  // --- Hints of the selected item: shown after the cursor rested on it, hidden after a
  // while; the next one shows at once when it comes soon after.
  static constexpr UINT HintShowDelay = 1000;
  static constexpr UINT HintHideDelay = 10000;
  static constexpr UINT HintRecentDelay = 400;
  bool ShowHintForDisabledItems() const { return FShowHintForDisabledItems; }
  void SetShowHintForDisabledItems(bool Value) { FShowHintForDisabledItems = Value; }
  bool ShowShortCutInHint() const { return FShowShortCutInHint; }
  void SetShowShortCutInHint(bool Value) {
    if (FShowShortCutInHint == Value) return;
    FShowShortCutInHint = Value;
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
  bool StoreInRegistry() const { return FStoreInRegistry; }
  void SetStoreInRegistry(bool Value);
  bool StoreInIniFile() const { return FStoreInIniFile; }
  void SetStoreInIniFile(bool Value);
  const std::string& RegistryPath() const { return FRegistryPath; }
  void SetRegistryPath(const std::string& Value) { FRegistryPath = Value; }
  const std::string& IniFileName() const { return FIniFileName; }
  void SetIniFileName(const std::string& Value) { FIniFileName = Value; }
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
  bool UseFullReset() const { return FUseFullReset; }
  void SetUseFullReset(bool Value) { FUseFullReset = Value; }
  const TdxBarEvent& OnBarBeforeReset() const { return FOnBarBeforeReset; }
  void SetOnBarBeforeReset(const TdxBarEvent& Value) { FOnBarBeforeReset = Value; }
  const TdxBarEvent& OnBarAfterReset() const { return FOnBarAfterReset; }
  void SetOnBarAfterReset(const TdxBarEvent& Value) { FOnBarAfterReset = Value; }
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
  bool HideFloatingBarsWhenInactive() const { return FHideFloatingBarsWhenInactive; }
  void SetHideFloatingBarsWhenInactive(bool Value);
  // Styles no bar may take on the form's own dock sites.
  TdxBarDockingStyles NotDocking() const { return FNotDocking; }
  void SetNotDocking(TdxBarDockingStyles Value) { FNotDocking = Value; }
  bool SunkenBorder() const { return FSunkenBorder; }
  void SetSunkenBorder(bool Value);
  // How long a floating bar dragged over a site rests before it docks (milliseconds).
  Integer WaitForDockingTime() const { return FWaitForDockingTime; }
  void SetWaitForDockingTime(Integer Value) {
    if (Value >= 0) FWaitForDockingTime = Value;
  }
  const TdxBarCanDockingEvent& OnDocking() const { return FOnDocking; }
  void SetOnDocking(const TdxBarCanDockingEvent& Value) { FOnDocking = Value; }
  const TdxBarEvent& OnBarClose() const { return FOnBarClose; }
  void SetOnBarClose(const TdxBarEvent& Value) { FOnBarClose = Value; }
  const TdxBarEvent& OnBarDockingStyleChange() const { return FOnBarDockingStyleChange; }
  void SetOnBarDockingStyleChange(const TdxBarEvent& Value) { FOnBarDockingStyleChange = Value; }
  // Whether Bar may take Style on DockControl (null: the form's own site of Style).
  virtual bool CanDocking(TdxBar* Bar, TdxBarDockingStyle Style, TdxDockControl* DockControl);
  virtual void DoBarClose(TdxBar* Bar);
  virtual void DoBarDockingStyleChange(TdxBar* Bar);
  // While locked the dock sites do not redraw and the bars defer their rebuilding.
  bool LockUpdate() const { return FLockUpdate; }
  void SetLockUpdate(bool Value);
  // --- Menus: how they come on screen, personalised menus and popup-menu links.
  // An open customizing form shows each change.
  TdxBarMenuAnimations MenuAnimations() const { return FMenuAnimations; }
  void SetMenuAnimations(TdxBarMenuAnimations Value) {
    if (FMenuAnimations == Value) return;
    FMenuAnimations = Value;
    RefreshCustomizingOptions();
  }
  bool MenusShowRecentItemsFirst() const { return FMenusShowRecentItemsFirst; }
  void SetMenusShowRecentItemsFirst(bool Value) {
    if (FMenusShowRecentItemsFirst == Value) return;
    FMenusShowRecentItemsFirst = Value;
    RefreshCustomizingOptions();
  }
  bool ShowFullMenusAfterDelay() const { return FShowFullMenusAfterDelay; }
  void SetShowFullMenusAfterDelay(bool Value) {
    if (FShowFullMenusAfterDelay == Value) return;
    FShowFullMenusAfterDelay = Value;
    RefreshCustomizingOptions();
  }
  // Personalised menus show their most recently used links first, the rest on expanding.
  bool IsPersonalisedMenus() const { return IsRecentItemsStyle() && FMenusShowRecentItemsFirst; }
  // The controls whose right click and context-menu key open a bar popup menu.
  TdxBarPopupMenuLinks* PopupMenuLinks() const;
  void SetPopupMenuLinks(TdxBarPopupMenuLinks* Value);
  // While a menu is torn off: its drag owns the mouse and the keys.
  bool Detaching() const { return FDetaching; }
  void SetDetaching(bool Value) { FDetaching = Value; }

  // Every dock site of the manager: the form's four and each application site.
  Integer DockControlCount() const { return static_cast<Integer>(FDockControls.size()); }
  TdxDockControl* DockControls(Integer Index) const { return FDockControls[Index]; }
  void AddDockControl(TdxDockControl* DockControl);
  void RemoveDockControl(TdxDockControl* DockControl);
  // The messages sent to the owner form's window, seen before the form handles them.
  void OwnerFormMessage(UINT Message, WPARAM WParam, LPARAM LParam);
  bool FormActive() const { return FFormActive; }
  void SetFormActive(bool Active, bool Forced, HWND ActivatedWindow);
  void UpdateFloatingBars(bool Show, bool Forced, HWND ActivatedWindow);
  // Moves every floating bar back inside the work area of the form's monitor.
  void CheckFloatingBarsOnScreen();
  // The owner form or a window of it took the keyboard, or the form showed, was activated or
  // came first in the system's order: the display may have raised the form above its
  // floating bars; they are put back above it at once.
  void KeepFloatingBarsAboveForm();
  // The keyboard is about to go into the form: the bars' raise that follows it reaches the
  // display together with the raise the system's driver makes of the form.
  void PrepareFloatingBarsRaise();
  // A shown floating bar that the system's order holds under the form (the display still
  // shows it above: the system's driver moved the form alone) goes back just above the form,
  // so that the system finds the bar where the display shows it; nothing else moves.
  void KeepFloatingBarsOverFormInSystemOrder();
  // The display has mapped or restacked a window: when it shows a floating bar under the
  // form (it raised the form by itself), the bars are put back above the form.
  void DisplayRestacked(DisplayStackingWatch& Display);
  // Bars whose windows went with a destroyed window, shown again when it is made anew.
  std::vector<TdxBar*>& BarsToReshow() { return FBarsToReshow; }

  // --- Manager options and events (docking area).
  // The designed bars may be reset (with a form read exactly once).
  bool AllowReset() const { return FAllowReset; }
  void SetAllowReset(bool Value) { FAllowReset = Value; }
  bool CanReset() const;
  // Counts how often the manager was read from a stored form.
  void ReadState(TReader* Reader) override;
  // The categorized items and the groups of Root are stored as the manager's children.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  // Bars emptied by hiding a category's items are hidden, and shown again with them.
  bool AutoHideEmptyBars() const { return FAutoHideEmptyBars; }
  void SetAutoHideEmptyBars(bool Value);
  // Bitmaps tiled under the bars and under the menus.
  TdxBarBackgrounds* Backgrounds() const { return FBackgrounds.get(); }
  void SetBackgrounds(TdxBarBackgrounds* Value);
  // A background bitmap changed: the bars and menus repaint.
  void BackgroundsChanged();
  TCustomImageList* DisabledLargeImages() const { return FImageLists[ilDisabledLarge].list; }
  void SetDisabledLargeImages(TCustomImageList* Value) { setImageList(ilDisabledLarge, Value); }
  // The main menu bar shows a close button at its end (OnCloseButtonClick); flat in the
  // Standard look with FlatCloseButton.
  bool ShowCloseButton() const { return FShowCloseButton; }
  void SetShowCloseButton(bool Value);
  bool FlatCloseButton() const { return FFlatCloseButton; }
  void SetFlatCloseButton(bool Value);
  // The customizing form's help button.
  TBitmap* HelpButtonGlyph() const { return FHelpButtonGlyph.get(); }
  void SetHelpButtonGlyph(TBitmap* Value) { FHelpButtonGlyph->Assign(Value); }
  THelpContext HelpContext() const { return FHelpContext; }
  void SetHelpContext(THelpContext Value) { FHelpContext = Value; }
  bool ShowHelpButton() const { return FShowHelpButton; }
  void SetShowHelpButton(bool Value);
  // The width of a large button's drop-down arrow part; values below 2 are ignored.
  Integer LargeButtonArrowWidth() const { return FLargeButtonArrowWidth; }
  void SetLargeButtonArrowWidth(Integer Value);
  // Glyphs in menus are stretched to the menu's glyph size.
  bool StretchGlyphs() const { return FStretchGlyphs; }
  void SetStretchGlyphs(bool Value) { FStretchGlyphs = Value; }
  // An MDI child's main menu is merged even while the child is not maximized.
  bool AlwaysMerge() const { return FAlwaysMerge; }
  void SetAlwaysMerge(bool Value) { FAlwaysMerge = Value; }
  const TdxBarEvent& OnBarAdd() const { return FOnBarAdd; }
  void SetOnBarAdd(const TdxBarEvent& Value) { FOnBarAdd = Value; }
  const TdxBarEvent& OnBarDelete() const { return FOnBarDelete; }
  void SetOnBarDelete(const TdxBarEvent& Value) { FOnBarDelete = Value; }
  const TdxBarItemLinkEvent& OnItemLinkChange() const { return FOnItemLinkChange; }
  void SetOnItemLinkChange(const TdxBarItemLinkEvent& Value) { FOnItemLinkChange = Value; }
  const TNotifyEvent& OnCloseButtonClick() const { return FOnCloseButtonClick; }
  void SetOnCloseButtonClick(const TNotifyEvent& Value) { FOnCloseButtonClick = Value; }
  const TNotifyEvent& OnHelpButtonClick() const { return FOnHelpButtonClick; }
  void SetOnHelpButtonClick(const TNotifyEvent& Value) { FOnHelpButtonClick = Value; }
  // --- Customization: the bars rearranged at run time by dragging items and links (a new
  // link from the customizing form's commands, a link moved, copied with Ctrl, deleted
  // when dropped off every bar, or regrouped by a small move along its own bar).
  bool Customizing() const { return FCustomizing; }
  void SetCustomizing(bool Value);
  // The window that holds the mouse while an item or link is dragged.
  HWND GetDragCaptureWindow() const;
  // Runs the whole drag of Link (or of a new link to Item when Link is null) until the
  // left button is released (the drop) or Esc (nothing changes).
  void DragItemOrLink(TdxBarItem* Item, TdxBarItemLink* Link);
  bool Dragging() const { return FDragging; }
  TdxBarItem* DraggingItem() const { return FDraggingItem; }
  TdxBarItemLink* DraggingItemLink() const { return FDraggingItemLink; }
  // What a bar window's pressed link would drag (set before the drag starts; cleared when
  // the press ends without one).
  void SetDraggingItem(TdxBarItem* Item, TdxBarItemLink* Link) {
    FDraggingItem = Item;
    FDraggingItemLink = Link;
  }
  // Where the press that starts a link's drag was made (screen point): the move along the
  // bar that switches the link's group separator is measured from it. Without it the drag
  // measures from the cursor where it starts.
  void SetDragStartPoint(const TPoint& ScreenPoint) {
    FDragStartPoint = ScreenPoint;
    FHasDragStartPoint = true;
  }
  // A window shown for the drag (by the customizing form); destroyed when the drag ends.
  HWND DragWindow() const { return FDragWindow; }
  void SetDragWindow(HWND Value) { FDragWindow = Value; }
  // The I-shaped mark where a dragged link would go, drawn and erased alike (inverted).
  void DrawInsertionMark(TdxBarItemControl* Control, bool OutsideItem, bool Vertical, bool Before);
  // The customizing form's commands list follows an item's change while designing.
  void ItemChanged(TdxBarItem* Item);
  const TNotifyEvent& OnShowCustomizingForm() const { return FOnShowCustomizingForm; }
  void SetOnShowCustomizingForm(const TNotifyEvent& Value) { FOnShowCustomizingForm = Value; }
  const TNotifyEvent& OnHideCustomizingForm() const { return FOnHideCustomizingForm; }
  void SetOnHideCustomizingForm(const TNotifyEvent& Value) { FOnHideCustomizingForm = Value; }
  const TdxBarMenuMergeEvent& OnMenuMerge() const { return FOnMenuMerge; }
  void SetOnMenuMerge(const TdxBarMenuMergeEvent& Value) { FOnMenuMerge = Value; }
  const TdxBarShowPopupEvent& OnShowCustomizingPopup() const { return FOnShowCustomizingPopup; }
  void SetOnShowCustomizingPopup(const TdxBarShowPopupEvent& Value) { FOnShowCustomizingPopup = Value; }
  const TdxBarShowPopupEvent& OnShowToolbarsPopup() const { return FOnShowToolbarsPopup; }
  void SetOnShowToolbarsPopup(const TdxBarShowPopupEvent& Value) { FOnShowToolbarsPopup = Value; }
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
  bool IsMDIChildMaximized() const { return FMdiChildMaximized; }
  HWND LastActiveMDIChild() const { return FLastActiveMDIChild; }

  // --- Bar popups: the toolbars popup lists the bars that may be shown or hidden, then
  // "&Customize..." (with CanCustomize).
  void FillToolbarsPopup(TdxBarItemLinks* Links);
  void AddCustomizeItem(TdxBarItemLinks* Links, bool BeginGroup);

protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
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
  std::vector<HWND> floatingBarWindows(bool ShownOnly) const;
  std::vector<HWND> shownFloatingBarWindows() const { return floatingBarWindows(true); }
  std::vector<HWND> floatingBarWindowsBottomUp() const;
  void keepBarsAboveOnDisplay();
  void showFloatingBarsBeforeForm(const WINDOWPOS& Change);
  void settleFormMap();
  void readDockControlHeights(TReader* Reader);
  void writeDockControlHeights(TWriter* Writer);
  static TComponent* ownerFor(TComponent* AOwner);
  // Menus.
  TdxBarMenuAnimations FMenuAnimations = TdxBarMenuAnimations::maNone;
  bool FMenusShowRecentItemsFirst = true, FShowFullMenusAfterDelay = true, FStretchGlyphs = true;
  bool FDetaching = false;
  mutable std::unique_ptr<TdxBarPopupMenuLinks> FPopupMenuLinks;
  // Docking state.
  bool FHideFloatingBarsWhenInactive = true;
  TdxBarDockingStyles FNotDocking;
  bool FSunkenBorder = false;
  Integer FWaitForDockingTime = 21;
  TdxBarCanDockingEvent FOnDocking;
  TdxBarEvent FOnBarClose, FOnBarDockingStyleChange;
  bool FLockUpdate = false;
  std::vector<TdxDockControl*> FDockControls;
  bool FFormActive = false;
  bool FUpdatingFloatingBars = false;
  // The form has been shown and the system's driver has not yet heard of its map.
  bool FFormMapPending = false;
  // A window never shown, brought first in the system's order before the floating bars are
  // raised, so that a bar already first still moves (KeepFloatingBarsAboveForm).
  std::unique_ptr<std::remove_pointer_t<HWND>, void (*)(HWND)> FRaiseSpacer{nullptr, DeallocateHWnd};
  std::vector<TdxBar*> FBarsToReshow;
  // Options and events of the docking area.
  bool FAllowReset = true, FAutoHideEmptyBars = false, FShowCloseButton = false, FFlatCloseButton = false;
  std::unique_ptr<TdxBarBackgrounds> FBackgrounds;
  std::unique_ptr<TBitmap> FHelpButtonGlyph;
  THelpContext FHelpContext = 0;
  bool FShowHelpButton = false;
  Integer FLargeButtonArrowWidth = 13;
  bool FAlwaysMerge = false;
  Integer FFormReads = 0;
  TdxBarEvent FOnBarAdd, FOnBarDelete;
  TdxBarItemLinkEvent FOnItemLinkChange;
  TNotifyEvent FOnCloseButtonClick, FOnHelpButtonClick, FOnShowCustomizingForm, FOnHideCustomizingForm;
  TdxBarMenuMergeEvent FOnMenuMerge;
  TdxBarShowPopupEvent FOnShowCustomizingPopup, FOnShowToolbarsPopup;
  void createDockingOptions();
  // MDI merging.
  HWND FLastActiveMDIChild = nullptr;
  bool FMdiChildMaximized = false;
  bool FChildMenuBarWasVisible = false;
  void setChildMenuBarVisible(TdxBarManager* Child, bool Visible);
  void showItemHelp(const HELPINFO& Info);

  bool FConstructing = true;
  TCustomForm* FOwnerForm = nullptr;
  std::unique_ptr<TdxBarManagerCategories> FCategories;
  std::unique_ptr<TFont> FFont;
  std::vector<TdxBarPopupMenu*> FPopupMenus;
  std::unique_ptr<TdxBars> FBars;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  bool FThemesUsable = false;
  std::vector<TdxBarItem*> FItems;
  TdxBarManagerStyle FStyle = bmsEnhanced;
  const TdxBarItemControlPainter* FPainter = nullptr;
  Byte FMostRecentItemsPercents = 95;
  Integer FRecentUseThreshold = 0;
  Integer FButtonArrowWidth = 11;
  bool FLargeIcons = false;
  bool FUseSystemFont = false;
  bool FScaled = true;
  bool FFontGuard = false;
  bool FShowHint = true;
  bool FCanCustomize = true;
  bool FAutoDockColor = true;
  TColor FDockColor = clBtnFace;
  bool FMakeDisabledImagesFaded = false;
  struct ImageListRef {
    TCustomImageList* list = nullptr;
    std::unique_ptr<TChangeLink> link;
  };
  ImageListRef FImageLists[ilCount];
  TColor FImageListBkColor = clFuchsia;
  bool FUseLargeImagesForLargeIcons = false;
  GdiBrush FBrushes[pbCount];
  GdiBrush FThemeToolbarBrush;
  bool FOffice11ColorsHeld = false;
  void rebuildThemeToolbarBrush();
  // A theme change chooses the painter again (themes may have become usable or not).
  std::unique_ptr<TdxThemeChangedNotificator> FThemeNotificator;
  void themeChanged();
  Integer FImageSize = 16, FButtonGlyphWidth = 23, FButtonGlyphHeight = 22, FArrowWidth = 11;
  Integer FDragMarkOffset = 0, FDragMarkSize = 0;
  GdiFont FFontHandle;
  GdiFont FRotatedFontHandle;
  TdxBarItemControl* FSelectedItemControl = nullptr;
  bool FAlwaysSaveText = false;
  std::vector<TdxBarGroup*> FGroups;
  bool FUseF10ForMenu = true;
  bool FShowHintForDisabledItems = true;
  bool FShowShortCutInHint = false;
  bool FAllowCallFromAnotherForm = false;
  TdxBarControl* FMenuModeBar = nullptr;
  TdxBarClickItemEvent FOnClickItem;
  TdxBarEvent FOnBarVisibleChange;
  TdxBarItemLinkEvent FOnItemLinkAdd, FOnItemLinkDelete;
  // --- Layout storage.
  bool FStoreInRegistry = false, FStoreInIniFile = false;
  std::string FRegistryPath, FIniFileName;
  void loadStoredLayout();
  void saveStoredLayout();
  // The layout is written as the owner form goes, while its items and bars still exist.
  void watchOwnerForm();
  bool FUseFullReset = false;
  TdxBarEvent FOnBarBeforeReset, FOnBarAfterReset;
  void helpButtonGlyphChanged(TObject* Sender);
  // --- Customization.
  bool FCustomizing = false;
  bool FDragging = false;
  TdxBarItem* FDraggingItem = nullptr;
  TdxBarItemLink* FDraggingItemLink = nullptr;
  HWND FDragWindow = nullptr;
  TPoint FDragStartPoint{0, 0};
  bool FHasDragStartPoint = false;
  // The forms disabled while the customizing form is shown, enabled again after it.
  std::vector<HWND> FDisabledForms;
};

// Unit-wide keyboard and mouse routing (the thread's hooks).
namespace dxBarHooks {
// Removes Manager from the hooked managers; the last one takes the hooks away.
void Release(TdxBarManager* Manager);
// Whether the hooks are set.
bool Installed();
// Whether the call-window hook is set (only while a window of other origin may matter).
bool CallWndProcInstalled();
}  // namespace dxBarHooks

namespace dxBarUnit {
void Initialize();
void Finalize();
}  // namespace dxBarUnit
