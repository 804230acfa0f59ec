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

  bool AllowClose() const { return allowClose_; }
  void SetAllowClose(bool Value) {
    if (allowClose_ == Value) return;
    allowClose_ = Value;
    RefreshCustomizingBar(this);
  }
  bool AllowCustomizing() const { return allowCustomizing_; }
  void SetAllowCustomizing(bool Value) { allowCustomizing_ = Value; }
  bool AllowQuickCustomizing() const { return allowQuickCustomizing_; }
  void SetAllowQuickCustomizing(bool Value);
  bool AllowReset() const { return allowReset_; }
  void SetAllowReset(bool Value) { allowReset_ = Value; }
  // Tiled under the bar's links when not empty.
  TBitmap* BackgroundBitmap() const { return backgroundBitmap_.get(); }
  void SetBackgroundBitmap(TBitmap* Value) { backgroundBitmap_->Assign(Value); }
  TdxBarBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TdxBarBorderStyle Value);
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& Value);
  TColor Color() const { return color_; }
  void SetColor(TColor Value);
  TdxBarDockingStyle DockedDockingStyle() const { return dockedDockingStyle_; }
  void SetDockedDockingStyle(TdxBarDockingStyle Value) { dockedDockingStyle_ = Value; }
  Integer DockedLeft() const { return dockedLeft_; }
  void SetDockedLeft(Integer Value) { dockedLeft_ = Value < 0 ? 0 : Value; }
  Integer DockedTop() const { return dockedTop_; }
  void SetDockedTop(Integer Value) { dockedTop_ = Value < 0 ? 0 : Value; }
  TdxBarDockingStyle DockingStyle() const { return dockingStyle_; }
  void SetDockingStyle(TdxBarDockingStyle Value);
  Integer FloatLeft() const { return floatLeft_; }
  void SetFloatLeft(Integer Value) { floatLeft_ = Value; }
  Integer FloatTop() const { return floatTop_; }
  void SetFloatTop(Integer Value) { floatTop_ = Value; }
  Integer FloatClientWidth() const { return floatClientWidth_; }
  void SetFloatClientWidth(Integer Value) { floatClientWidth_ = Value; }
  Integer FloatClientHeight() const { return floatClientHeight_; }
  void SetFloatClientHeight(Integer Value) { floatClientHeight_ = Value; }
  bool Hidden() const { return hidden_; }
  void SetHidden(bool Value) { hidden_ = Value; }
  bool IsMainMenu() const { return isMainMenu_; }
  void SetIsMainMenu(bool Value);
  TdxBarItemLinks* ItemLinks() const { return itemLinks_.get(); }
  void SetItemLinks(TdxBarItemLinks* Value) { itemLinks_->Assign(Value); }
  bool MultiLine() const { return multiLine_; }
  void SetMultiLine(bool Value);
  const std::string& Name() const { return name_; }
  void SetName(const std::string& Value) { name_ = Value; }
  bool OneOnRow() const { return oneOnRow_; }
  void SetOneOnRow(bool Value) { oneOnRow_ = Value; }
  bool RotateWhenVertical() const { return rotateWhenVertical_; }
  void SetRotateWhenVertical(bool Value);
  Integer Row() const { return row_; }
  void SetRow(Integer Value);
  bool ShowMark() const { return showMark_; }
  void SetShowMark(bool Value);
  bool SizeGrip() const { return sizeGrip_; }
  void SetSizeGrip(bool Value) { sizeGrip_ = Value; }
  bool UseOwnFont() const { return useOwnFont_; }
  void SetUseOwnFont(bool Value);
  bool UseRecentItems() const { return useRecentItems_; }
  void SetUseRecentItems(bool Value);
  bool UseRestSpace() const { return useRestSpace_; }
  void SetUseRestSpace(bool Value) { useRestSpace_ = Value; }
  bool Visible() const { return visible_; }
  void SetVisible(bool Value);
  bool WholeRow() const { return wholeRow_; }
  void SetWholeRow(bool Value);

  // --- Docking and floating.
  // An application dock site of the same manager, or null for the form's own sites.
  TdxBarDockControl* DockControl() const { return dockControl_; }
  void SetDockControl(TdxBarDockControl* Value);
  // Where the bar returns when docked again (null: the form's own site).
  TdxBarDockControl* DockedDockControl() const { return dockedDockControl_; }
  void SetDockedDockControl(TdxBarDockControl* Value);
  bool IsDockedDockingStyleStored() const { return !dockedDockControl_; }
  bool IsDockingStyleStored() const { return !dockControl_; }
  TdxBarDockingStyles NotDocking() const { return notDocking_; }
  void SetNotDocking(TdxBarDockingStyles Value) { notDocking_ = Value; }
  // The bar's own font, used by its window while UseOwnFont is set.
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* Value) { font_->Assign(Value); }
  bool IsFontStored() const { return useOwnFont_; }
  HFONT OwnFontHandle() const { return ownFontHandle_.Handle(); }
  // Opacity of the floating window (255 opaque).
  Byte AlphaBlendValue() const { return alphaBlendValue_; }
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
  bool Lock() const { return lock_; }
  void SetLock(bool Value);
  // Hidden by the manager because hiding a category's items emptied it.
  bool AutoHidden() const { return autoHidden_; }
  void SetAutoHidden(bool Value) { autoHidden_ = Value; }
  // --- Customizing form: a bar read with its manager from the form's description (not one
  // the user made) keeps its name and place; it can be reset while it and its manager allow.
  bool LoadedFromResource() const { return loadedFromResource_; }
  bool CanReset() const;

private:
  bool lock_ = false, autoHidden_ = false;
  friend class TdxBars;
  friend class TdxBarManager;
  friend class TdxBarControl;
  friend class TdxDockControl;
  friend class TdxBarDockControl;
  void showWindow();
  void hideWindow();
  // Docking state.
  void fontChanged(TObject* Sender);
  void rebuildOwnFont();
  TdxBarDockControl* dockControl_ = nullptr;
  TdxBarDockControl* dockedDockControl_ = nullptr;
  TdxBarDockingStyles notDocking_;
  std::unique_ptr<TFont> font_;
  GdiFont ownFontHandle_;
  bool fontGuard_ = false;
  bool dockingChange_ = false;
  bool windowClosing_ = false;
  bool wasDocked_ = false;
  Byte alphaBlendValue_ = 255;
  bool allowClose_ = true, allowCustomizing_ = true, allowQuickCustomizing_ = true, allowReset_ = true;
  TdxBarBorderStyle borderStyle_ = bbsSingle;
  std::string caption_, name_;
  TColor color_ = clDefault;
  TdxBarDockingStyle dockedDockingStyle_ = dsTop, dockingStyle_ = dsNone;
  Integer dockedLeft_ = 0, dockedTop_ = 0;
  Integer floatLeft_ = 0, floatTop_ = 0, floatClientWidth_ = 0, floatClientHeight_ = 0;
  bool hidden_ = false, isMainMenu_ = false, multiLine_ = false, oneOnRow_ = false;
  bool rotateWhenVertical_ = true, showMark_ = true, sizeGrip_ = true, useOwnFont_ = false;
  bool useRecentItems_ = true, useRestSpace_ = false, visible_ = false, wholeRow_ = false;
  Integer row_ = 0;
  bool loadedVisible_ = false;
  std::unique_ptr<TdxBarItemLinks> itemLinks_;
  std::unique_ptr<TBitmap> backgroundBitmap_;
  void backgroundChanged(TObject* Sender);
  bool loadedFromResource_ = false;
};

class TdxBars : public TOwnedCollection {
  RTL_DECLARE_CLASS(TdxBars, TOwnedCollection)
public:
  explicit TdxBars(TdxBarManager* Manager);
  ~TdxBars() override;
  TdxBar* Items(Integer Index) const { return static_cast<TdxBar*>(TCollection::Items(Index)); }
  TdxBar* Add() { return static_cast<TdxBar*>(TCollection::Add()); }
  TdxBarManager* BarManager() const { return manager_; }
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
  bool Dragging() const { return dragging_; }
  // A docked bar floats, a floating one goes back to where it was docked (the top site,
  // in a new last row, when it never was).
  void ToggleDocking(TdxBar* Bar);
  TdxBarControl* DraggingBarControl() const { return draggingBarControl_; }
  TdxBarDockingStyle DragStartStyle() const { return dragStartStyle_; }
  // While bars are restored (loaded, or read from a stored layout) a bar's docking and
  // visibility land where they were kept, with no docking events.
  bool Restoring() const { return restoring_; }
  void SetRestoring(bool Value) { restoring_ = Value; }
  static constexpr Integer ZoneDepth = 23;

private:
  friend class TdxBarManager;
  friend class TdxDockControl;
  TdxBarManager* manager_;
  TdxDockControl* docks_[5] = {};  // by docking style; dsNone has none
  bool dragging_ = false;
  bool restoring_ = false;
  TdxBarControl* draggingBarControl_ = nullptr;
  TdxBarDockingStyle dragStartStyle_ = dsNone;
  TPoint grabOffset_{0, 0};
  TPoint lastDragPoint_{0, 0};
  UINT_PTR dockingTimer_ = 0;
  TdxDockControl* findTarget(const TPoint& Point, TdxBarDockingStyle& Style);
  static void CALLBACK dockingTimerProc(HWND, UINT, UINT_PTR, DWORD);
};
