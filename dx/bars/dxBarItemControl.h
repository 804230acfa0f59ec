#pragma once
// The item controls (the run-time views of item links): the base view, the button's and
// the sub-item's, and the registration of a view class for each item class.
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
#include "dx/bars/dxBarPainter.h"
#include "dx/bars/dxBarTypes.h"

// =======================================================================================
// Item controls
// =======================================================================================

class TdxBarItemControl : public TObject {
  RTL_DECLARE_CLASS(TdxBarItemControl, TObject)
public:
  explicit TdxBarItemControl(TdxBarItemLink* Link);
  ~TdxBarItemControl() override;

  TdxBarItemLink* ItemLink() const { return FLink; }
  TdxBarItem* Item() const { return FLink ? FLink->Item() : nullptr; }
  TCustomdxBarControl* Parent() const { return FParent; }
  TdxBarManager* BarManager() const;
  const TdxBarItemControlPainter* Painter() const;
  bool Pressed() const { return FPressed; }
  void SetPressed(bool Value);
  bool HotSelected() const { return FHotSelected; }
  void SetHotSelected(bool Value) { FHotSelected = Value; }
  bool LastInRow() const { return FLastInRow; }
  void SetLastInRow(bool Value) { FLastInRow = Value; }
  // The group separator in front of the control (empty when none), set by the layout.
  const TRect& SeparatorRect() const { return FSeparatorRect; }
  // A horizontal line: across a vertical bar, or above a line started below another.
  bool SeparatorIsHorizontal() const { return FSeparatorHorizontal; }
  void SetSeparatorRect(const TRect& R, bool HorizontalLine) {
    FSeparatorRect = R;
    FSeparatorHorizontal = HorizontalLine;
  }
  // Where a menu row's text starts after the glyph column (0 outside menus).
  Integer GetTextIndent() const;

  virtual void CaptionChanged();
  virtual void EnabledChanged();
  virtual void GlyphChanged() { Repaint(); }
  virtual void PressedChanged();
  virtual void VisibleChanged();
  virtual bool CanClick() const { return true; }
  virtual bool CanSelect() const { return true; }
  virtual void Execute(bool ByMouse);
  virtual void ControlActivate(bool ByMouse) {}
  virtual void ControlClick(bool ByMouse);
  virtual bool ClosesMenusOnClick() const { return true; }
  virtual bool CapturesMouse() const { return false; }
  virtual bool IsDrawnSelected() const { return IsSelected(); }
  virtual std::string GetCaption() const;
  virtual bool GetEnabled() const;
  virtual TBitmap* GetGlyph() const;
  virtual std::string GetHint() const;
  virtual Integer GetImageIndex() const;
  // The list the view's image comes from: a disabled view takes the disabled list when
  // there is one; Large (toolbars with large icons) takes LargeImages when the manager
  // uses it.
  TCustomImageList* GetImages(bool Large) const;
  TCustomImageList* GetHotImages() const;
  // Whether the glyph routine draws the image as it is: the manager has disabled images to
  // show, or the view is enabled.
  bool HasStateImages() const;
  bool HasValidImage() const;
  virtual TShortCut GetShortCut() const;
  virtual void ShortCutChanged();
  // A double click on the view: asked first whether it wants it.
  virtual bool HandlesDblClick() const { return false; }
  bool WantsDblClick() const;
  virtual void DblClick() {}
  // A navigation key offered to the selected view; it takes it only when it wants it.
  virtual bool WantsKey(Word Key) const { return false; }
  virtual void KeyDown(Word Key) {}
  virtual Integer GetWidth() const { return 0; }
  virtual Integer GetHeight() const { return 0; }
  virtual Integer GetMinWidth() const { return 1; }
  virtual Integer GetMinHeight() const { return 1; }
  virtual void Paint(HDC DC, const TRect& R, TdxBarPaintType PaintType) {}

  TdxBarItemAlign EffectiveAlign() const;
  Integer RealWidth() const;
  Integer RealHeight() const;
  bool IsSelected() const;
  bool IsPressedByMouse() const;
  bool HasImage() const;
  bool UnclickAfterDoing() const;
  bool AcceptsMouse() const { return CanSelect() || CanClick(); }
  void Repaint();

  // Whether the link's collection belongs to the item's own manager: only such views take
  // part in the customizing hit tests.
  bool IsOwnItem() const;

  // --- Drop-down: a view that opens a menu is Active while it is open.
  bool Active() const { return FActive; }
  virtual void DropDown(bool ByMouse) { FActive = true; }
  virtual void CloseUp(bool ByMouse) { FActive = false; }
  // The menu this view has open, null when none.
  virtual TdxBarSubMenuControl* GetSubMenu() const { return nullptr; }

protected:
  TdxBarItemLink* FLink;
  TCustomdxBarControl* FParent;
  bool FActive = false;

private:
  bool FPressed = false;
  bool FHotSelected = false;
  bool FLastInRow = false;
  TRect FSeparatorRect{0, 0, 0, 0};
  bool FSeparatorHorizontal = false;
};

class TdxBarButtonControl : public TdxBarItemControl {
  RTL_DECLARE_CLASS(TdxBarButtonControl, TdxBarItemControl)
public:
  explicit TdxBarButtonControl(TdxBarItemLink* Link) : TdxBarItemControl(Link) {}
  TdxBarButtonStyle ButtonStyle() const;
  virtual bool DownState() const;
  bool Lowered() const;
  // The link's paint style; on a toolbar a button without an image shows its caption.
  TdxBarPaintStyle EffectivePaintStyle() const;
  Integer GetButtonWidth() const;
  Integer GetButtonHeight() const;
  Integer GetWidth() const override;
  Integer GetHeight() const override;
  void GlyphChanged() override;
  void ControlActivate(bool ByMouse) override;
  void ControlClick(bool ByMouse) override;
  bool CapturesMouse() const override { return !FDroppedDown; }
  bool ClosesMenusOnClick() const override;
  bool IsDrawnSelected() const override { return IsSelected() || Pressed(); }
  void Paint(HDC DC, const TRect& R, TdxBarPaintType PaintType) override;

  // --- Menus: the drop-down menu of a bsDropDown button, opened from its arrow part.
  // The button's DropDownMenu is open from this view.
  bool DroppedDown() const { return FDroppedDown; }
  bool DropDownEnabled() const;
  // In a menu the menu's arrow size, on a toolbar the manager's arrow width.
  Integer ArrowWidth() const;
  // A bsDropDown view with the cursor on its arrow part (the rightmost ArrowWidth pixels).
  bool IsMouseOverArrow() const;
  bool IsPressedOnArrow() const { return IsPressedByMouse() && IsMouseOverArrow(); }
  // Opens the drop-down menu beside or below the view; nothing while it is open.
  void DropDownMenu(bool ByMouse);
  // The drop-down menu's window went: the view is no longer dropped down.
  void CloseDropDown();
  TdxBarSubMenuControl* DropDownMenuWindow() const;
  TdxBarSubMenuControl* GetSubMenu() const override { return DropDownMenuWindow(); }
  void CloseUp(bool ByMouse) override;
  bool WantsKey(Word Key) const override;
  void KeyDown(Word Key) override;
  // A menu row in R: the glyph column (checked while Down), the caption and the shortcut
  // text (the quick-customization rows draw it after their check square).
  void paintMenuRow(HDC DC, const TRect& R, bool Down);

protected:
  Integer menuRowWidth() const;

private:
  bool FDroppedDown = false;
  bool liesAlong() const;
};

// The view of a sub-item: its caption (and glyph) with an arrow. It opens the item's menu
// beside it, at once from a press or a key, and after the hover delay while the mouse
// moves across a menu; opening runs the item's OnPopup and then its click.
class TdxBarSubItemControl : public TdxBarItemControl {
  RTL_DECLARE_CLASS(TdxBarSubItemControl, TdxBarItemControl)
public:
  explicit TdxBarSubItemControl(TdxBarItemLink* Link) : TdxBarItemControl(Link) {}
  ~TdxBarSubItemControl() override;
  // The look's sizes, turned on a vertical toolbar that rotates its contents (the view
  // then lies along the bar).
  Integer GetWidth() const override;
  Integer GetHeight() const override;
  void Paint(HDC DC, const TRect& R, TdxBarPaintType PaintType) override;

  // The hover delay of opening and closing, in milliseconds.
  static constexpr UINT HoverDelay = 400;
  void DropDown(bool ByMouse) override;
  void CloseUp(bool ByMouse) override;
  void ControlActivate(bool ByMouse) override;
  // The click runs on opening, and a completed click closes nothing.
  bool CanClick() const override { return false; }
  bool ClosesMenusOnClick() const override { return false; }
  bool WantsKey(Word Key) const override;
  void KeyDown(Word Key) override;
  TdxBarSubMenuControl* GetSubMenu() const override;
  // The view waiting for its delayed opening or closing, null when none.
  static TdxBarSubItemControl* PendingSubItem();
  // The menu window of the item's links, made hidden; null when there is none to open.
  virtual TdxBarSubMenuControl* CreateSubMenu();

private:
  void startPending(bool Open);
  void cancelPending();
  static void CALLBACK pendingTimerProc(HWND, UINT, UINT_PTR, DWORD);
  bool FPendingOpen = false;
  bool FOpenedByKey = false;
};

// The item-control class registered for an item class (exact class match); null when none.
// The factory hands the new view to the link, which owns it.
using TdxBarItemControlFactory = std::unique_ptr<TdxBarItemControl> (*)(TdxBarItemLink* Link);
// ShowInCustomizing: the class is one the customizing offers for new items. Registering a
// registered class again changes its view only.
void dxBarRegisterItem(TClass ItemClass, TdxBarItemControlFactory Factory, bool ShowInCustomizing = false);
// The classes registered to be shown in customizing, in registration order (null beyond).
Integer RegisteredItemClassCount();
TClass GetRegisteredItemClass(Integer N);
void dxBarUnregisterItem(TClass ItemClass);
TdxBarItemControlFactory dxBarItemControlFactory(TClass ItemClass);
