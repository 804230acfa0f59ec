#pragma once
// The menu window of sub-items and popup menus, the head of the chain of open bar windows,
// and the menu a container item's toolbar view opens.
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
#include "dx/bars/dxBarControl.h"

// =======================================================================================
// Menus
// =======================================================================================

// The head of the chain of open bar windows (the innermost), null when none is open.
TCustomdxBarControl* dxBarActiveBarControl();

// The drop-down menu window: a sub-item's menu or a popup menu's. Its links lie top to
// bottom; it places itself against the work area of its monitor and its owner item
// (opening on the other side when there is more room there) and scrolls through scroll
// bands when it is taller than the work area.
class TdxBarSubMenuControl : public TCustomdxBarControl {
  RTL_DECLARE_CLASS(TdxBarSubMenuControl, TCustomdxBarControl)
public:
  TdxBarSubMenuControl(TdxBarManager* Manager, TdxBarItemLinks* Links);
  ~TdxBarSubMenuControl() override;
  bool IsMenu() const override { return true; }
  Integer BeginGroupSize() const override { return Painter()->GetMenuSeparatorHeight(); }
  // A sub-item's menu takes drops at run time when the sub-item allows customizing, and so
  // does a popup menu; the menu of a sub-item whose links are fixed is never customized.
  bool AllowsCustomizing() const override;
  bool IsCustomizing() const override;
  void DrawBackground(HDC DC, const TRect& R, HBRUSH Brush) const override;
  // A menu with a background picture: faces are painted before the glyphs go on them.
  bool NeedsDoubleBuffering() const override;
  // While a row is drawn: the rarely used rows' lighter brush, else the bar brush.
  HBRUSH BackgroundBrush() const override;
  void CalcLayout() override;
  void SetActive(bool Value) override;
  void HideAll() override;
  void SelectControlByKey(TdxBarItemControl* Control) override;
  void SelectControlByMouse(TdxBarItemControl* Control) override;
  // An open menu follows its links: it is laid out and placed again where it was asked for.
  void Rebuild() override;
  // The font of the window it was opened from, else a popup menu's own, else the manager's.
  HFONT GetFontHandle() const override;
  // A popup menu's own picture, else the manager's sub-menu background; null when empty.
  TBitmap* GetBackgroundBitmap() const;
  // --- Container items: outside customizing, the link of a container item that inserts
  // inline is shown as the links it generates, in its place; destroying the controls
  // takes them out again.
  void CreateControls() override;
  void DestroyControls() override;
  // True while container links are being expanded or collapsed: the links change then
  // without the menu having to lay itself out again.
  bool RestoringContainers() const { return FRestoringContainers; }

  // The sub-item view that opened the menu (null for a popup menu at a point).
  TdxBarSubItemControl* OwnerSubItemControl() const { return FOwnerSubItem; }
  void SetOwnerSubItemControl(TdxBarSubItemControl* Value) { FOwnerSubItem = Value; }
  // The popup menu whose window this is, null for a sub-item's menu.
  TdxBarPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TdxBarPopupMenu* Value) { FPopupMenu = Value; }
  // The size of the owner item along the side the menu opens on: its width when the menu
  // opens beside it, its height when it opens below it; both 0 for a popup at a point.
  void SetOwnerSize(Integer Width, Integer Height) {
    FOwnerWidth = Width;
    FOwnerHeight = Height;
  }
  // Places the menu with its top-left corner at the screen point (or flipped, see
  // CalcPosition) and shows it without activation; the menu joins the chain.
  void ShowAt(Integer X, Integer Y);
  // Closes the menu (and the menus opened from it) and frees it once its handlers have
  // returned; the links forget it at once.
  void CloseAndFree();
  bool IsClosing() const { return FClosing; }

  // Layout results: the window's size asked for by the rows, the sub-menu arrow size, the
  // index of the first link shown and the scroll bands.
  TSize MenuSize() const { return FMenuSize; }
  Integer ArrowSize() const { return FArrowSize; }
  Integer TopIndex() const { return FTopIndex; }
  bool HasScrollUp() const { return FTopIndex > 0; }
  bool HasScrollDown() const { return FScrollDown; }
  TRect ScrollUpRect() const;
  TRect ScrollDownRect() const;
  // Where the menu was placed and whether it was turned to the other side.
  bool FlippedHorizontally() const { return FFlippedH; }
  bool FlippedVertically() const { return FFlippedV; }
  // Scrolling: one link per tick while the cursor rests on a band.
  static constexpr UINT ScrollInterval = 80;
  void ScrollBy(Integer Delta);
  // Keeps Control's row in the window, scrolling as needed.
  void MakeVisible(TdxBarItemControl* Control);

  // --- Drawing through the painter: the menu as the painter sees it for one paint.
  BarMenuView MenuView() const;
  // The band along the left edge: the popup menu's or the sub-item's BarSize.
  Integer BarSize() const;
  // The drop-down button whose menu this is, null otherwise; it hears when the menu goes.
  TdxBarButtonControl* OwnerButtonControl() const { return FOwnerButton; }
  void SetOwnerButtonControl(TdxBarButtonControl* Value) { FOwnerButton = Value; }
  // The owner item's screen rectangle, when the menu hangs from it (its shadow and the
  // border's opening take it in); empty for a menu at a point.
  void SetOwnerRect(const TRect& Value) { FOwnerRect = Value; }

  // --- Personalised menus: the most recently used links first, the rest after expanding.
  // Whether the expand button is shown (fewer links shown than can be shown).
  bool HasMark() const;
  TRect ExpandButtonRect() const;
  // 0 normal, 1 hot, 2 expanding (the menu is made again with every link).
  Integer MarkState() const { return FMarkState; }
  void SetMarkState(Integer Value);
  // Whether the link is one of the rarely used ones of an expanded personalised menu.
  bool IsRarelyUsed(const TdxBarItemLink* Link) const;
  // The lighter background of the rarely used rows (button face plus 20 per channel).
  HBRUSH RarelyUsedBrush() const { return FRareBrush.Handle(); }
  // The expand delays: on the button, and for a menu left open.
  static constexpr UINT ExpandHotDelay = 1000;
  static constexpr UINT ExpandOpenDelay = 4000;
  // Whether every menu of the open chain shows all its links.
  static bool FullMenus();

  // --- Tear-off: a detachable sub-item's menu has a caption it is dragged off by.
  bool IsDetachable() const;
  // The caption in window coordinates.
  TRect DragCaptionRect() const;
  bool DragCaptionHot() const { return FDragCaptionHot; }

  // --- How the menu comes on screen: at once, faded, or grown by the animation worker.
  // Whether the next showing may be animated by the worker (a menu opened from the
  // keyboard is not).
  void SetAnimate(bool Value) { FAnimate = Value; }
  // While the worker grows the window; the menu then paints nothing itself.
  bool IsAnimating() const { return FAnimating; }
  // Draws the whole client area into DC (the window's paint and the animation's picture).
  void PaintClient(HDC DC);
  TdxBarMenuAnimations AnimationStyle() const { return FAnimationStyle; }
  // Stops a running animation of this menu and waits for its worker, carrying out the
  // window calls the worker sends meanwhile (and no posted message); the window then has its
  // full size. False when the menu was freed during the wait: the caller then touches it no more.
  [[nodiscard]] bool StopAnimation();
  // The one running animation's worker thread, null when none runs (also while the end of
  // a worker that ran out of frames is still queued to the menu).
  static HANDLE AnimationThread();
  // Posted by the worker when its frames ran out; WParam tells which growth.
  static constexpr UINT WM_GROWTHENDED = WM_USER + 2;
  // For tests: where a growth waits after its first frame. UntilStopped: until a stop;
  // UntilReleased: until the hold is lifted, stopped or not (a stop's wait lasts as long).
  enum class GrowthHold { None, UntilStopped, UntilReleased };
  static void HoldGrowth(GrowthHold Value);
  // The shadow the window casts, null while it casts none.
  TdxBarShadow* Shadow() const { return FShadow.get(); }

protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void WMNCCalcSize(TWMNCCalcSize& Message);
  void WMNCPaint(TMessage& Message);
  void WMTimer(TMessage& Message);
  void WMMouseLeave(TMessage& Message);
  // Menus never take activation: the focus stays in the form.
  void WMMouseActivate(TMessage& Message) { Message.Result = MA_NOACTIVATE; }
  void WMNCHitTest(TMessage& Message);
  void WMPrintClient(TMessage& Message);
  void WMWindowPosChanged(TMessage& Message);
  void WMDestroy(TMessage& Message);
  void WMGrowthEnded(TMessage& Message);

private:
  void paintBand(HDC DC);
  void leaveParent();
  void releaseOwners();
  void setRecentCount();
  bool startsRun(Integer Index) const;
  void selectionChanged();
  void showAnimated();
  // The growth by the worker (dxBarMenuAnimation.cpp). Going: the window or the menu is
  // going, so the window is not given its full size again nor repainted.
  bool startGrowth();
  bool stopGrowth(bool Going);
  void endGrowth(bool Going);
  void startExpandTimer(UINT_PTR Id, UINT Delay);
  void stopExpandTimer();
  void expand();
  void updateShadow();
  void setDragCaptionHot(bool Value);
  bool onDragCaption(Integer X, Integer Y) const;
  void tearOff();
  void calcItemRects(Integer AvailableHeight);
  void calcPosition(Integer X, Integer Y, Integer& W, Integer& H);
  void stopScrollTimer();
  // A popup at a point (and the menus opened from it) takes the right button as the left.
  bool rightButtonActsAsLeft() const;
  TdxBarSubItemControl* FOwnerSubItem = nullptr;
  TdxBarPopupMenu* FPopupMenu = nullptr;
  Integer FOwnerWidth = 0, FOwnerHeight = 0;
  Integer FArrowSize = 0, FExpandHeight = 0, FGlyphReference = 19;
  TSize FMenuSize{0, 0};
  Integer FTopIndex = 0;
  bool FScrollDown = false;
  Integer FScrollDirection = 0;
  bool FFlippedH = false, FFlippedV = false;
  bool FClosing = false;
  Integer FRequestedLeft = 0, FRequestedTop = 0;
  TRect FBandDown{0, 0, 0, 0};
  // Container items.
  void collapseContainers();
  std::vector<TdxBarItemLink*> FContainerLinks;
  bool FRestoringContainers = false;
  TdxBarButtonControl* FOwnerButton = nullptr;
  TRect FOwnerRect{0, 0, 0, 0};
  TPoint FAsked{0, 0};
  HBRUSH FRowBrush = nullptr;
  // While the client is painted: the view the painter draws from, and whether the row
  // being drawn is a rarely used one (the looks give such rows a background of their own).
  const BarMenuView* FPaintView = nullptr;
  bool FPaintingRareRow = false;
  // Personalised menus.
  Integer FRecentLinks = -1;
  Integer FMarkState = 0;
  UINT_PTR FExpandTimer = 0;
  GdiBrush FRareBrush;
  // Tear-off.
  bool FDragCaptionHot = false;
  // Animation and shadow.
  bool FAnimate = true;
  bool FAnimating = false;
  // Cleared when the menu is freed: a wait that outlives the menu finds it out here.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
  TdxBarMenuAnimations FAnimationStyle = TdxBarMenuAnimations::maNone;
  std::unique_ptr<TdxBarShadow> FShadow;
};

// =======================================================================================
// Container items: the menu a container's toolbar view opens
// =======================================================================================

// The menu of a container item's own links, filled by the item's AddLinks when it opens;
// hiding it removes the generated links again.
class TContainerItemSubMenuControl : public TdxBarSubMenuControl {
  RTL_DECLARE_CLASS(TContainerItemSubMenuControl, TdxBarSubMenuControl)
public:
  TContainerItemSubMenuControl(TdxBarManager* Manager, TCustomdxBarContainerItem* Container);
  ~TContainerItemSubMenuControl() override;
  TCustomdxBarContainerItem* Container() const { return FContainer; }

protected:
  void WMShowWindow(TMessage& Message);

private:
  void removeLinks();
  TCustomdxBarContainerItem* FContainer;
  bool FLinksRemoved = false;
};
