#pragma once
// The bars of a manager and their collection.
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
#include "dx/bars/dxBarItem.h"
#include "dx/bars/dxBarManager.h"
#include "dx/bars/dxBarTypes.h"

// =======================================================================================
// Bars
// =======================================================================================

class TdxBar : public TCollectionItem {
  RTL_DECLARE_CLASS(TdxBar, TCollectionItem)
public:
  explicit TdxBar(TCollection* Collection);
  ~TdxBar() override;
  void Assign(TPersistent* Source) override;

  bool AllowClose() const { return FAllowClose; }
  void SetAllowClose(bool Value) {
    if (FAllowClose == Value) return;
    FAllowClose = Value;
    RefreshCustomizingBar(this);
  }
  bool AllowCustomizing() const { return FAllowCustomizing; }
  void SetAllowCustomizing(bool Value) { FAllowCustomizing = Value; }
  bool AllowQuickCustomizing() const { return FAllowQuickCustomizing; }
  void SetAllowQuickCustomizing(bool Value);
  bool AllowReset() const { return FAllowReset; }
  void SetAllowReset(bool Value) { FAllowReset = Value; }
  // Tiled under the bar's links when not empty.
  TBitmap* BackgroundBitmap() const { return FBackgroundBitmap.get(); }
  void SetBackgroundBitmap(TBitmap* Value) { FBackgroundBitmap->Assign(Value); }
  TdxBarBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TdxBarBorderStyle Value);
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TdxBarDockingStyle DockedDockingStyle() const { return FDockedDockingStyle; }
  void SetDockedDockingStyle(TdxBarDockingStyle Value) { FDockedDockingStyle = Value; }
  Integer DockedLeft() const { return FDockedLeft; }
  void SetDockedLeft(Integer Value) { FDockedLeft = Value < 0 ? 0 : Value; }
  Integer DockedTop() const { return FDockedTop; }
  void SetDockedTop(Integer Value) { FDockedTop = Value < 0 ? 0 : Value; }
  TdxBarDockingStyle DockingStyle() const { return FDockingStyle; }
  void SetDockingStyle(TdxBarDockingStyle Value);
  Integer FloatLeft() const { return FFloatLeft; }
  void SetFloatLeft(Integer Value) { FFloatLeft = Value; }
  Integer FloatTop() const { return FFloatTop; }
  void SetFloatTop(Integer Value) { FFloatTop = Value; }
  Integer FloatClientWidth() const { return FFloatClientWidth; }
  void SetFloatClientWidth(Integer Value) { FFloatClientWidth = Value; }
  Integer FloatClientHeight() const { return FFloatClientHeight; }
  void SetFloatClientHeight(Integer Value) { FFloatClientHeight = Value; }
  bool Hidden() const { return FHidden; }
  void SetHidden(bool Value) { FHidden = Value; }
  bool IsMainMenu() const { return FIsMainMenu; }
  void SetIsMainMenu(bool Value);
  TdxBarItemLinks* ItemLinks() const { return FItemLinks.get(); }
  void SetItemLinks(TdxBarItemLinks* Value) { FItemLinks->Assign(Value); }
  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool Value);
  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value) { FName = Value; }
  bool OneOnRow() const { return FOneOnRow; }
  void SetOneOnRow(bool Value) { FOneOnRow = Value; }
  bool RotateWhenVertical() const { return FRotateWhenVertical; }
  void SetRotateWhenVertical(bool Value);
  Integer Row() const { return FRow; }
  void SetRow(Integer Value);
  bool ShowMark() const { return FShowMark; }
  void SetShowMark(bool Value);
  bool SizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(bool Value) { FSizeGrip = Value; }
  bool UseOwnFont() const { return FUseOwnFont; }
  void SetUseOwnFont(bool Value);
  // The manager's font changed (or the bar joined its manager): without UseOwnFont the
  // bar's Font becomes a copy of it, with UseOwnFont the bar's own handle is made again.
  void ManagerFontChanged();
  bool UseRecentItems() const { return FUseRecentItems; }
  void SetUseRecentItems(bool Value);
  bool UseRestSpace() const { return FUseRestSpace; }
  void SetUseRestSpace(bool Value) { FUseRestSpace = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool WholeRow() const { return FWholeRow; }
  void SetWholeRow(bool Value);

  // --- Docking and floating.
  // An application dock site of the same manager, or null for the form's own sites.
  TdxBarDockControl* DockControl() const { return FDockControl; }
  void SetDockControl(TdxBarDockControl* Value);
  // Where the bar returns when docked again (null: the form's own site).
  TdxBarDockControl* DockedDockControl() const { return FDockedDockControl; }
  void SetDockedDockControl(TdxBarDockControl* Value);
  bool IsDockedDockingStyleStored() const { return !FDockedDockControl; }
  bool IsDockingStyleStored() const { return !FDockControl; }
  TdxBarDockingStyles NotDocking() const { return FNotDocking; }
  void SetNotDocking(TdxBarDockingStyles Value) { FNotDocking = Value; }
  // The bar's own font, used by its window while UseOwnFont is set.
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  bool IsFontStored() const { return FUseOwnFont; }
  HFONT OwnFontHandle() const { return FOwnFontHandle.Handle(); }
  // Opacity of the floating window (255 opaque).
  Byte AlphaBlendValue() const { return FAlphaBlendValue; }
  void SetAlphaBlendValue(Byte Value);
  // A form site counts as none: the style decides unless another site is named.
  void SetDockingStyleAndControl(TdxBarDockingStyle Style, TdxDockControl* DockControl);
  // A bar may move unless every style is refused.
  bool CanMove() const;
  // Window extent around the client area for Style, across both sides.
  // A bar without border docked at the bottom over its whole row takes the form of a
  // status bar: a top edge and, in the form's corner, a size grip.
  bool IsStatusBar() const;
  bool IsSizeGripVisible() const;
  Integer GetBorderWidth(TdxBarDockingStyle Style) const;
  Integer GetBorderHeight(TdxBarDockingStyle Style) const;

  TdxBars* Bars() const;
  TdxBarManager* BarManager() const;
  // The toolbar window while the bar is shown, else null.
  TdxBarControl* Control() const;
  TdxDockControl* RealDockControl() const;
  // What the bar recorded while its manager was being read, applied by the manager.
  void ApplyLoadedState();
  // --- Reset: the bar takes back its designed state from the owner form's stored
  // description; a bar the description does not hold stays as it is.
  void Reset();
  void ResetWithConfirmation();
  // While locked the bar's window defers its rebuilding; unlocking rebuilds it.
  bool Lock() const { return FLock; }
  void SetLock(bool Value);
  // Hidden by the manager because hiding a category's items emptied it.
  bool AutoHidden() const { return FAutoHidden; }
  void SetAutoHidden(bool Value) { FAutoHidden = Value; }
  // --- Customizing form: a bar read with its manager from the form's description (not one
  // the user made) keeps its name and place; it can be reset while it and its manager allow.
  bool LoadedFromResource() const { return FLoadedFromResource; }
  void SetLoadedFromResource(bool Value) { FLoadedFromResource = Value; }
  bool CanReset() const;

  // --- For the bar's window, the sites and the bars collection.
  // The links are made as the bar joins its collection.
  void CreateItemLinks(TdxBarManager* Manager);
  // Docked bars take the manager's update lock in their flag only: their sites rebuild them.
  void SetLockFlag(bool Value) { FLock = Value; }
  // The window is freed and made anew for Style on Site (dsNone: floating); with OwnRow not
  // negative the bar opens that row on its own.
  void RemakeWindow(TdxBarDockingStyle Style, TdxBarDockControl* Site, Integer OwnRow);
  // Whether the bar was ever shown docked.
  bool WasDocked() const { return FWasDocked; }
  // A site going away: the bar neither returns to it nor stays on it.
  void DockControlRemoved(TdxDockControl* DockControl);
  // The docking the window has taken, kept without moving it (a built-in site is kept as
  // none); a window on a site marks the bar as once docked.
  void WindowRedocked(TdxBarDockingStyle Style, TdxDockControl* DockControl);
  // The site the window lies on turned to Style.
  void SiteTurned(TdxBarDockingStyle Style) { FDockingStyle = Style; }
  // Where the docked window stands, kept for its next showing without moving it.
  void RecordDockedSite(TdxBarDockingStyle Style, TdxBarDockControl* Site) {
    FDockedDockingStyle = Style;
    FDockedDockControl = Site;
  }
  void RecordRow(Integer Row, bool OneOnRow) {
    FRow = Row;
    FOneOnRow = OneOnRow;
  }
  // The window is being closed by the bar itself, not lost with its form's window.
  bool WindowClosing() const { return FWindowClosing; }
  // The window was lost with its form's window: the bar shows again when that is made anew.
  void WindowLost() { FVisible = false; }

private:
  bool FLock = false, FAutoHidden = false;
  void showWindow();
  void hideWindow();
  // Docking state.
  void fontChanged(TObject* Sender);
  void rebuildOwnFont();
  TdxBarDockControl* FDockControl = nullptr;
  TdxBarDockControl* FDockedDockControl = nullptr;
  TdxBarDockingStyles FNotDocking;
  std::unique_ptr<TFont> FFont;
  GdiFont FOwnFontHandle;
  bool FFontGuard = false;
  bool FDockingChange = false;
  bool FWindowClosing = false;
  bool FWasDocked = false;
  Byte FAlphaBlendValue = 255;
  bool FAllowClose = true, FAllowCustomizing = true, FAllowQuickCustomizing = true, FAllowReset = true;
  TdxBarBorderStyle FBorderStyle = bbsSingle;
  std::string FCaption, FName;
  TColor FColor = clDefault;
  TdxBarDockingStyle FDockedDockingStyle = dsTop, FDockingStyle = dsNone;
  Integer FDockedLeft = 0, FDockedTop = 0;
  Integer FFloatLeft = 0, FFloatTop = 0, FFloatClientWidth = 0, FFloatClientHeight = 0;
  bool FHidden = false, FIsMainMenu = false, FMultiLine = false, FOneOnRow = false;
  bool FRotateWhenVertical = true, FShowMark = true, FSizeGrip = true, FUseOwnFont = false;
  bool FUseRecentItems = true, FUseRestSpace = false, FVisible = false, FWholeRow = false;
  Integer FRow = 0;
  bool FLoadedVisible = false;
  std::unique_ptr<TdxBarItemLinks> FItemLinks;
  std::unique_ptr<TBitmap> FBackgroundBitmap;
  void backgroundChanged(TObject* Sender);
  bool FLoadedFromResource = false;
};

class TdxBars : public TOwnedCollection {
  RTL_DECLARE_CLASS(TdxBars, TOwnedCollection)
public:
  explicit TdxBars(TdxBarManager* Manager);
  ~TdxBars() override;
  TdxBar* Items(Integer Index) const { return static_cast<TdxBar*>(TCollection::Items(Index)); }
  TdxBar* Add() { return static_cast<TdxBar*>(TCollection::Add()); }
  TdxBarManager* BarManager() const { return FManager; }
  TdxDockControl* DockControls(TdxBarDockingStyle Style) const;

protected:
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

public:
  // --- Bar drag.
  // Moves BarWindow with the mouse until the button is released (Esc puts it back where
  // it started); the window docks on the site under the cursor or floats.
  void DragBar(TdxBarControl* BarWindow);
  // Puts the dragged window where the cursor is: on the site whose zone holds Point, or
  // floating.
  void PlaceDraggedBar(const TPoint& Point, bool FromTimer);
  bool Dragging() const { return FDragging; }
  // A docked bar floats, a floating one goes back to where it was docked (the top site,
  // in a new last row, when it never was).
  void ToggleDocking(TdxBar* Bar);
  TdxBarControl* DraggingBarControl() const { return FDraggingBarControl; }
  TdxBarDockingStyle DragStartStyle() const { return FDragStartStyle; }
  // While bars are restored (loaded, or read from a stored layout) a bar's docking and
  // visibility land where they were kept, with no docking events.
  bool Restoring() const { return FRestoring; }
  void SetRestoring(bool Value) { FRestoring = Value; }
  // A site going away is no longer the one of its style.
  void DockControlRemoved(const TComponent* DockControl);
  static constexpr Integer ZoneDepth = 23;

private:
  TdxBarManager* FManager;
  TdxDockControl* FDocks[5] = {};  // by docking style; dsNone has none
  bool FDragging = false;
  bool FRestoring = false;
  TdxBarControl* FDraggingBarControl = nullptr;
  TdxBarDockingStyle FDragStartStyle = dsNone;
  TPoint FGrabOffset{0, 0};
  TPoint FLastDragPoint{0, 0};
  UINT_PTR FDockingTimer = 0;
  TdxDockControl* findTarget(const TPoint& Point, TdxBarDockingStyle& Style);
  static void CALLBACK dockingTimerProc(HWND, UINT, UINT_PTR, DWORD);
};
