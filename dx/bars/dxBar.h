#pragma once
// dxBar: the bar manager of a form, its bars, items and item links, the toolbar window that
// shows a docked bar, the item controls (the run-time views of the links) and the painters
// that draw them in each look (Standard, Enhanced, Flat, Office11 and the themed look).
//
// Model: the manager owns the bars (TdxBars) and lists the items whose manager it is; a bar
// holds item links (TdxBarItemLinks), each placing one item, with its own caption, width,
// group separator, visibility and use count for the recent-use ranking. View: a visible
// docked bar has one toolbar window (TdxBarControl) on the dock site of its edge; each
// shown link has one item control there, made by the class registered for the item's class.
// A mouse press and release on an enabled control runs the click path that ends in the
// item's OnClick.
#include <atomic>
#include <memory>
#include <vector>

#include "cx/foundation/cxControlsTypes.h"
#include "cx/foundation/cxLookAndFeels.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GdiGuards.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"

class TdxBarManager;
class TdxBar;
class TdxBars;
class TdxBarItem;
class TdxBarItemLink;
class TdxBarItemLinks;
class TdxBarItemControl;
class TCustomdxBarControl;
class TdxBarControl;
class TdxDockControl;
class TdxBarItemControlPainter;
class TdxBarEdit;
class TdxBarCustomCombo;
class TdxBarDropDownListBox;
class TdxBarGroup;
class TdxBarSubMenuControl;
class TdxBarPopupMenu;
class TdxBarPopupMenuLinks;
class TdxBarShadow;
class TdxBarButtonControl;
class TdxBarEditControl;
// Docking: sites, their rows and columns.
class TdxBarDockControl;
class TdxDockRow;
class TdxDockCol;

RTL_ENUM(TdxBarManagerStyle, bmsStandard, bmsEnhanced, bmsFlat, bmsXP, bmsOffice11, bmsUseLookAndFeel)
RTL_ENUM(TdxBarDockingStyle, dsNone, dsLeft, dsTop, dsRight, dsBottom)
RTL_ENUM(TdxBarItemVisible, ivNever, ivInCustomizing, ivAlways)
RTL_ENUM(TdxBarItemAlign, iaLeft, iaCenter, iaRight, iaClient)
RTL_ENUM(TdxBarButtonStyle, bsDefault, bsChecked, bsDropDown)
RTL_ENUM(TdxBarPaintStyle, psStandard, psCaption, psCaptionInMenu, psCaptionGlyph)
RTL_ENUM(TdxBarBorderStyle, bbsNone, bbsSingle)
RTL_ENUM(TdxBarPaintType, ptHorz, ptMenu, ptVert)
RTL_ENUM(TdxBarUserDefine, udCaption, udGlyph, udPaintStyle, udWidth)
using TdxBarUserDefines = Set<TdxBarUserDefine>;
// Docking: where a site lies on its parent, and sets of docking styles.
RTL_ENUM(TdxBarDockAlign, dalNone, dalTop, dalBottom, dalLeft, dalRight)
using TdxBarDockingStyles = Set<TdxBarDockingStyle>;

using TdxBarClickItemEvent = TEvent<void(TObject* Sender, TdxBarItem* ClickedItem)>;
using TdxBarEvent = TEvent<void(TObject* Sender, TdxBar* ABar)>;
using TdxBarItemLinkEvent = TEvent<void(TObject* Sender, TdxBarItemLink* AItemLink)>;
// Menus: the band along a menu's left edge.
using TdxBarPaintSubMenuBarEvent = TEvent<void(TObject* Sender, TCanvas* Canvas, const TRect& R)>;
// Docking: the last word on whether a bar may take a style or site (Sender is the bar).
using TdxBarCanDockingEvent =
    TEvent<void(TObject* Sender, TdxBarDockingStyle Style, TdxDockControl* DockControl, bool& CanDocking)>;
// Manager options and events, MDI menu merging.
// Its maNone shares the class library's menu-animation name, so the values live in a
// namespace of their own; the others are brought out.
namespace dxBarMenuAnimation {
RTL_ENUM(TdxBarMenuAnimations, maNone, maRandom, maUnfold, maSlide, maFade)
}
using dxBarMenuAnimation::TdxBarMenuAnimations;
using dxBarMenuAnimation::maRandom;
using dxBarMenuAnimation::maUnfold;
using dxBarMenuAnimation::maSlide;
using dxBarMenuAnimation::maFade;
// AddItems: the child's menu is being merged in (True) or taken out (False).
using TdxBarMenuMergeEvent = TEvent<void(TObject* Sender, TdxBarManager* ChildBarManager, bool AddItems)>;
using TdxBarShowPopupEvent = TEvent<void(TObject* Sender, TdxBarItemLinks* PopupItemLinks)>;

// =======================================================================================
// Menus as the painters see them
// =======================================================================================

// What a menu window tells the painter for one paint.
struct BarMenuView {
  const TCustomdxBarControl* Control = nullptr;  // the menu window (its manager's brushes)
  TSize Client{0, 0};           // client size
  TSize Window{0, 0};           // window size (the border is drawn in window coordinates)
  Integer BandWidth = 0;        // the side band at the left; 0 when none
  Integer TextSize = 19;        // row height metric
  Integer GlyphColumnWidth = 0; // the column of glyphs (Office11 paints it in a gradient)
  Integer ExtraColumnWidth = 0; // a column after the glyph column, 0 when none
  Integer DetachBandSize = 0;
  Integer SeparatorHeight = 0;  // the window's group-separator height
  bool HasDetachCaption = false;
  bool Active = false;          // the menu window is the active window
  bool ExpandShown = false;     // the band that shows hidden rows is at the bottom
  TBitmap* BackgroundBitmap = nullptr;  // the menu's background picture, null when none
  bool HasSideBand = false;
  Integer MarkState = 0;        // of the expand band: 0 normal, 1 hot, 2 expanding
  HBRUSH Brush = nullptr;       // the menu's current brush
  TRect OwnerEdge{0, 0, 0, 0};  // where the border touches the item that opened the menu
  // The rows as laid out for this paint (client coordinates).
  TRect TopScrollBand{0, 0, 0, 0};  // the band above the rows while the menu is scrolled down
  TRect LastRow{0, 0, 0, 0};        // the last visible row (the bottom scroll band when shown)
  bool BottomScrollShown = false;
  bool LastRowStartsRun = false;    // its recency differs from the row above
  bool LastRowRecent = true;
  Integer ExpandBandHeight = 0;     // of the expand button, inside the bottom text size
  HBRUSH RarelyUsedBrush = nullptr; // the hot expand band's face
};

struct BarMenuRow {
  bool NonRecent = false;       // a rarely-used row
  bool StartsRun = false;       // its recency differs from the row above
  Integer TextIndent = 0;       // the control's menu text indent (the glyph column)
  bool First = false;           // the first row of the window
  bool Last = false;            // the last row drawn
  TRect Separator{0, 0, 0, 0};  // the group separator above the row, empty when none
};

// =======================================================================================
// Painters: one stateless instance per look; every operation gets what it draws on.
// Brushes given to the painters are borrowed (system, dither or manager brushes).
// =======================================================================================

class TdxBarItemControlPainter {
public:
  virtual ~TdxBarItemControlPainter() = default;
  virtual const char* Name() const { return "Base"; }

  // Metrics.
  virtual Integer GetDragMarkOffset() const { return 0; }
  virtual Integer GetDragMarkWidth() const { return 3; }
  virtual Integer GetDragMarkSize() const { return 0; }
  // The drag area of a docked bar that shows no drag mark (it cannot move).
  virtual Integer GetDragAreaSize(const TdxBar* Bar) const { return 0; }
  virtual Integer GetButtonExtraWidth() const { return 7; }
  virtual Integer GetButtonExtraHeight() const { return 6; }
  virtual Integer GetSeparatorSize() const { return 6; }
  virtual Integer GetSeparatorIndent(const TCustomdxBarControl* Bar, bool Vertical) const {
    return (GetSeparatorSize() - 2) / 2;
  }
  virtual Integer GetMenuSeparatorIndent() const { return 0; }
  // Always odd: the arrow centres on a middle column.
  virtual Integer GetButtonArrowWidth(const TdxBarManager* Manager) const;
  virtual TRect GetBarBorderRect(const TdxBar* Bar, TdxBarDockingStyle Style) const { return Rect(2, 2, 2, 2); }
  virtual Integer GetDockedBorderWidth() const { return 1; }
  virtual Integer GetPressedGlyphOffset() const { return 0; }
  virtual Integer GetDownGlyphOffset(bool Pressed) const { return 0; }
  virtual Integer GetLoweredExtra() const { return 0; }

  // What the look does.
  virtual bool KeepsFaceOnHighlight() const { return false; }
  virtual bool SupportsMark() const { return false; }
  virtual bool PaintsFaceFirst() const { return false; }
  virtual bool HasSplitDropDown() const { return false; }
  virtual bool HasDropDownHotPart() const { return true; }
  // Whether a view draws itself once more after its popup was shown (the popup's side of
  // its frame then stays open).
  virtual bool RedrawsAfterPopup() const { return false; }
  virtual bool IsFlatPainting() const { return false; }
  // Whether Bar casts a shadow in this look.
  virtual bool AllowsShadow(const TCustomdxBarControl* Bar) const { return false; }

  // Brushes (borrowed) and colours.
  virtual HBRUSH GetBarBrush(const TCustomdxBarControl* Bar) const;
  virtual HBRUSH GetToolbarBrush(const TCustomdxBarControl* Bar) const { return GetBarBrush(Bar); }
  virtual HBRUSH GetDownBrush(const TCustomdxBarControl* Bar) const;
  virtual HBRUSH GetDownSelectedBrush(const TCustomdxBarControl* Bar) const;
  virtual HBRUSH GetSelectedBrush(const TCustomdxBarControl* Bar) const;
  // The colour disabled glyphs are tinted towards; clNone embosses them instead.
  virtual TColor GetDisabledFadeColor(const TCustomdxBarControl* Bar) const;
  // Caption colours: the offset colour, when it differs, is drawn one pixel right and down
  // under the main colour (the embossed look of disabled text).
  virtual void GetTextColors(const TdxBarItemControl* Control, bool Enabled, bool Selected, bool FlatPlain,
                             COLORREF& Main, COLORREF& Offset) const;
  virtual void GetItemTextColorAndBrush(const TdxBarItemControl* Control, TdxBarPaintType PaintType, bool Pressed,
                                        bool Selected, bool Enabled, COLORREF& TextColor, HBRUSH& Brush) const;
  virtual HBRUSH GetGlyphBrush(const TdxBarItemControl* Control, TdxBarPaintType Kind, bool DropDown, bool Pressed,
                               bool Down, bool Hot, bool NoGlyph) const;

  // Faces of item controls.
  virtual void FillFace(const TdxBarItemControl* Control, HDC DC, bool Selected, HBRUSH Brush, const TRect& R) const;
  virtual void FrameFace(const TdxBarItemControl* Control, HDC DC, bool Selected, HBRUSH Brush,
                         const TRect& R) const;
  virtual void DrawEtchedLine(HDC DC, const TRect& R) const;
  virtual void DrawButtonFrame(const TdxBarItemControl* Control, HDC DC, bool DropDown, bool Pressed, bool Down,
                               bool Hot, bool NoGlyph, TdxBarPaintType Kind, const TRect& R, bool Fits,
                               HBRUSH Brush) const {}
  virtual void DrawCheckedFace(const TdxBarItemControl* Control, HDC DC, bool Pressed, bool Down, bool Hot,
                               TdxBarPaintType Kind, bool Fits, HBRUSH Brush, const TRect& R) const;
  virtual void DrawGlyph(const TdxBarItemControl* Control, HDC DC, TdxBarPaintType Kind, bool Pressed, bool Down,
                         bool Hot, Integer ImageIndex, TCustomImageList* Images, TBitmap* Glyph,
                         const TRect& GlyphRect, const TRect& Face, bool Fits,
                         HBRUSH Brush) const;
  // Lays the glyph out in the face and draws face, glyph (or the check face) and frame.
  void DrawItemGlyph(const TdxBarItemControl* Control, HDC DC, const TRect& Face, bool DropDown, bool Pressed,
                     bool Down, bool Hot, bool NoGlyph, TdxBarPaintType Kind) const;
  void DrawGlyphFace(const TdxBarItemControl* Control, HDC DC, const TRect& Face, bool DropDown, bool Pressed,
                     bool Down, bool Hot, bool NoGlyph, Integer ImageIndex, TCustomImageList* Images,
                     TBitmap* Glyph, TdxBarPaintType Kind, const TRect& GlyphRect) const;
  // The caption with its mnemonic underlined (a doubled "&" shows one "&"); Alignment 0
  // left, 1 centre, 2 right.
  virtual void DrawCaption(const TdxBarItemControl* Control, HDC DC, bool Plain, bool Clip, bool Vertical,
                           bool Selected, bool Enabled, Integer Alignment, const TRect& R,
                           const std::string& Text) const;
  virtual void DrawLoweredBorder(const TdxBarItemControl* Control, HDC DC, TRect& R) const {}
  virtual void DrawDropDownPart(const TdxBarItemControl* Control, HDC DC, TdxBarPaintType PaintType,
                                bool DropDownEnabled, bool DroppedDown, bool PressedLook, bool Selected,
                                HBRUSH Brush, const TRect& R) const {}
  virtual void DrawItemArrow(HDC DC, const TRect& R, bool Flat, bool Selected, bool Enabled, bool PointsDown) const;
  virtual void DrawItemArrowSized(HDC DC, const TRect& R, bool Flat, bool Enabled, bool Selected, Integer Size,
                                  bool PointsDown) const;
  // Sub-item controls: their arrow, their size and their drawing.
  virtual Integer GetSubItemArrowSize(const TdxBarItemControl* Control) const;
  virtual Integer GetSubItemHeight(const TdxBarItemControl* Control) const;
  virtual Integer GetSubItemWidth(const TdxBarItemControl* Control) const;
  virtual void DrawSubItem(const TdxBarItemControl* Control, HDC DC, TdxBarPaintType Kind, bool Down, bool Selected,
                           const TRect& R) const;
  // How a sub-item's caption and arrow are drawn in this look.
  struct SubItemLook {
    bool Plain = false;            // the caption without embossing
    bool CaptionSelected = false;  // in the selected text colour
    bool MovesWhenDown = true;     // the caption moves one pixel right and down while down
    bool FlatArrow = false;
    bool ArrowHighlighted = false;
  };
  virtual SubItemLook GetSubItemLook(TdxBarPaintType Kind, bool Down, bool Selected) const { return SubItemLook(); }
  virtual void OffsetPressedButtonGlyph(bool Down, bool Pressed, TRect& R) const {}

  // Bars.
  virtual void DrawSeparator(const TCustomdxBarControl* Bar, HDC DC, bool HorizontalLine, HBRUSH Brush,
                             const TRect& R) const;
  // The frame and grip of a docked bar, in window coordinates of its non-client area.
  virtual void DrawDragMark(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const {}
  // The mark of a docked bar, in client coordinates; empty when the look has none.
  virtual TRect GetMarkRect(const TdxBarControl* Bar) const { return Rect(0, 0, 0, 0); }
  void DrawMark(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const;
  virtual void DrawMarkFace(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const {}
  virtual void DrawMarkGlyphs(const TdxBarControl* Bar, HDC DC, const TRect& R) const;
  virtual void DrawMarkChevron(const TdxBarControl* Bar, HDC DC, Integer Position) const {}
  virtual Integer GetMarkArrowColorIndex(const TdxBarControl* Bar) const { return COLOR_BTNTEXT; }

  // The caption of a floating bar: its band (the system's small caption height), the
  // border around it, the close button at its right end and the mark at its left.
  virtual bool UsesSystemFrame() const { return false; }
  virtual bool UsesSystemCloseHit() const { return false; }
  // Whether the close button lights up under the mouse.
  virtual bool HotTracksCloseButton() const { return false; }
  virtual bool DrawsCaptionBackground() const { return false; }
  virtual Integer GetFloatingFrameWidth() const { return GetSystemMetrics(SM_CXFRAME); }
  virtual Integer GetFloatingFrameHeight() const { return GetSystemMetrics(SM_CYFRAME); }
  virtual Integer GetFloatingExtraBorder() const { return 0; }
  virtual Integer GetCaptionExtraTop() const { return 0; }
  virtual Integer GetCaptionExtraBottom() const { return 0; }
  virtual Integer GetCaptionHeight() const;
  Integer GetFloatingCaptionHeight() const { return GetCaptionHeight() + 1; }
  virtual TSize GetCloseButtonSize() const { return TSize{GetCaptionHeight(), GetCaptionHeight()}; }
  virtual COLORREF GetCaptionColor(const TdxBarControl* Bar, bool Active) const;
  virtual COLORREF GetCaptionTextColor(const TdxBarControl* Bar) const { return GetSysColor(COLOR_CAPTIONTEXT); }
  virtual COLORREF GetCaptionButtonColor(const TdxBarControl* Bar, Integer State) const {
    return GetSysColor(COLOR_CAPTIONTEXT);
  }
  // The caption's mark: the leftmost 13 pixels of the band.
  static constexpr Integer CaptionMarkWidth = 13;
  virtual void GetCaptionTextStart(const TdxBarControl* Bar, Integer& Left, const TRect& R) const;
  // Where the caption's mark goes in the band R (the close button left out).
  virtual TRect GetCaptionMarkRect(const TdxBarControl* Bar, const TRect& R) const {
    return Rect(R.left, R.top, R.left + CaptionMarkWidth, R.bottom);
  }
  virtual void DrawCaptionBackground(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const {
    FillRect(DC, &R, Brush);
  }
  virtual void DrawFloatingCaption(const TdxBarControl* Bar, HDC DC, HBRUSH LineBrush, HBRUSH Brush,
                                   const TRect& R) const;
  virtual void DrawFloatingBorder(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const {}
  virtual void DrawCloseButton(const TdxBarControl* Bar, HDC DC, const TRect& R) const {}
  virtual void DrawCloseButtonFace(const TdxBarControl* Bar, HDC DC, Integer State, const TRect& R) const;
  virtual void DrawCaptionMark(const TdxBarControl* Bar, HDC DC, const TRect& R) const {
    DrawCaptionMarkArrow(Bar, DC, R);
  }
  virtual void DrawCaptionMarkArrow(const TdxBarControl* Bar, HDC DC, const TRect& R) const;

  // --- Flat, Office11 and themed looks: frames, bar and dock backgrounds, menus and the
  // frame of drop-down windows.
  virtual HBRUSH GetFrameBrush(const TCustomdxBarControl* Bar) const { return GetSysColorBrush(COLOR_BTNSHADOW); }
  // The face of an item whose popup is open.
  virtual HBRUSH GetOwnerBrush(const TCustomdxBarControl* Bar) const;
  // The one-pixel frame of a hot or pressed face.
  virtual void DrawHighlightFrame(const TCustomdxBarControl* Bar, HDC DC, const TRect& R) const;
  // Whether the look paints a docked bar's background itself (DrawDockedBarBackground)
  // instead of letting the dock site's colour run on under it.
  // Repaints a docked bar's mark after its state changed.
  virtual void InvalidateMark(const TdxBarControl* Bar) const;
  virtual bool DrawsDockedBarBackground(const TdxBarControl* Bar) const { return false; }
  // Paint in client coordinates of the bar window.
  virtual void DrawDockedBarBackground(const TdxBarControl* Bar, HDC DC, const TRect& Paint) const {}
  // The dock site's background in Paint (client coordinates of the site); false when the
  // look leaves the site to its colour.
  virtual bool DrawDockBackground(const TdxDockControl* Dock, HDC DC, const TRect& Paint) const { return false; }
  // The non-client band of drop-down windows: its height, and the frame, size grip and
  // close button painted into Window's frame (Corner 0-3: where the grip is). GripRect and
  // CloseRect come back in screen coordinates, empty without band.
  virtual Integer GetDropDownFrameHeight() const;
  virtual void DrawDropDownFrame(HWND Window, bool HasBand, bool Hot, TRect& GripRect, TRect& CloseRect, Byte Corner,
                                 bool Pressed) const;

  // --- Check marks, spin buttons, progress bars, MDI buttons, quick-customization rows,
  // bars shown as status bars and floating-bar backgrounds, as each look draws them.
  // The check mark of a down menu row without glyph: 9 x 7 pixels at Scale 1, 18 x 14 at
  // Scale 2, from (X, Y).
  virtual void DrawCheckMark(const TdxBarItemControl* Control, HDC DC, Integer Scale, Integer Y, Integer X) const {}
  // The frame of a spin or drop-down button part; R shrinks past it and its inside is filled.
  virtual void DrawSpinButtonFrame(const TdxBarItemControl* Control, HDC DC, bool Pressed, bool Hot, bool Down,
                                   TRect& R) const {}
  // One of the MDI child's buttons on a main menu bar: 0 minimize, 1 restore, 2 close.
  virtual void DrawMDIButton(const TdxBarControl* Bar, Integer Button, const TRect& R, HDC DC, bool Pressed, bool Hot,
                             bool Enabled) const {}
  // Where a click counts as a click on the mark (client coordinates).
  virtual TRect GetMarkHitRect(const TdxBarControl* Bar) const { return GetMarkRect(Bar); }
  // The check square of a quick-customization row: R becomes the square, NextLeft where
  // the rest of the row starts.
  virtual void GetQuickCheckRect(const TdxBarItemControl* Control, HDC DC, bool Ticked, Integer& NextLeft,
                                 TRect& R) const;
  virtual void DrawQuickCheckFrame(const TdxBarItemControl* Control, HDC DC, bool Ticked, const TRect& CheckRect,
                                   const TRect& RowRect) const {}
  virtual COLORREF GetProgressColor() const { return GetSysColor(COLOR_HIGHLIGHT); }
  virtual Integer GetProgressBarHeight() const { return 12; }
  virtual void DrawProgressBar(const TdxBarItemControl* Control, HDC DC, Integer Max, Integer Min, Integer Position,
                               bool Solid, bool Vertical, COLORREF Color, const TRect& R) const;
  // A bar shown as a status bar: its size grip (the bottom of R), the grip itself, and its
  // non-client band.
  virtual TSize GetSizeGripSize(const TdxBarManager* Manager) const {
    return TSize{GetSystemMetrics(SM_CXHSCROLL), GetSystemMetrics(SM_CYHSCROLL)};
  }
  virtual Integer GetStatusTopBorder(const TdxBarManager* Manager) const { return 2; }
  virtual void DrawStatusGrip(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const;
  virtual void DrawBarSizeGrip(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const;
  virtual void DrawStatusBorder(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const;
  // Menu rows: the indent of the text after the glyph column (0 outside menus), and what
  // the look adds to the sizes a menu derives from its text size and to a row's width.
  virtual Integer GetMenuTextIndent(const TdxBarItemControl* Control) const;
  virtual void AdjustMenuItemHeight(Integer& Size) const {}
  virtual void AdjustMenuItemWidth(const TdxBarItemControl* Control, Integer& Width) const {}
  // Whether the look paints a floating bar's background itself, and that background (Paint
  // in client coordinates).
  virtual bool DrawsFloatingBarBackground(const TdxBarControl* Bar) const { return false; }
  virtual void DrawFloatingBarBackground(const TdxBarControl* Bar, HDC DC, const TRect& Paint) const {}

  // Menus. The menu window describes itself in a BarMenuView (sizes and state of one
  // paint); rows are described by BarMenuRow.
  virtual HBRUSH GetMenuBrush() const { return GetSysColorBrush(COLOR_BTNFACE); }
  // The row area: Left and Right bound the rows, Top is the first row's top (Bottom equals
  // Top). With Width given (the caller measures), Width becomes 0 and the limit MaxInt.
  virtual void GetMenuClientRect(const BarMenuView& Menu, Integer* Width, Integer& BottomLimit, TRect& R) const;
  virtual void GetMenuSize(const BarMenuView& Menu, TSize& Size, Integer Extra) const;
  virtual Integer GetDetachCaptionHeight(const BarMenuView& Menu) const { return Menu.DetachBandSize + 3; }
  // How far the detach caption sits inside the window on each side.
  virtual TRect GetDetachCaptionInset() const { return Rect(3, 3, 3, 3); }
  // The menu's background in R; RarelyUsed while a non-recent row's background is painted.
  virtual void DrawMenuBackground(const BarMenuView& Menu, HDC DC, HBRUSH Brush, bool RarelyUsed,
                                  const TRect& R) const;
  // Fills R as a row face: the brush when Selected, else the menu's background.
  void FillMenuFace(const BarMenuView& Menu, HDC DC, bool Selected, HBRUSH Brush, bool RarelyUsed,
                    const TRect& R) const;
  // R: the window rectangle at the origin.
  virtual void DrawMenuBorder(const BarMenuView& Menu, HDC DC, const TRect& R) const;
  virtual void DrawMenuFrame(const BarMenuView& Menu, HDC DC, HBRUSH Brush, const TRect& R) const;
  virtual void DrawDetachCaption(const BarMenuView& Menu, HDC DC, const TRect& R) const;
  // The group separator in the separator height above the row's rectangle R; answers its
  // rectangle, which the row's control keeps.
  virtual TRect DrawMenuSeparator(const BarMenuView& Menu, const BarMenuRow& Row, bool NoSideBand, const TRect& R,
                                  HDC DC) const;
  // What the look draws around the row R besides the row itself (after its separator).
  virtual void DrawMenuRowExtras(const BarMenuView& Menu, const BarMenuRow& Row, bool NoSideBand, const TRect& R,
                                 HDC DC) const {}
  // Whether a row that starts a run of rarely-used or of recent rows takes one more pixel
  // above it.
  virtual bool HasThickMenuSeparator() const { return false; }
  virtual Integer GetExpandChevronSize(Integer Height) const { return (Height - 6) / 2; }
  // The chevrons of the band that shows a menu's hidden rows.
  virtual void DrawExpandButton(const BarMenuView& Menu, HDC DC, bool Hot, const TRect& R) const;
  // A menu's row metrics from its text size and DC (the menu's font selected): the arrow
  // size of drop-down rows, the expand band's height and the face size glyphs are
  // stretched against.
  virtual void GetMenuRowMetrics(HDC DC, Integer& TextSize, Integer& ArrowSize, Integer& ExpandBandHeight,
                                 Integer& GlyphReferenceSize) const;
  // Below the last row, above the bottom edge.
  virtual Integer GetMenuBottomMargin() const { return 2; }
  // A triangle in the top (Up) or bottom scroll band; it is then left out of DC's clip
  // region so that the band's background does not cover it.
  virtual void DrawScrollArrow(const BarMenuView& Menu, HDC DC, bool Up, const TRect& R) const;
  // Everything of the menu's client area that is not a row: the scroll bands, the space
  // under the last row and the expand band.
  virtual void DrawMenu(const BarMenuView& Menu, HDC DC) const;

  // --- Edit and combo views and the combo's drop-down list.
  virtual Integer GetEditExtraHeight() const { return 6; }
  Integer GetEditHeight(Integer ZeroHeight) const { return ZeroHeight + GetEditExtraHeight(); }
  virtual Integer GetComboButtonWidth(Integer ZeroWidth) const { return 2 * ZeroWidth - 1; }
  virtual Integer GetEditCaptionWidth(const TdxBarItemControl* Control, Integer TextWidth) const {
    return TextWidth + 6;
  }
  // The in-place edit's style bits.
  virtual DWORD GetEditStyle() const { return ES_AUTOHSCROLL; }
  virtual void GetEditColors(const TdxBarItemControl* Control, COLORREF& Text, COLORREF& Background) const;
  // Each draws its part and shrinks R past it.
  virtual void DrawEditFrame(const TdxBarItemControl* Control, HDC DC, bool Selected, TdxBarPaintType PaintType,
                             TRect& R) const;
  virtual void DrawEditCaption(const TdxBarItemControl* Control, HDC DC, bool Selected, TdxBarPaintType PaintType,
                               TRect& R) const;
  // The value of an edit view drawn by its item, in the edit colours (when Show or the
  // view is enabled; else the background).
  virtual void DrawEditContent(const TdxBarItemControl* Control, HDC DC, bool Show, const TRect& R) const;
  virtual void DrawEditText(const TdxBarItemControl* Control, TdxBarEdit* Item, TCanvas* Canvas,
                            const TRect& R) const;
  virtual void AdjustEditTextRect(TRect& R) const {}
  virtual void SetEditMargins(const TdxBarItemControl* Control, HWND EditWindow) const {}
  virtual void SelectEditText(const TdxBarItemControl* Control, HWND EditWindow, bool Changed) const;
  virtual bool DrawsComboButtonFlat() const { return true; }
  // Draws the drop-down button at the right end of R; answers the button's rectangle.
  virtual TRect DrawComboButton(const TdxBarItemControl* Control, HDC DC, TdxBarPaintType PaintType, bool Selected,
                                const TRect& R) const;
  virtual void GetComboButtonColors(const TdxBarItemControl* Control, TdxBarPaintType PaintType, COLORREF& Color,
                                    HBRUSH& Brush, bool Pressed, bool Selected, bool Enabled) const {
    GetItemTextColorAndBrush(Control, PaintType, Pressed, Selected, Enabled, Color, Brush);
  }
  virtual Integer GetListBorderWidth() const { return 0; }
  // The non-client border of the list, in window coordinates.
  virtual void DrawListBorder(const TdxBarDropDownListBox* List, HDC DC, const TRect& R) const {}
  // One row of a combo's list, or the combo's value while DrawingValue.
  virtual void DrawComboListItem(TdxBarCustomCombo* Combo, TCanvas* Canvas, Integer Index, const TRect& R,
                                 TOwnerDrawState State, bool DrawingValue) const;
  // --- Menus: margins, the group separator's height and the glyph column with the caption
  // of a menu row (the rest of a menu's drawing takes a BarMenuView).
  virtual Integer GetMenuLeftMargin() const { return 1; }
  virtual Integer GetMenuSeparatorHeight() const { return 10; }
  // A child menu opened from a row starts this far above the row's top.
  virtual Integer GetMenuEdgeSize() const { return 3; }
  // The glyph column and caption of a menu row; R's left moves past the caption's start.
  virtual void DrawMenuItemHeader(const TdxBarItemControl* Control, HDC DC, bool Down, bool WithGlyph, bool Selected,
                                  TRect& R) const;

protected:
  void drawVerticalCaption(const TdxBarItemControl* Control, HDC DC, bool Plain, bool Clip, bool Selected,
                           bool Enabled, Integer Alignment, const TRect& R, const std::string& Text) const;
};

class TdxBarItemControlStandardPainter : public TdxBarItemControlPainter {
public:
  const char* Name() const override { return "Standard"; }
  Integer GetDragMarkOffset() const override { return 2; }
  // Two grip bars after the offset, and one pixel.
  Integer GetDragMarkSize() const override { return GetDragMarkOffset() + 2 * GetDragMarkWidth() + 1; }
  Integer GetMenuSeparatorIndent() const override { return 2; }
  Integer GetMenuLeftMargin() const override { return 2; }
  Integer GetPressedGlyphOffset() const override { return 1; }
  Integer GetDownGlyphOffset(bool) const override { return 1; }
  Integer GetLoweredExtra() const override { return 1; }
  bool KeepsFaceOnHighlight() const override { return true; }
  HBRUSH GetGlyphBrush(const TdxBarItemControl* Control, TdxBarPaintType Kind, bool DropDown, bool Pressed,
                       bool Down, bool Hot, bool NoGlyph) const override;
  void DrawEtchedLine(HDC DC, const TRect& R) const override;
  void DrawButtonFrame(const TdxBarItemControl* Control, HDC DC, bool DropDown, bool Pressed, bool Down, bool Hot,
                       bool NoGlyph, TdxBarPaintType Kind, const TRect& R, bool Fits, HBRUSH Brush) const override;
  void DrawLoweredBorder(const TdxBarItemControl* Control, HDC DC, TRect& R) const override;
  void DrawDropDownPart(const TdxBarItemControl* Control, HDC DC, TdxBarPaintType PaintType, bool DropDownEnabled,
                        bool DroppedDown, bool PressedLook, bool Selected, HBRUSH Brush,
                        const TRect& R) const override;
  void OffsetPressedButtonGlyph(bool Down, bool Pressed, TRect& R) const override;
  void DrawDragMark(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const override;
  TRect GetMarkRect(const TdxBarControl* Bar) const override;
  void DrawMarkFace(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const override;
  void DrawMarkChevron(const TdxBarControl* Bar, HDC DC, Integer Position) const override;
  bool UsesSystemFrame() const override { return true; }
  bool UsesSystemCloseHit() const override { return true; }
  Integer GetFloatingExtraBorder() const override { return 4; }
  Integer GetCaptionExtraTop() const override { return 2; }
  Integer GetCaptionExtraBottom() const override { return 1; }
  void DrawFloatingBorder(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const override;
  void DrawCloseButton(const TdxBarControl* Bar, HDC DC, const TRect& R) const override;
  // Edit and combo views.
  Integer GetListBorderWidth() const override { return 2; }
  void DrawListBorder(const TdxBarDropDownListBox* List, HDC DC, const TRect& R) const override;
  TRect DrawComboButton(const TdxBarItemControl* Control, HDC DC, TdxBarPaintType PaintType, bool Selected,
                        const TRect& R) const override;
  void SetEditMargins(const TdxBarItemControl* Control, HWND EditWindow) const override;
  void DrawMenuItemHeader(const TdxBarItemControl* Control, HDC DC, bool Down, bool WithGlyph, bool Selected,
                          TRect& R) const override;
  // The rarely-used rows lie in a sunken band.
  void DrawMenuRowExtras(const BarMenuView& Menu, const BarMenuRow& Row, bool NoSideBand, const TRect& R,
                         HDC DC) const override;
  bool HasThickMenuSeparator() const override { return true; }

  void DrawCheckMark(const TdxBarItemControl* Control, HDC DC, Integer Scale, Integer Y, Integer X) const override;
  void DrawSpinButtonFrame(const TdxBarItemControl* Control, HDC DC, bool Pressed, bool Hot, bool Down,
                           TRect& R) const override;
  void DrawMDIButton(const TdxBarControl* Bar, Integer Button, const TRect& R, HDC DC, bool Pressed, bool Hot,
                     bool Enabled) const override;

protected:
  // One grip bar: a raised edge, its corner pixel lit, its inside in the face colour.
  void drawGripBar(HDC DC, const TRect& R, bool Vertical) const;
};

class TdxBarItemControlEnhancedPainter : public TdxBarItemControlStandardPainter {
public:
  const char* Name() const override { return "Enhanced"; }
  Integer GetDragMarkOffset() const override { return 1; }
  // One grip bar after the offset, and two.
  Integer GetDragMarkSize() const override { return GetDragMarkOffset() + GetDragMarkWidth() + 2; }
  Integer GetMenuSeparatorIndent() const override { return 12; }
  bool SupportsMark() const override { return true; }
  void DrawDragMark(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const override;
  TRect GetMarkRect(const TdxBarControl* Bar) const override;
  void DrawMarkFace(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const override;
  void DrawMarkGlyphs(const TdxBarControl* Bar, HDC DC, const TRect& R) const override;
  void DrawMarkChevron(const TdxBarControl* Bar, HDC DC, Integer Position) const override;
};

// --- The Flat, Office11 and XP looks.

class TdxBarItemControlFlatPainter : public TdxBarItemControlPainter {
public:
  const char* Name() const override { return "Flat"; }
  Integer GetDragMarkOffset() const override { return 1; }
  Integer GetDragMarkSize() const override { return 6; }
  Integer GetMenuSeparatorIndent() const override { return 8; }
  Integer GetSeparatorSize() const override { return 5; }
  Integer GetSeparatorIndent(const TCustomdxBarControl*, bool) const override { return (GetSeparatorSize() - 1) / 2; }
  Integer GetLoweredExtra() const override { return 1; }
  Integer GetButtonArrowWidth(const TdxBarManager* Manager) const override {
    return TdxBarItemControlPainter::GetButtonArrowWidth(Manager) - 1;
  }
  Integer GetSubItemArrowSize(const TdxBarItemControl* Control) const override;
  Integer GetSubItemHeight(const TdxBarItemControl* Control) const override;
  Integer GetSubItemWidth(const TdxBarItemControl* Control) const override;
  SubItemLook GetSubItemLook(TdxBarPaintType Kind, bool Down, bool Selected) const override;
  bool HasSplitDropDown() const override { return true; }
  bool IsFlatPainting() const override { return true; }
  bool AllowsShadow(const TCustomdxBarControl* Bar) const override;
  bool SupportsMark() const override { return true; }
  bool HotTracksCloseButton() const override { return true; }
  bool RedrawsAfterPopup() const override { return true; }
  HBRUSH GetBarBrush(const TCustomdxBarControl* Bar) const override;
  HBRUSH GetToolbarBrush(const TCustomdxBarControl* Bar) const override;
  HBRUSH GetDownBrush(const TCustomdxBarControl* Bar) const override;
  HBRUSH GetDownSelectedBrush(const TCustomdxBarControl* Bar) const override;
  HBRUSH GetSelectedBrush(const TCustomdxBarControl* Bar) const override;
  HBRUSH GetMenuBrush() const override { return GetSysColorBrush(COLOR_WINDOW); }
  HBRUSH GetOwnerBrush(const TCustomdxBarControl* Bar) const override;
  virtual HBRUSH GetMenuSeparatorBrush() const { return GetSysColorBrush(COLOR_BTNSHADOW); }
  COLORREF GetCaptionColor(const TdxBarControl* Bar, bool Active) const override {
    return GetSysColor(COLOR_INACTIVECAPTION);
  }
  COLORREF GetCaptionButtonColor(const TdxBarControl* Bar, Integer State) const override;
  Integer GetMarkArrowColorIndex(const TdxBarControl* Bar) const override;
  void GetItemTextColorAndBrush(const TdxBarItemControl* Control, TdxBarPaintType PaintType, bool Pressed,
                                bool Selected, bool Enabled, COLORREF& TextColor, HBRUSH& Brush) const override;
  HBRUSH GetGlyphBrush(const TdxBarItemControl* Control, TdxBarPaintType Kind, bool DropDown, bool Pressed, bool Down,
                       bool Hot, bool NoGlyph) const override;
  void DrawHighlightFrame(const TCustomdxBarControl* Bar, HDC DC, const TRect& R) const override;
  // A one-pixel frame in the flat frame brush.
  virtual void DrawBarControlFrame(const TCustomdxBarControl* Bar, HDC DC, const TRect& R) const;
  // The face of a mark or button whose popup (null when none is shown) is open: its joint,
  // then the inside in the owner brush.
  void DrawOpenFace(const TCustomdxBarControl* Bar, HDC DC, HWND Popup, const TRect& R) const;
  // The frame of an item whose popup is open, left open where the popup touches it (R in
  // the bar's client coordinates).
  void DrawOwnerJoint(const TCustomdxBarControl* Bar, HDC DC, const TdxBarItemControl* Owner, HWND Popup,
                      const TRect& R) const;
  // The strip where an open popup meets its owner item.
  virtual void DrawOwnerItemJoint(const TCustomdxBarControl* Bar, HDC DC, const TdxBarItemControl* Owner,
                                  const TRect& R, const TRect& PopupRect) const;
  void DrawButtonFrame(const TdxBarItemControl* Control, HDC DC, bool DropDown, bool Pressed, bool Down, bool Hot,
                       bool NoGlyph, TdxBarPaintType Kind, const TRect& R, bool Fits, HBRUSH Brush) const override;
  void DrawGlyph(const TdxBarItemControl* Control, HDC DC, TdxBarPaintType Kind, bool Pressed, bool Down, bool Hot,
                 Integer ImageIndex, TCustomImageList* Images, TBitmap* Glyph, const TRect& GlyphRect,
                 const TRect& Face, bool Fits, HBRUSH Brush) const override;
  void DrawLoweredBorder(const TdxBarItemControl* Control, HDC DC, TRect& R) const override;
  void DrawDropDownPart(const TdxBarItemControl* Control, HDC DC, TdxBarPaintType PaintType, bool DropDownEnabled,
                        bool DroppedDown, bool PressedLook, bool Selected, HBRUSH Brush,
                        const TRect& R) const override;
  void DrawSeparator(const TCustomdxBarControl* Bar, HDC DC, bool HorizontalLine, HBRUSH Brush,
                     const TRect& R) const override;
  void DrawDragMark(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const override;
  TRect GetMarkRect(const TdxBarControl* Bar) const override;
  void DrawMarkFace(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const override;
  void DrawMarkGlyphs(const TdxBarControl* Bar, HDC DC, const TRect& R) const override;
  void DrawMarkChevron(const TdxBarControl* Bar, HDC DC, Integer Position) const override;
  void GetCaptionTextStart(const TdxBarControl* Bar, Integer& Left, const TRect& R) const override;
  // A square at the right end of the caption, before the close button.
  TRect GetCaptionMarkRect(const TdxBarControl* Bar, const TRect& R) const override;
  void DrawFloatingBorder(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const override;
  void DrawCloseButton(const TdxBarControl* Bar, HDC DC, const TRect& R) const override;
  void DrawCaptionMark(const TdxBarControl* Bar, HDC DC, const TRect& R) const override;
  void GetMenuClientRect(const BarMenuView& Menu, Integer* Width, Integer& BottomLimit, TRect& R) const override;
  void GetMenuSize(const BarMenuView& Menu, TSize& Size, Integer Extra) const override;
  Integer GetDetachCaptionHeight(const BarMenuView& Menu) const override { return Menu.DetachBandSize + 1; }
  TRect GetDetachCaptionInset() const override { return Rect(2, 2, 2, 2); }
  void DrawMenuBorder(const BarMenuView& Menu, HDC DC, const TRect& R) const override;
  void DrawMenuFrame(const BarMenuView& Menu, HDC DC, HBRUSH Brush, const TRect& R) const override;
  void DrawDetachCaption(const BarMenuView& Menu, HDC DC, const TRect& R) const override;
  TRect DrawMenuSeparator(const BarMenuView& Menu, const BarMenuRow& Row, bool NoSideBand, const TRect& R,
                          HDC DC) const override;
  Integer GetExpandChevronSize(Integer Height) const override;
  Integer GetMenuBottomMargin() const override { return 1; }
  void GetMenuRowMetrics(HDC DC, Integer& TextSize, Integer& ArrowSize, Integer& ExpandBandHeight,
                         Integer& GlyphReferenceSize) const override;
  void DrawMenu(const BarMenuView& Menu, HDC DC) const override;
  void DrawDropDownFrame(HWND Window, bool HasBand, bool Hot, TRect& GripRect, TRect& CloseRect, Byte Corner,
                         bool Pressed) const override;
  // Edits, combos, their lists, menu rows, check marks and the other item parts.
  Integer GetEditExtraHeight() const override { return 7; }
  Integer GetEditCaptionWidth(const TdxBarItemControl* Control, Integer TextWidth) const override {
    return TextWidth + 11;
  }
  DWORD GetEditStyle() const override { return ES_AUTOHSCROLL | ES_MULTILINE; }
  void AdjustEditTextRect(TRect& R) const override { R.top += 2; }
  Integer GetListBorderWidth() const override { return 2; }
  Integer GetMenuSeparatorHeight() const override { return 5; }
  Integer GetMenuEdgeSize() const override { return 2; }
  Integer GetMenuTextIndent(const TdxBarItemControl* Control) const override;
  void AdjustMenuItemHeight(Integer& Size) const override { Size += 2; }
  void AdjustMenuItemWidth(const TdxBarItemControl* Control, Integer& Width) const override { Width += 9; }
  void GetComboButtonColors(const TdxBarItemControl* Control, TdxBarPaintType PaintType, COLORREF& Color,
                            HBRUSH& Brush, bool Pressed, bool Selected, bool Enabled) const override;
  void DrawEditFrame(const TdxBarItemControl* Control, HDC DC, bool Selected, TdxBarPaintType PaintType,
                     TRect& R) const override;
  void DrawEditCaption(const TdxBarItemControl* Control, HDC DC, bool Selected, TdxBarPaintType PaintType,
                       TRect& R) const override;
  void DrawEditContent(const TdxBarItemControl* Control, HDC DC, bool Show, const TRect& R) const override;
  void SetEditMargins(const TdxBarItemControl* Control, HWND EditWindow) const override;
  void SelectEditText(const TdxBarItemControl* Control, HWND EditWindow, bool Changed) const override;
  TRect DrawComboButton(const TdxBarItemControl* Control, HDC DC, TdxBarPaintType PaintType, bool Selected,
                        const TRect& R) const override;
  void DrawListBorder(const TdxBarDropDownListBox* List, HDC DC, const TRect& R) const override;
  void DrawComboListItem(TdxBarCustomCombo* Combo, TCanvas* Canvas, Integer Index, const TRect& R,
                         TOwnerDrawState State, bool DrawingValue) const override;
  void DrawMenuItemHeader(const TdxBarItemControl* Control, HDC DC, bool Down, bool WithGlyph, bool Selected,
                          TRect& R) const override;
  void DrawCheckMark(const TdxBarItemControl* Control, HDC DC, Integer Scale, Integer Y, Integer X) const override;
  void DrawSpinButtonFrame(const TdxBarItemControl* Control, HDC DC, bool Pressed, bool Hot, bool Down,
                           TRect& R) const override;
  void DrawMDIButton(const TdxBarControl* Bar, Integer Button, const TRect& R, HDC DC, bool Pressed, bool Hot,
                     bool Enabled) const override;
  void GetQuickCheckRect(const TdxBarItemControl* Control, HDC DC, bool Ticked, Integer& NextLeft,
                         TRect& R) const override;
  void DrawQuickCheckFrame(const TdxBarItemControl* Control, HDC DC, bool Ticked, const TRect& CheckRect,
                           const TRect& RowRect) const override;
  // Whether rarely-used rows have a look of their own (their separators then keep the
  // menu's brush).
  virtual bool HasOwnRarelyUsedLook() const { return false; }
};

class TdxBarItemControlOffice11Painter : public TdxBarItemControlFlatPainter {
public:
  const char* Name() const override { return "Office11"; }
  // The strip before the grip that shows the dock background.
  Integer GetDragMarkExtraOffset() const { return 2; }
  Integer GetDragMarkOffset() const override { return 1 + GetDragMarkExtraOffset(); }
  Integer GetDragMarkSize() const override { return 8; }
  Integer GetDragAreaSize(const TdxBar* Bar) const override { return 2; }
  Integer GetFloatingFrameWidth() const override { return 3; }
  Integer GetFloatingFrameHeight() const override { return 3; }
  TRect GetBarBorderRect(const TdxBar* Bar, TdxBarDockingStyle Style) const override;
  bool PaintsFaceFirst() const override { return true; }
  bool HasOwnRarelyUsedLook() const override { return true; }
  bool HasDropDownHotPart() const override;
  HBRUSH GetBarBrush(const TCustomdxBarControl* Bar) const override;
  HBRUSH GetToolbarBrush(const TCustomdxBarControl* Bar) const override;
  HBRUSH GetDownBrush(const TCustomdxBarControl* Bar) const override;
  HBRUSH GetDownSelectedBrush(const TCustomdxBarControl* Bar) const override;
  HBRUSH GetSelectedBrush(const TCustomdxBarControl* Bar) const override;
  HBRUSH GetMenuBrush() const override;
  HBRUSH GetOwnerBrush(const TCustomdxBarControl* Bar) const override;
  HBRUSH GetFrameBrush(const TCustomdxBarControl* Bar) const override;
  HBRUSH GetMenuSeparatorBrush() const override;
  TColor GetDisabledFadeColor(const TCustomdxBarControl* Bar) const override;
  COLORREF GetCaptionColor(const TdxBarControl* Bar, bool Active) const override;
  COLORREF GetCaptionTextColor(const TdxBarControl* Bar) const override;
  COLORREF GetCaptionButtonColor(const TdxBarControl* Bar, Integer State) const override;
  void GetTextColors(const TdxBarItemControl* Control, bool Enabled, bool Selected, bool FlatPlain, COLORREF& Main,
                     COLORREF& Offset) const override;
  void GetItemTextColorAndBrush(const TdxBarItemControl* Control, TdxBarPaintType PaintType, bool Pressed,
                                bool Selected, bool Enabled, COLORREF& TextColor, HBRUSH& Brush) const override;
  HBRUSH GetGlyphBrush(const TdxBarItemControl* Control, TdxBarPaintType Kind, bool DropDown, bool Pressed, bool Down,
                       bool Hot, bool NoGlyph) const override;
  // The scheme frame (the office colours' one-pixel frame) around hot and pressed faces.
  void DrawHighlightFrame(const TCustomdxBarControl* Bar, HDC DC, const TRect& R) const override;
  void DrawBarControlFrame(const TCustomdxBarControl* Bar, HDC DC, const TRect& R) const override;
  // The mark reaches into the frame: the frame is repainted with it.
  void InvalidateMark(const TdxBarControl* Bar) const override;
  bool DrawsDockedBarBackground(const TdxBarControl* Bar) const override;
  void DrawDockedBarBackground(const TdxBarControl* Bar, HDC DC, const TRect& Paint) const override;
  bool DrawDockBackground(const TdxDockControl* Dock, HDC DC, const TRect& Paint) const override;
  void DrawButtonFrame(const TdxBarItemControl* Control, HDC DC, bool DropDown, bool Pressed, bool Down, bool Hot,
                       bool NoGlyph, TdxBarPaintType Kind, const TRect& R, bool Fits, HBRUSH Brush) const override;
  void DrawGlyph(const TdxBarItemControl* Control, HDC DC, TdxBarPaintType Kind, bool Pressed, bool Down, bool Hot,
                 Integer ImageIndex, TCustomImageList* Images, TBitmap* Glyph, const TRect& GlyphRect,
                 const TRect& Face, bool Fits, HBRUSH Brush) const override;
  void DrawItemArrow(HDC DC, const TRect& R, bool Flat, bool Selected, bool Enabled, bool PointsDown) const override;
  void DrawItemArrowSized(HDC DC, const TRect& R, bool Flat, bool Enabled, bool Selected, Integer Size,
                          bool PointsDown) const override;
  void DrawDropDownPart(const TdxBarItemControl* Control, HDC DC, TdxBarPaintType PaintType, bool DropDownEnabled,
                        bool DroppedDown, bool PressedLook, bool Selected, HBRUSH Brush,
                        const TRect& R) const override;
  void DrawSeparator(const TCustomdxBarControl* Bar, HDC DC, bool HorizontalLine, HBRUSH Brush,
                     const TRect& R) const override;
  void DrawDragMark(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const override;
  void DrawMarkFace(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const override;
  void DrawMarkGlyphs(const TdxBarControl* Bar, HDC DC, const TRect& R) const override;
  virtual void DrawGripDots(const TdxBarControl* Bar, HDC DC, bool Column, const TRect& R) const;
  void DrawCloseButtonFace(const TdxBarControl* Bar, HDC DC, Integer State, const TRect& R) const override;
  void DrawFloatingBorder(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const override;
  void DrawFloatingCaption(const TdxBarControl* Bar, HDC DC, HBRUSH LineBrush, HBRUSH Brush,
                           const TRect& R) const override;
  Integer GetDetachCaptionHeight(const BarMenuView& Menu) const override { return Menu.DetachBandSize + 5; }
  TRect GetDetachCaptionInset() const override { return Rect(2, 4, 2, 4); }
  void DrawMenuBackground(const BarMenuView& Menu, HDC DC, HBRUSH Brush, bool RarelyUsed,
                          const TRect& R) const override;
  void DrawMenuBorder(const BarMenuView& Menu, HDC DC, const TRect& R) const override;
  void DrawMenuFrame(const BarMenuView& Menu, HDC DC, HBRUSH Brush, const TRect& R) const override;
  void DrawDetachCaption(const BarMenuView& Menu, HDC DC, const TRect& R) const override;
  void DrawExpandButton(const BarMenuView& Menu, HDC DC, bool Hot, const TRect& R) const override;
  void GetMenuRowMetrics(HDC DC, Integer& TextSize, Integer& ArrowSize, Integer& ExpandBandHeight,
                         Integer& GlyphReferenceSize) const override;

  void DrawOwnerItemJoint(const TCustomdxBarControl* Bar, HDC DC, const TdxBarItemControl* Owner, const TRect& R,
                          const TRect& PopupRect) const override;
  // Edits, combos, their lists, menu rows and the other item parts.
  Integer GetComboButtonWidth(Integer ZeroWidth) const override { return 13; }
  Integer GetEditCaptionWidth(const TdxBarItemControl* Control, Integer TextWidth) const override;
  void GetEditColors(const TdxBarItemControl* Control, COLORREF& Text, COLORREF& Background) const override;
  void GetComboButtonColors(const TdxBarItemControl* Control, TdxBarPaintType PaintType, COLORREF& Color,
                            HBRUSH& Brush, bool Pressed, bool Selected, bool Enabled) const override;
  void DrawEditFrame(const TdxBarItemControl* Control, HDC DC, bool Selected, TdxBarPaintType PaintType,
                     TRect& R) const override;
  TRect DrawComboButton(const TdxBarItemControl* Control, HDC DC, TdxBarPaintType PaintType, bool Selected,
                        const TRect& R) const override;
  void DrawListBorder(const TdxBarDropDownListBox* List, HDC DC, const TRect& R) const override;
  void DrawMenuItemHeader(const TdxBarItemControl* Control, HDC DC, bool Down, bool WithGlyph, bool Selected,
                          TRect& R) const override;
  void DrawSpinButtonFrame(const TdxBarItemControl* Control, HDC DC, bool Pressed, bool Hot, bool Down,
                           TRect& R) const override;
  TRect GetMarkHitRect(const TdxBarControl* Bar) const override;
  // Bars shown as status bars draw as the themed look does while themes are usable.
  TSize GetSizeGripSize(const TdxBarManager* Manager) const override;
  void DrawStatusGrip(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const override;
  void DrawStatusBorder(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const override;
  bool DrawsFloatingBarBackground(const TdxBarControl* Bar) const override;
  void DrawFloatingBarBackground(const TdxBarControl* Bar, HDC DC, const TRect& Paint) const override;

private:
  // The gradient a toolbar's face runs along its cross direction.
  void fillAcross(const TdxBarControl* Bar, HDC DC, const TRect& R, TColor C1, TColor C2, bool Double) const;
};

// The themed look; the manager takes it only while the theme library serves every class it
// draws with.
class TdxBarItemControlXPPainter : public TdxBarItemControlPainter {
public:
  const char* Name() const override { return "XP"; }
  Integer GetDragMarkOffset() const override { return 0; }
  Integer GetDragMarkWidth() const override;
  Integer GetDragMarkSize() const override { return GetDragMarkOffset() + GetDragMarkWidth() + 2; }
  Integer GetSeparatorSize() const override;
  Integer GetSeparatorIndent(const TCustomdxBarControl*, bool) const override { return (GetSeparatorSize() - 1) / 2; }
  Integer GetButtonExtraWidth() const override;
  Integer GetButtonExtraHeight() const override { return GetButtonExtraWidth(); }
  Integer GetButtonArrowWidth(const TdxBarManager* Manager) const override {
    return TdxBarItemControlPainter::GetButtonArrowWidth(Manager) + 3;
  }
  Integer GetDockedBorderWidth() const override { return 0; }
  Integer GetPressedGlyphOffset() const override { return 1; }
  Integer GetDownGlyphOffset(bool Pressed) const override { return Pressed ? 0 : 1; }
  bool PaintsFaceFirst() const override { return true; }
  bool SupportsMark() const override { return true; }
  bool DrawsCaptionBackground() const override { return true; }
  bool HotTracksCloseButton() const override { return true; }
  bool AllowsShadow(const TCustomdxBarControl* Bar) const override;
  HBRUSH GetBarBrush(const TCustomdxBarControl* Bar) const override;
  HBRUSH GetMenuBrush() const override { return GetSysColorBrush(COLOR_MENU); }
  TColor GetDisabledFadeColor(const TCustomdxBarControl* Bar) const override;
  HBRUSH GetGlyphBrush(const TdxBarItemControl* Control, TdxBarPaintType Kind, bool DropDown, bool Pressed, bool Down,
                       bool Hot, bool NoGlyph) const override;
  TSize GetCloseButtonSize() const override;
  // A sub-item on the main menu bar.
  bool IsMenuBarSubItem(const TdxBarItemControl* Control) const;
  void DrawButtonFrame(const TdxBarItemControl* Control, HDC DC, bool DropDown, bool Pressed, bool Down, bool Hot,
                       bool NoGlyph, TdxBarPaintType Kind, const TRect& R, bool Fits, HBRUSH Brush) const override;
  void DrawGlyph(const TdxBarItemControl* Control, HDC DC, TdxBarPaintType Kind, bool Pressed, bool Down, bool Hot,
                 Integer ImageIndex, TCustomImageList* Images, TBitmap* Glyph, const TRect& GlyphRect,
                 const TRect& Face, bool Fits, HBRUSH Brush) const override;
  void DrawLoweredBorder(const TdxBarItemControl* Control, HDC DC, TRect& R) const override;
  void OffsetPressedButtonGlyph(bool Down, bool Pressed, TRect& R) const override;
  void DrawDropDownPart(const TdxBarItemControl* Control, HDC DC, TdxBarPaintType PaintType, bool DropDownEnabled,
                        bool DroppedDown, bool PressedLook, bool Selected, HBRUSH Brush,
                        const TRect& R) const override;
  void DrawSeparator(const TCustomdxBarControl* Bar, HDC DC, bool HorizontalLine, HBRUSH Brush,
                     const TRect& R) const override;
  void DrawDragMark(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const override;
  TRect GetMarkRect(const TdxBarControl* Bar) const override;
  void DrawMarkFace(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const override;
  void DrawMarkGlyphs(const TdxBarControl* Bar, HDC DC, const TRect& R) const override;
  void DrawMarkChevron(const TdxBarControl* Bar, HDC DC, Integer Position) const override;
  void GetCaptionTextStart(const TdxBarControl* Bar, Integer& Left, const TRect& R) const override;
  void DrawCaptionBackground(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const override;
  void DrawCloseButton(const TdxBarControl* Bar, HDC DC, const TRect& R) const override;
  void DrawFloatingBorder(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const override;
  bool DrawDockBackground(const TdxDockControl* Dock, HDC DC, const TRect& Paint) const override;
  void GetMenuClientRect(const BarMenuView& Menu, Integer* Width, Integer& BottomLimit, TRect& R) const override;
  void GetMenuSize(const BarMenuView& Menu, TSize& Size, Integer Extra) const override;
  Integer GetDetachCaptionHeight(const BarMenuView& Menu) const override { return Menu.DetachBandSize + 1; }
  TRect GetDetachCaptionInset() const override { return Rect(2, 2, 2, 2); }
  void DrawMenuBorder(const BarMenuView& Menu, HDC DC, const TRect& R) const override;
  void DrawMenuFrame(const BarMenuView& Menu, HDC DC, HBRUSH Brush, const TRect& R) const override;
  TRect DrawMenuSeparator(const BarMenuView& Menu, const BarMenuRow& Row, bool NoSideBand, const TRect& R,
                          HDC DC) const override;
  Integer GetMenuBottomMargin() const override { return 1; }
  Integer GetDropDownFrameHeight() const override;
  void DrawDropDownFrame(HWND Window, bool HasBand, bool Hot, TRect& GripRect, TRect& CloseRect, Byte Corner,
                         bool Pressed) const override;
  // Edits, combos, their lists, menu rows, check marks and the other themed parts.
  Integer GetEditExtraHeight() const override;
  Integer GetComboButtonWidth(Integer ZeroWidth) const override;
  Integer GetEditCaptionWidth(const TdxBarItemControl* Control, Integer TextWidth) const override {
    return TextWidth + 11;
  }
  DWORD GetEditStyle() const override { return ES_AUTOHSCROLL | ES_MULTILINE; }
  void AdjustEditTextRect(TRect& R) const override { R.top += 2; }
  Integer GetListBorderWidth() const override { return 2; }
  Integer GetMenuSeparatorHeight() const override;
  Integer GetMenuEdgeSize() const override { return 1; }
  bool DrawsComboButtonFlat() const override { return false; }
  void AdjustMenuItemHeight(Integer& Size) const override { Size += 1; }
  void DrawEditFrame(const TdxBarItemControl* Control, HDC DC, bool Selected, TdxBarPaintType PaintType,
                     TRect& R) const override;
  void DrawEditCaption(const TdxBarItemControl* Control, HDC DC, bool Selected, TdxBarPaintType PaintType,
                       TRect& R) const override;
  void DrawEditContent(const TdxBarItemControl* Control, HDC DC, bool Show, const TRect& R) const override;
  // The themed edit's colours for the view's state (disabled, read-only or normal).
  void GetEditColors(const TdxBarItemControl* Control, COLORREF& Text, COLORREF& Background) const override;
  void SetEditMargins(const TdxBarItemControl* Control, HWND EditWindow) const override;
  void SelectEditText(const TdxBarItemControl* Control, HWND EditWindow, bool Changed) const override;
  TRect DrawComboButton(const TdxBarItemControl* Control, HDC DC, TdxBarPaintType PaintType, bool Selected,
                        const TRect& R) const override;
  void DrawListBorder(const TdxBarDropDownListBox* List, HDC DC, const TRect& R) const override;
  void DrawComboListItem(TdxBarCustomCombo* Combo, TCanvas* Canvas, Integer Index, const TRect& R,
                         TOwnerDrawState State, bool DrawingValue) const override;
  void DrawMenuItemHeader(const TdxBarItemControl* Control, HDC DC, bool Down, bool WithGlyph, bool Selected,
                          TRect& R) const override;
  void DrawCheckMark(const TdxBarItemControl* Control, HDC DC, Integer Scale, Integer Y, Integer X) const override;
  void DrawMDIButton(const TdxBarControl* Bar, Integer Button, const TRect& R, HDC DC, bool Pressed, bool Hot,
                     bool Enabled) const override;
  COLORREF GetProgressColor() const override;
  Integer GetProgressBarHeight() const override;
  void DrawProgressBar(const TdxBarItemControl* Control, HDC DC, Integer Max, Integer Min, Integer Position,
                       bool Solid, bool Vertical, COLORREF Color, const TRect& R) const override;
  TSize GetSizeGripSize(const TdxBarManager* Manager) const override;
  void DrawBarSizeGrip(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const override;
};

// The painter of each look; bmsXP draws with the Enhanced painter unless themes are usable.
const TdxBarItemControlPainter* dxBarPainterOf(TdxBarManagerStyle Style, bool ThemesUsable = false);

// --- Drop-down window frames.
// The band's height: the larger of the horizontal scroll bar's height + 2 and the caption
// buttons' height, plus 1.
Integer DropDownGripBandHeight();
// Where the size grip of a drop-down goes: 0 top left, 1 top right, 2 bottom left, 3 bottom
// right (a drop-down below and right of its item gets 3).
Byte DropDownCorner(const TRect& EditRect, const TRect& DropDownRect);
void PaintDropDownSizeGrip(HDC DC, TRect& R, Byte Corner);
void PaintDropDownCloseButton(HDC DC, TRect& R, bool Active, Byte Corner, bool Flat, bool Pressed);
void PaintDropDownNonClient(HWND Window, bool HasBand, bool Flat, Byte Corner, TRect& GripRect, TRect& CloseRect,
                            bool Hot, bool Pressed);

// --- Shared drawing and window routines of the bar unit.
void DrawFocusFrame(HDC DC, const TRect& R);
// The system size grip's lines over what DC already shows.
void DrawSizeGripTransparent(HDC DC, const TRect& R);
// The themed small close button at its true size, centred vertically in R at its left end
// (Side 1 or 3) or right end; R comes back as the button's rectangle.
void DrawThemedSmallCloseButton(HDC DC, TRect& R, bool Hot, Byte Side, bool Pressed);
// The themed size box facing the corner of R chosen by Corner, on button face.
void DrawThemedSizeGrip(HDC DC, const TRect& R, Byte Corner);
// 256 bands from top to bottom between the two colours.
void FillGradient(TCanvas* Canvas, const TRect& R, TColor StartColor, TColor EndColor);
// Region is a new region the caller hands back to RestoreClipRegion, which deletes it.
void SaveClipRegion(HDC DC, HRGN& Region, bool& Exists);
void RestoreClipRegion(HDC DC, HRGN Region, bool Exists);
void IncludeClipRect(HDC DC, const TRect& R);
void ExcludeRectFromRegion(HRGN Region, const TRect& R);
// Below 255 the window becomes layered with that opacity; 255 makes it opaque again.
void SetWindowAlpha(HWND Window, Byte Alpha);
// WM_MOUSELEAVE reaches Window when the mouse leaves it; ending the tracking sends it too.
void BeginMouseTracking(HWND Window);
void EndMouseTracking(HWND Window);
bool IsMouseTracked(HWND Window);
// 0 plays the "MenuPopup" sound, 1 "MenuCommand".
void PlayBarSound(Integer Kind);
// The class name without its first letter followed by the smallest number from 1 that no
// item of the manager carries (compared without regard to case).
void MakeUniqueItemName(TdxBarManager* Manager, TClass ItemClass, std::string& Name);

// Shared bar routines.
// Draws Glyph into GlyphRect inside R, on BackgroundBrush (or on what DC already shows
// under R when CopyBackground); without a glyph bitmap, image ImageIndex of Images drawn on
// ImageListBkColor stands in. The bottom-left pixel of the image is its transparent
// colour. Enabled glyphs are drawn as they are (lightened in the flat look unless hot or
// down, shadowed when hot in the flat shadow look; grey when Grey); disabled ones are
// tinted towards FadeColor, or embossed in the shadow colour when FadeColor is clNone.
void dxBarDrawGlyph(HDC DC, HBRUSH BackgroundBrush, const TRect& R, TColor ImageListBkColor, TColor FadeColor,
                    bool CopyBackground, bool ShadowStyle, bool Pressed, bool Down, bool Hot, bool Flat, bool Grey,
                    bool Enabled, Integer ImageIndex, TCustomImageList* Images, TBitmap* Glyph,
                    const TRect& GlyphRect);
inline void dxBarDrawGlyph(HDC DC, HBRUSH BackgroundBrush, const TRect& R, TColor FadeColor, bool CopyBackground,
                           bool ShadowStyle, bool Pressed, bool Down, bool Hot, bool Flat, bool Grey, bool Enabled,
                           TBitmap* Glyph, const TRect& GlyphRect) {
  dxBarDrawGlyph(DC, BackgroundBrush, R, clFuchsia, FadeColor, CopyBackground, ShadowStyle, Pressed, Down, Hot, Flat,
                 Grey, Enabled, -1, nullptr, Glyph, GlyphRect);
}
// Fills R with Bitmap tiled from OriginRect's top-left (so that neighbouring pieces of one
// surface show one pattern), or, without a bitmap, with Brush (a solid Color when no brush).
void FillBackground(HDC DC, const TRect& R, const TRect& OriginRect, TBitmap* Bitmap, TColor Color, HBRUSH Brush);
void TileBitmap(HDC DC, const TRect& R, const TRect& OriginRect, TBitmap* Bitmap);
// A filled triangle pointing down or right, sized from the rectangle (or of the size given).
void DrawArrow(HDC DC, const TRect& R, bool PointsDown, bool NoHighlight, bool Selected, bool Enabled);
void DrawArrowSized(HDC DC, const TRect& R, Integer Size, bool PointsDown, bool NoHighlight, bool Selected,
                    bool Enabled);
// The 8 x 8 checkerboard of button highlight and button face (null outside the unit's start and end).
HBRUSH dxBarDitherBrush();
namespace dxBarPaintObjects {
// The unit-wide brushes, made at the unit's start (and again when the system colours
// change) and freed at its end.
void Create();
void Destroy();
}  // namespace dxBarPaintObjects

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

private:
  friend class TdxBarManager;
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

// =======================================================================================
// Items
// =======================================================================================

class TdxBarItem : public TComponent {
  RTL_DECLARE_CLASS(TdxBarItem, TComponent)
public:
  explicit TdxBarItem(TComponent* AOwner);
  ~TdxBarItem() override;
  void BeforeDestruction() override;

  TdxBarManager* BarManager() const { return barManager_; }
  TdxBarItemAlign Align() const { return align_; }
  void SetAlign(TdxBarItemAlign Value);
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& Value);
  Integer Category() const { return category_; }
  void SetCategory(Integer Value);
  const std::string& Description() const { return description_; }
  void SetDescription(const std::string& Value) { description_ = Value; }
  // The effective state: what clicks and views obey.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool Value);
  TBitmap* Glyph() const { return glyph_.get(); }
  void SetGlyph(TBitmap* Value) { glyph_->Assign(Value); }
  Integer HelpContext() const { return helpContext_; }
  void SetHelpContext(Integer Value) { helpContext_ = Value; }
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& Value) { hint_ = Value; }
  TdxBarItemVisible Visible() const { return visible_; }
  void SetVisible(TdxBarItemVisible Value);
  TdxBarItemVisible LoadedVisible() const { return loadedVisible_; }
  // An index into the manager's Images; -1 for none.
  Integer ImageIndex() const { return imageIndex_; }
  void SetImageIndex(Integer Value) { SetImageIndexVirtual(Value); }
  // Stored and shown; running an item by its shortcut is the keyboard hook's business.
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut Value);
  // The item shows the action's caption, enabled state, help context, hint, image,
  // shortcut and visibility, and its click runs the action unless OnClick is a handler of
  // its own. Freeing the action unlinks it.
  TBasicAction* Action() const;
  void SetAction(TBasicAction* Value);
  TActionLink* ActionLink() const { return actionLink_.get(); }
  // Whether the manager's Images has an image at ImageIndex.
  bool HasValidImage() const;
  TCustomImageList* GetImages() const;
  virtual Integer GetImageIndex() const { return imageIndex_; }
  virtual void SetImageIndexVirtual(Integer Value) { StoreImageIndex(Value); }
  // Copies the item's state into an action (Dest must be a TCustomAction).
  void AssignTo(TPersistent* Dest) override;
  const TNotifyEvent& OnClick() const { return onClick_; }
  void SetOnClick(const TNotifyEvent& Value) { onClick_ = Value; }
  TdxBarItemLink* ClickItemLink() const { return clickItemLink_; }

  // --- Views, destruction and streaming through the manager (docking area).
  // Raised as the item begins to go, while its links still exist.
  const TNotifyEvent& OnDestroy() const { return onDestroy_; }
  void SetOnDestroy(const TNotifyEvent& Value) { onDestroy_ = Value; }
  // The first link whose view is active (an edit being edited, an open sub-menu), null
  // when none.
  TdxBarItemLink* ActiveLink() const;
  bool HasViews() const;
  bool HasViewOnToolbar() const;
  // A categorized item is stored as a child of its manager.
  bool HasParent() const override { return category_ >= 0; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;

  Integer LinkCount() const { return static_cast<Integer>(links_.size()); }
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

private:
  friend class TdxBarItemLink;
  friend class TdxBarItemControl;
  friend class TdxBarManager;
  friend class TdxBarManagerCategories;
  friend class TdxBarItemActionLink;
  void glyphChanged(TObject* Sender) { GlyphChanged(); }
  void joinManager(TdxBarManager* Manager);
  void doActionChange(TObject* Sender);
  TdxBarManager* barManager_ = nullptr;
  TdxBarItemAlign align_ = iaLeft;
  std::string caption_, description_, hint_;
  Integer category_ = -1;
  bool enabled_ = true;
  std::unique_ptr<TBitmap> glyph_;
  Integer helpContext_ = 0;
  TdxBarItemVisible visible_ = ivAlways, loadedVisible_ = ivAlways;
  TNotifyEvent onClick_;
  Integer imageIndex_ = -1;
  TShortCut shortCut_ = 0;
  std::unique_ptr<TActionLink> actionLink_;
  TdxBarItemLink* clickItemLink_ = nullptr;
  std::vector<TdxBarItemLink*> links_;
  TNotifyEvent onDestroy_;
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
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool Value);
  TdxBarButtonStyle ButtonStyle() const { return buttonStyle_; }
  void SetButtonStyle(TdxBarButtonStyle Value);
  bool CloseSubMenuOnClick() const { return closeSubMenuOnClick_; }
  void SetCloseSubMenuOnClick(bool Value) { closeSubMenuOnClick_ = Value; }
  bool Down() const { return down_; }
  void SetDown(bool Value);
  bool IsDownStored() const;
  Integer GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(Integer Value);
  bool Lowered() const { return lowered_; }
  void SetLowered(bool Value);
  TdxBarPaintStyle PaintStyle() const { return paintStyle_; }
  void SetPaintStyle(TdxBarPaintStyle Value);
  bool UnclickAfterDoing() const { return unclickAfterDoing_; }
  void SetUnclickAfterDoing(bool Value) { unclickAfterDoing_ = Value; }
  void DirectClick() override;
  // On a toolbar only a link that shows its caption answers its mnemonic.
  bool AcceptsAccelerator(TdxBarItemLink* Link) const override;

  // --- Menus: the menu a bsDropDown button opens from its arrow part.
  TdxBarPopupMenu* DropDownMenu() const { return dropDownMenu_; }
  void SetDropDownMenu(TdxBarPopupMenu* Value);
  bool DropDownEnabled() const { return dropDownEnabled_; }
  void SetDropDownEnabled(bool Value);
  // Opens DropDownMenu for View at the screen point; Width or Height is the size of the
  // view the menu aligns with.
  virtual void DropDown(TdxBarButtonControl* View, Integer X, Integer Y, bool ByMouse);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TdxBarPopupMenu* dropDownMenu_ = nullptr;
  bool dropDownEnabled_ = true;
  void relayoutViews();
  void repaintViews();
  bool allowAllUp_ = false;
  TdxBarButtonStyle buttonStyle_ = bsDefault;
  bool closeSubMenuOnClick_ = true;
  bool down_ = false;
  Integer groupIndex_ = 0;
  bool lowered_ = false;
  TdxBarPaintStyle paintStyle_ = psStandard;
  bool unclickAfterDoing_ = true;
};

// An item that holds links of its own and opens them as a menu next to its view; it is
// not clicked by shortcut, but the shortcuts of the items in its menu work.
class TCustomdxBarSubItem : public TdxBarItem {
  RTL_DECLARE_CLASS(TCustomdxBarSubItem, TdxBarItem)
public:
  explicit TCustomdxBarSubItem(TComponent* AOwner);
  ~TCustomdxBarSubItem() override;
  TdxBarItemLinks* ItemLinks() const { return itemLinks_.get(); }
  void SetItemLinks(TdxBarItemLinks* Value);
  bool CanClickByShortCut() const override { return false; }

  // --- Menus.
  // The menu is about to open (OnPopup, then the item's click) and has closed (OnCloseUp).
  const TNotifyEvent& OnPopup() const { return onPopup_; }
  void SetOnPopup(const TNotifyEvent& Value) { onPopup_ = Value; }
  const TNotifyEvent& OnCloseUp() const { return onCloseUp_; }
  void SetOnCloseUp(const TNotifyEvent& Value) { onCloseUp_ = Value; }
  virtual void Popup();
  virtual void CloseUp();
  // The band along the menu's left edge, painted by OnPaintBar; negative widths become 0.
  Integer BarSize() const { return barSize_; }
  void SetBarSize(Integer Value) { barSize_ = Value < 0 ? 0 : Value; }
  const TdxBarPaintSubMenuBarEvent& OnPaintBar() const { return onPaintBar_; }
  void SetOnPaintBar(const TdxBarPaintSubMenuBarEvent& Value) { onPaintBar_ = Value; }
  virtual void PaintBar(TCanvas* Canvas, const TRect& R);
  // Tear-off: a Detachable menu can be dragged off by its caption, and the DetachingBar
  // (an index into the manager's bars, -1 for none) floats in its place.
  bool Detachable() const { return detachable_; }
  void SetDetachable(bool Value) { detachable_ = Value; }
  Integer DetachingBar() const;
  void SetDetachingBar(Integer Value);
  TdxBar* DetachingBarObject() const { return detachingBar_; }
  const TNotifyEvent& OnDetaching() const { return onDetaching_; }
  void SetOnDetaching(const TNotifyEvent& Value) { onDetaching_ = Value; }
  virtual void Detaching();
  // A bar going away stops being any sub-item's detaching bar.
  static void BarRemoved(TdxBar* Bar);
  // Whether the views show the caption on toolbars.
  bool ShowCaption() const { return showCaption_; }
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
  Integer loadedDetachingBar_ = -1;
  std::unique_ptr<TdxBarItemLinks> itemLinks_;
  TNotifyEvent onPopup_, onCloseUp_;
  Integer barSize_ = 0;
  bool detachable_ = false;
  bool showCaption_ = true;
  TdxBar* detachingBar_ = nullptr;
  TNotifyEvent onDetaching_;
  TdxBarPaintSubMenuBarEvent onPaintBar_;
};

// The sub-item that publishes its links and menu events.
class TdxBarSubItem : public TCustomdxBarSubItem {
  RTL_DECLARE_CLASS(TdxBarSubItem, TCustomdxBarSubItem)
public:
  explicit TdxBarSubItem(TComponent* AOwner) : TCustomdxBarSubItem(AOwner) {}
  // At run time the menu is customized like a toolbar.
  bool AllowCustomizing() const { return allowCustomizing_; }
  void SetAllowCustomizing(bool Value) { allowCustomizing_ = Value; }
  // Set for the sub-items the run-time popups build: their links stay as built.
  bool FixedLinks() const { return fixedLinks_; }
  void SetFixedLinks(bool Value) { fixedLinks_ = Value; }
  bool CanCustomizeLinks() const override { return !fixedLinks_; }

private:
  bool allowCustomizing_ = true;
  bool fixedLinks_ = false;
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
  TdxBarItem* Item() const { return item_; }
  void SetItem(TdxBarItem* Value);
  bool MostRecentlyUsed() const { return mostRecentlyUsed_; }
  void SetMostRecentlyUsed(bool Value);
  const std::string& UserCaption() const { return userCaption_; }
  void SetUserCaption(const std::string& Value);
  TdxBarUserDefines UserDefine() const { return userDefine_; }
  void SetUserDefine(TdxBarUserDefines Value);
  TBitmap* UserGlyph() const { return userGlyph_.get(); }
  void SetUserGlyph(TBitmap* Value);
  TdxBarPaintStyle UserPaintStyle() const { return userPaintStyle_; }
  void SetUserPaintStyle(TdxBarPaintStyle Value);
  Integer UserWidth() const { return userWidth_; }
  void SetUserWidth(Integer Value);
  bool Visible() const { return visible_; }
  void SetVisible(bool Value);

  // Derived.
  std::string Caption() const;
  TBitmap* Glyph() const;
  TdxBarPaintStyle PaintStyle() const;
  Integer Width() const;
  TdxBarItemLinks* Links() const;
  TdxBarManager* BarManager() const;
  TCustomdxBarControl* BarControl() const;
  TdxBarItemControl* Control() const { return control_.get(); }
  const TRect& ItemRect() const { return itemRect_; }
  void SetItemRect(const TRect& R) { itemRect_ = R; }
  bool BeginGroupFlag() const { return beginGroup_; }
  Integer UseCount() const { return useCount_; }
  void SetUseCount(Integer Value) { useCount_ = Value; }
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
  TdxBarItemLink* SourceLink() const { return sourceLink_; }
  void SetSourceLink(TdxBarItemLink* Value);
  // Takes Source's use count and recency.
  void CopyUsage(TdxBarItemLink* Source);
  // A container's link in a menu that shows the links generated for it in its place: it
  // stays in its collection (their use counts there) but is not shown.
  bool Expanded() const { return expanded_; }
  void SetExpanded(bool Value) { expanded_ = Value; }

protected:
  void Changed();

private:
  friend class TdxBarItemLinks;
  friend class TdxBarItem;
  TdxBarItem* item_ = nullptr;
  std::unique_ptr<TdxBarItemControl> control_;
  TRect itemRect_{0, 0, 0, 0};
  bool beginGroup_ = false;
  bool mostRecentlyUsed_ = true;
  bool visible_ = true;
  bool recordedVisible_ = true;
  Integer useCount_ = 0;
  std::string userCaption_;
  TdxBarUserDefines userDefine_;
  std::unique_ptr<TBitmap> userGlyph_;
  TdxBarPaintStyle userPaintStyle_ = psStandard;
  Integer userWidth_ = 0;
  TdxBarItemLink* sourceLink_ = nullptr;
  bool expanded_ = false;
};

class TdxBarItemLinks : public TCollection {
  RTL_DECLARE_CLASS(TdxBarItemLinks, TCollection)
public:
  TdxBarItemLinks(TdxBarManager* Manager, TPersistent* Owner);
  ~TdxBarItemLinks() override;
  TPersistent* GetOwner() override { return owner_; }
  void Assign(TPersistent* Source) override;

  TdxBarItemLink* Items(Integer Index) const { return static_cast<TdxBarItemLink*>(TCollection::Items(Index)); }
  TdxBarItemLink* Add() { return static_cast<TdxBarItemLink*>(TCollection::Add()); }
  TdxBarManager* BarManager() const { return manager_; }
  void SetBarManager(TdxBarManager* Value) { manager_ = Value; }
  TPersistent* Owner() const { return owner_; }
  TCustomdxBarControl* BarControl() const { return barControl_; }

  const std::vector<TdxBarItemLink*>& AvailableLinks() const { return available_; }
  const std::vector<TdxBarItemLink*>& CanShowLinks() const { return canShow_; }
  const std::vector<TdxBarItemLink*>& ShownLinks() const { return shown_; }
  const std::vector<TdxBarItemLink*>& RecencyList() const { return recency_; }
  Integer AvailableCount() const { return static_cast<Integer>(available_.size()); }
  Integer RecentCount() const { return recentCount_; }
  void RebuildShownLists();
  void SetRecentCount(Integer Count);
  void RestoreRecentCount();
  Integer CalcRecentCount() const;
  bool IsRecentMode() const;
  bool UseRecentItems() const { return useRecentItems_; }
  void SetUseRecentItems(bool Value) { useRecentItems_ = Value; }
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
  bool IsAssigning() const { return assigning_; }

protected:
  void Update(TCollectionItem* Item) override;
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

private:
  friend class TdxBarItemLink;
  friend class TCustomdxBarControl;
  friend class TdxBarSubMenuControl;
  friend class TContainerItemSubMenuControl;
  TdxBarManager* manager_;
  TPersistent* owner_;
  // A component of the manager, made by CreateBarWindow and released by FreeBarWindow; a
  // window freed by its owner first tells the links.
  TCustomdxBarControl* barControl_ = nullptr;
  std::vector<TdxBarItemLink*> available_, canShow_, shown_, recency_;
  Integer recentCount_ = -1, savedRecentCount_ = -1;
  bool useRecentItems_ = true;
  bool assigning_ = false;
};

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

// =======================================================================================
// Dock sites
// =======================================================================================

// One docked bar in a row: its window and where it was put (client coordinates of the
// site); the arrangement tries to keep bars at their positions.
class TdxDockCol : public TObject {
public:
  TdxDockCol(TdxDockRow* Row, TdxBarControl* BarControl) : row_(Row), barControl_(BarControl) {}
  TdxBarControl* BarControl() const { return barControl_; }
  TdxDockRow* Row() const { return row_; }
  const TPoint& Pos() const { return pos_; }
  void SetPos(const TPoint& Value) { pos_ = Value; }
  // Position := the bar window's current Left and Top.
  void RememberPosition();

private:
  TdxDockRow* row_;
  TdxBarControl* barControl_;
  TPoint pos_{0, 0};
};

// One row of a site (a column of bars on a vertical site), its bars in order along it.
class TdxDockRow : public TObject {
public:
  explicit TdxDockRow(TdxDockControl* DockControl) : dockControl_(DockControl) {}
  TdxDockControl* DockControl() const { return dockControl_; }
  Integer ColCount() const { return static_cast<Integer>(cols_.size()); }
  TdxDockCol* Cols(Integer Index) const { return cols_[Index].get(); }
  Integer IndexOf(const TdxDockCol* Col) const;
  TdxDockCol* InsertCol(Integer Index, TdxBarControl* BarControl);
  void RemoveCol(TdxDockCol* Col);

private:
  TdxDockControl* dockControl_;
  std::vector<std::unique_ptr<TdxDockCol>> cols_;
};

// A site that holds docked toolbar windows in rows. The manager has four of its own, one
// along each edge of its form; the application adds TdxBarDockControl sites.
class TdxDockControl : public TCustomControl {
  RTL_DECLARE_CLASS(TdxDockControl, TCustomControl)
public:
  // An application site.
  explicit TdxDockControl(TComponent* AOwner);
  // One of the manager's own sites, along the form edge of Style.
  TdxDockControl(TdxBarManager* Manager, TdxBarDockingStyle Style);
  ~TdxDockControl() override;
  void BeforeDestruction() override;

  // The side the bars take: the own edge, else from Align.
  TdxBarDockingStyle DockingStyle() const;
  TdxBarManager* BarManager() const { return manager_; }
  bool IsVertical() const { return DockingStyle() == dsLeft || DockingStyle() == dsRight; }
  bool IsBuiltIn() const { return ownEdge_ != dsNone; }
  bool AllowDocking() const { return allowDocking_; }
  void SetAllowDocking(bool Value) { allowDocking_ = Value; }
  TBitmap* BackgroundBitmap() const { return backgroundBitmap_.get(); }
  void SetBackgroundBitmap(TBitmap* Value) { backgroundBitmap_->Assign(Value); }
  // The look's picture of the whole site, kept between paints; emptied when the site's
  // size, manager, look or colours change.
  TBitmap* BackgroundCache() const { return backgroundCache_.get(); }

  Integer RowCount() const { return static_cast<Integer>(rows_.size()); }
  TdxDockRow* Rows(Integer Index) const { return rows_[Index].get(); }
  Integer IndexOfRow(const TdxDockRow* Row) const;
  // The column of a docked bar window here, else null.
  TdxDockCol* FindCol(const TdxBarControl* BarControl) const;

  virtual void BarManagerChanged();
  virtual bool CanDockBar(TdxBar* Bar);
  virtual void UpdateColor();
  // The sum of the rows' thicknesses.
  virtual Integer GetRowsSize();
  virtual bool SunkenBorder() const;
  // The own bitmap tiled, else the manager's bars' bitmap, else the look's dock
  // background; tiles line up with Origin so bar windows continue the pattern.
  virtual void DrawBackground(HDC DC, const TRect& R, TColor Color, HBRUSH Brush, const TRect& Origin);
  virtual bool HasBackgroundBitmap() const;
  virtual bool HasBackground() const;
  virtual void RepaintBars();
  virtual void ClearBackgroundCache();
  virtual void UpdateDoubleBuffered();

  // The rows plus a sunken border's two pixels when there are any.
  Integer GetDockSize();
  // The site's thickness becomes GetDockSize; a right or bottom site keeps its outer edge.
  void UpdateSize();
  void UpdateDock();
  void UpdateFrame();
  void RememberPositions();
  // The items of the manager's visible bars show their actions' state.
  void InitiateAction() override;

  // Layout of the bars in rows.
  void GetDockingZone(TRect& R);
  void GetRowRect(Integer Row, TRect& R);
  void GetRowZone(Integer Row, Integer Part, Integer& Start, Integer& End);
  Integer RowAtPoint(const TPoint& ScreenPoint, bool& NewRow);
  Integer ColumnAtPoint(Integer Row, const TPoint& ScreenPoint);
  void InsertBar(TdxBarControl* BarControl, TPoint ScreenPoint, bool Update);
  void RemoveBar(TdxBarControl* BarControl, TdxDockCol* Col, bool Update);
  void MoveBar(TdxBarControl* BarControl, const TPoint& ScreenPoint);
  void SnapToRow(Integer Row, bool OneOnRow, TPoint& ScreenPoint);
  // Places the bar windows in their rows, shortening those that do not fit.
  void ArrangeBars();

protected:
  void CreateParams(TCreateParams& Params) override;
  // A right press on the site outside its bars: the toolbars popup.
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Paint() override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  // A new length re-arranges the rows.
  void Resize() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Sets the manager; the published site exposes it.
  void setBarManager(TdxBarManager* Value);

  void WMEraseBkgnd(TMessage& Message);
  void WMMouseActivate(TMessage& Message);
  // A double click opens the manager's customizing when the user may customize.
  void WMLButtonDblClk(TWMMouse& Message);
  void WMNCCalcSize(TWMNCCalcSize& Message);
  void WMNCPaint(TMessage& Message);
  void WMSize(TMessage& Message);
  void WMWindowPosChanged(TWMWindowPosChanged& Message);

  TdxBarManager* manager_ = nullptr;
  TdxBarDockingStyle ownEdge_ = dsNone;

private:
  friend class TdxBarManager;
  bool allowDocking_ = true;
  std::unique_ptr<TBitmap> backgroundBitmap_;
  std::unique_ptr<TBitmap> backgroundCache_;
  std::vector<std::unique_ptr<TdxDockRow>> rows_;
  bool arranging_ = false;
  void backgroundChanged(TObject* Sender);
  Integer rowStart(Integer Row);
  Integer rowThickness(Integer Row) const;
  void freeColumn(TdxDockCol* Col);
};

// A dock site the application places itself, with its own alignment, colour and border.
class TdxBarDockControl : public TdxDockControl {
  RTL_DECLARE_CLASS(TdxBarDockControl, TdxDockControl)
public:
  explicit TdxBarDockControl(TComponent* AOwner);

  TdxBarDockAlign Align() const { return dockAlign_; }
  void SetAlign(TdxBarDockAlign Value);
  bool AllowZeroSizeInDesignTime() const { return allowZeroSizeInDesignTime_; }
  void SetAllowZeroSizeInDesignTime(bool Value);
  void SetBarManager(TdxBarManager* Value) { setBarManager(Value); }
  bool IsColorStored() const { return useOwnColor_ && !ParentColor(); }
  bool SunkenBorder() const override;
  void SetSunkenBorder(bool Value);
  bool UseOwnColor() const { return useOwnColor_; }
  void SetUseOwnColor(bool Value);
  bool UseOwnSunkenBorder() const { return useOwnSunkenBorder_; }
  void SetUseOwnSunkenBorder(bool Value);

  void BarManagerChanged() override;
  bool CanDockBar(TdxBar* Bar) override;
  void UpdateColor() override;
  Integer GetRowsSize() override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void WMCreate(TMessage& Message);
  void WMSize(TMessage& Message);
  void CMColorChanged(TMessage& Message);
  void CMParentColorChanged(TMessage& Message);

private:
  TdxBarDockAlign dockAlign_ = dalTop;
  bool allowZeroSizeInDesignTime_ = false;
  bool ownSunkenBorder_ = false;
  bool useOwnColor_ = false;
  bool useOwnSunkenBorder_ = false;
  bool settingColor_ = false;
  Integer emptySize() const;
};

// =======================================================================================
// Bar windows
// =======================================================================================

// The window common to every surface that shows item links: hot-tracking, the pressed
// control with the mouse held, and the click that follows the release.
class TCustomdxBarControl : public TCustomControl {
  RTL_DECLARE_CLASS(TCustomdxBarControl, TCustomControl)
public:
  TCustomdxBarControl(TdxBarManager* Manager, TdxBarItemLinks* Links);
  ~TCustomdxBarControl() override;

  TdxBarManager* BarManager() const { return manager_; }
  TdxBarItemLinks* ItemLinks() const { return links_; }
  const TdxBarItemControlPainter* Painter() const { return manager_->PainterClass(); }
  TdxBarItemControl* SelectedControl() const { return selected_; }
  TdxBarItemControl* PressedControl() const { return pressed_; }
  bool IsPaintLocked() const { return locked_; }
  // Height of "0" in the window's font plus 6.
  Integer TextSize() const { return textSize_; }
  // The font the window's captions are measured and drawn in.
  virtual HFONT GetFontHandle() const { return manager_->FontHandle(); }
  // A fifth of the text size, at least 4: the size of small arrows.
  Integer SeparatorBase() const { return std::max<Integer>(textSize_ / 5, 4); }
  Integer PointSize() const;
  virtual bool IsVertical() const { return false; }
  // A vertical bar whose captions read downwards.
  virtual bool IsRotated() const { return false; }
  virtual bool IsMenu() const { return false; }
  virtual bool IsLastControl(const TdxBarItemControl* Control) const { return false; }

  void SelectControl(TdxBarItemControl* Control, bool ByMouse);
  // Selection under the mouse: a sub-item's view drops its menu down (at once or after
  // the hover delay), and the old selection's menu closes.
  virtual void SelectControlByMouse(TdxBarItemControl* Control);
  // Closes this window and every window it was opened from, up to the root.
  virtual void HideAll();
  // The window follows a change of its links or their items: views made or freed, layout
  // and size worked out again.
  virtual void Rebuild() {}
  // Posted to run Rebuild once the current message is done.
  static constexpr UINT WM_REBUILD = WM_USER + 1;
  TdxBarItemControl* ControlAt(const TPoint& ClientPoint) const;
  virtual void CreateControls();
  virtual void DestroyControls();
  virtual void CalcLayout() = 0;
  void RepaintBar();
  void InvalidateItem(const TdxBarItemControl* Control);
  // Whether Control is alive in one of the process's bar windows (a handler may free it).
  static bool IsBarControlAlive(const TCustomdxBarControl* Control);

  // Whether Control is the view of one of this window's shown links.
  bool HoldsControl(const TdxBarItemControl* Control) const;
  // The brush the window paints with, and its own background painted into R (a brush
  // stands in when the window has nothing else to show).
  virtual HBRUSH BackgroundBrush() const { return Painter()->GetBarBrush(this); }
  virtual void DrawBackground(HDC DC, const TRect& R, HBRUSH Brush) const;
  virtual Integer BeginGroupSize() const { return Painter()->GetSeparatorSize(); }
  // The window's own background differs from its brush, so faces are painted over it.
  virtual bool NeedsDoubleBuffering() const { return false; }
  // A view that hands the mouse to a window of its own drops the press the window began.
  void ForgetPressed() { pressed_ = nullptr; }

  // --- The chain of open bar windows (a toolbar in menu mode and the menus opened from
  // it, or a popup menu and its sub-menus); its head is dxBarActiveBarControl().
  bool IsActive() const { return active_; }
  virtual void SetActive(bool Value);
  // The window this one was opened from, null for the root of a chain.
  TCustomdxBarControl* ParentBarControl() const { return parentBar_; }
  void SetParentBarControl(TCustomdxBarControl* Value) { parentBar_ = Value; }
  // The menu opened from one of this window's views, null when none.
  TdxBarSubMenuControl* ChildSubMenu() const { return childSubMenu_; }
  void SetChildSubMenu(TdxBarSubMenuControl* Value) { childSubMenu_ = Value; }
  // Selection from the keyboard: an open menu of the old selection closes at once.
  virtual void SelectControlByKey(TdxBarItemControl* Control);
  // Whether this window lies on the chain of parents of Control (or is Control).
  bool IsChildOf(const TCustomdxBarControl* Control) const;
  // The views' keyboard order: arrows, Home and End, Tab and Shift+Tab, mnemonic letters;
  // whether the key was used.
  bool NavigateByKey(Word& Key, TShiftState Shift);

  // --- Customization: selecting, dragging and dropping links.
  // Whether the window takes the customizing gestures: the manager is customized or
  // designed (the bar popups, shown while customizing, answer False).
  virtual bool IsCustomizing() const { return manager_->IsCustomizing(); }
  // Whether links may be dropped here: the manager is being designed (a toolbar: or its
  // bar allows customizing).
  virtual bool AllowsCustomizing() const { return manager_->IsDesigning(); }
  // Where a link dropped at the client point P would go: the control it lands on (null for
  // none), whether P lies on the group separator before it rather than on the item,
  // whether the layout counts as vertical there, and whether P is nearer the leading edge.
  virtual TdxBarItemControl* GetDropPosition(const TPoint& P, bool& OutsideItem, bool& Vertical, bool& Before) const;
  // The item rectangle together with the group separator before it.
  TRect GetItemRegionRect(const TdxBarItemControl* Control) const;
  // While customizing: the double frame around the selected (or dragged) link.
  void DrawCustomizingFrame(HDC DC, const TdxBarItemControl* Control) const;
  // A press on a link while customizing waits for the mouse to leave the system's drag
  // rectangle before the link's drag starts.
  bool DragPending() const { return dragPending_; }
  // A right press on a toolbar outside customizing: the toolbars popup (other windows: none).
  virtual void ShowBarPopup(const TPoint& ScreenPoint) {}
  // A press on the window's mark (toolbars), taken: whether it was one.
  virtual bool MarkMouseDown(const TPoint& ClientPoint) { return false; }

protected:
  // A window that owns its links (the popups) hands them over here, and takes them back
  // before they go.
  void AttachLinks(TdxBarItemLinks* Links);
  void DetachLinks();
  // The customizing gestures: select, start a link drag, the customizing popup.
  void CustomizingMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void CustomizingMouseMove(TShiftState Shift, Integer X, Integer Y);
  void CustomizingMouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void cancelPendingDrag();
  bool dragPending_ = false;
  TPoint mouseDownPoint_{0, 0};

protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  // Keys that reach the window: the selected view has the first word on the keys it wants;
  // Enter clicks the selected view, Esc closes the chain.
  void KeyDown(Word& Key, TShiftState Shift) override;
  // Whether the selected, enabled view wanted Key and took it.
  bool PassKeyToSelected(Word Key);
  void CalcDrawingConsts();
  void CreateParams(TCreateParams& Params) override;
  void drawItems(HDC DC, TdxBarPaintType Type);

  TdxBarManager* manager_;
  TdxBarItemLinks* links_;
  bool locked_ = false;

  void WMMouseLeave(TMessage& Message);
  void CMRelease(TMessage& Message);
  // The window's Hint names its selected item for the application (its status line); the
  // item hints themselves show in the bars' own hint window.
  void CMHintShow(TMessage& Message) { Message.Result = 1; }
  void WMRebuild(TMessage&) { Rebuild(); }
  // Notifications of the views' in-place windows.
  void WMCommand(TMessage& Message);

  // The navigation keys, Tab, Enter and Esc are the window's own (and its in-place
  // windows'), not the form's dialog keys.
  void WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS; }

  // Bar windows never take activation, and while a chain is open the mouse only reaches
  // the windows of the chain.
  void WndProc(TMessage& Message) override;
  // A mouse move to the same screen point as the last one (a window appearing under a
  // still cursor) changes nothing.
  bool IsMouseStill(Integer X, Integer Y);
  Integer& HandlerDepth() { return inHandler_; }

private:
  friend class TdxBarItemLinks;
  friend class TdxBarItemControl;
  friend class TdxBarSubMenuControl;
  friend class TdxBarControl;
  void dropFromChain();
  bool active_ = false;
  TCustomdxBarControl* parentBar_ = nullptr;
  TdxBarSubMenuControl* childSubMenu_ = nullptr;
  TCustomdxBarControl* previousActive_ = nullptr;
  TPoint lastCursor_{-1, -1};
  void trackLeave();
  void updateApplicationHint();
  void releaseLinks();
  void forgetControl(const TdxBarItemControl* Control) {
    if (selected_ == Control) selected_ = nullptr;
    if (pressed_ == Control) pressed_ = nullptr;
  }
  TdxBarItemControl* selected_ = nullptr;
  TdxBarItemControl* pressed_ = nullptr;
  bool pressedHot_ = false;
  Integer inHandler_ = 0;
  bool tracking_ = false;
  Integer textSize_ = 19;
};

// The window of one docked bar. Its frame and grip lie in the non-client area; the client
// area holds the links, in one line or, for a multi-line bar, in as many lines as its
// length needs, and the mark at its end.
class TdxBarControl : public TCustomdxBarControl {
  RTL_DECLARE_CLASS(TdxBarControl, TCustomdxBarControl)
public:
  // The room a docked bar reserves for its mark along the bar.
  static constexpr Integer MarkSize = 11;

  TdxBarControl(TdxBarManager* Manager, TdxBar* Bar);
  ~TdxBarControl() override;
  TdxBar* Bar() const { return bar_; }
  TdxBarDockingStyle DockingStyle() const { return dockingStyle_; }
  bool IsVertical() const override { return DockingStyle() == dsLeft || DockingStyle() == dsRight; }
  bool IsWrapping() const { return DockingStyle() == dsNone || bar_->MultiLine(); }
  bool IsRotated() const override { return IsVertical() && bar_->RotateWhenVertical(); }
  bool IsLastControl(const TdxBarItemControl* Control) const override;
  void DrawBackground(HDC DC, const TRect& R, HBRUSH Brush) const override;
  bool NeedsDoubleBuffering() const override;
  // The widths of the non-client frame on each side (left, top, right, bottom).
  TRect NonClientExtent() const;
  // The window's size that shows every shown link in one line.
  TSize CalcFullSize();
  // The window's size across the bar when it is Length long along it, its links wrapped
  // into lines (or cut, for a bar that does not wrap).
  Integer CalcThicknessForLength(Integer Length);
  // The last layout left links out for want of room.
  bool LinksHidden() const { return linksHidden_; }
  // The mark shows (and takes its room) when the bar allows it and either links are
  // hidden or the look draws a mark of its own.
  bool HasMark() const { return hasMark_; }
  TRect MarkRect() const { return Painter()->GetMarkRect(this); }
  // 0 normal, 1 hot, 2 pressed.
  Integer MarkState() const { return markState_; }
  Integer CloseButtonState() const { return closeButtonState_; }
  // Whether the owner form is the active window (active or inactive caption colours).
  bool IsFormActive() const;
  void SetMarkState(Integer Value);
  void CalcLayout() override;
  // Lays the links out in a client area of Client's size; answers the links' extent
  // across the bar (the sum of the lines' thicknesses).
  Integer CalcLayoutIn(const TRect& Client);
  void Rebuild() override;
  // After a look change: the frame is measured and painted again.
  void RefreshStyle();
  // The window's text is the bar's caption.
  void UpdateCaption();

  // --- Menu mode: the bar takes the keyboard; the focused window is given back after.
  void EnterMenuMode(TdxBarItemControl* Control);
  void LeaveMenuMode();
  // One of the bar's menus is open, so moving the selection opens the next one.
  bool MenusOpen() const { return menusOpen_; }
  void SetMenusOpen(bool Value) { menusOpen_ = Value; }
  void SetActive(bool Value) override;
  void SelectControlByKey(TdxBarItemControl* Control) override;

  // --- Docking and floating.
  bool IsFloating() const { return DockingStyle() == dsNone; }
  // The bar's own font while it has UseOwnFont.
  HFONT GetFontHandle() const override;
  // The site the window lies on (null while floating).
  TdxDockControl* DockControl() const { return dockControl_; }
  // Moves the window to Style on DockControl (the form's own site of Style when null).
  void Redock(TdxBarDockingStyle Style, TdxDockControl* DockControl);
  // The outer size the window takes in Style.
  TSize CalcSizeForDockingStyle(TdxBarDockingStyle Style);
  // The client size of a floating window Width wide (wrapped lines).
  TSize CalcFloatingClientSize(Integer Width);
  // The smallest and the full length along a docked row for Style, borders included.
  Integer CalcMinLength(TdxBarDockingStyle Style);
  Integer CalcFullLength(TdxBarDockingStyle Style);
  // Where the cursor holds the window in Style during a drag.
  TPoint GetGrabPoint(TdxBarDockingStyle Style);
  // The window's place written back into the bar.
  void SaveBarPosition();
  // The frame of a floating window: left, top (with the caption), right, bottom.
  TRect FloatingExtent() const;
  // The caption band and its close button, in window coordinates.
  TRect CaptionRect() const;
  TRect CloseButtonRect() const;
  // The mark a press opens the quick-customization window from, in client coordinates: a
  // floating bar's lies in its caption; empty when the bar shows none.
  TRect MarkPressRect() const;
  // The shadow a floating bar casts, null while it casts none.
  TdxBarShadow* Shadow() const { return shadow_.get(); }
  // The last non-client hit: 0 nothing, 1 client, 2 caption or drag area, 20 close button.
  Integer HitCode() const { return hitCode_; }
  bool IsDragging() const { return dragging_; }
  void SetDragging(bool Value);
  bool IsRecreating() const { return recreateLock_ > 0; }
  void UpdateTransparency();
  // Closes a floating bar by its caption button.
  void CloseByButton();

  // --- Caption buttons of the main menu bar: minimize, restore and close of a maximized
  // MDI child (index 0, 1, 2), or the close button alone with the manager's
  // ShowCloseButton. They stand at the end of the line (the last line of a wrapping bar).
  bool HasMdiButtons() const;
  bool HasCaptionButtons() const;
  Integer CaptionButtonWidth() const { return GetSystemMetrics(SM_CXMENUSIZE) - 2; }
  Integer CaptionButtonHeight() const { return GetSystemMetrics(SM_CYMENUSIZE) - 4; }
  Integer CaptionButtonAreaLength() const;
  Integer CaptionButtonAreaThickness() const;
  // Client coordinates; empty for a button the bar does not show.
  TRect GetCaptionButtonRect(Integer Index) const;
  bool IsCaptionButtonEnabled(Integer Index) const;
  // The shown caption button under the client point, -1 when none.
  Integer CaptionButtonAt(const TPoint& P) const;
  // The button held down (-1 none), and whether the cursor is still on it; the button
  // under the cursor while none is held.
  Integer PressedCaptionButton() const;
  Integer HotCaptionButton() const;
  // --- Customization.
  bool AllowsCustomizing() const override { return manager_->IsDesigning() || bar_->AllowCustomizing(); }
  TdxBarItemControl* GetDropPosition(const TPoint& P, bool& OutsideItem, bool& Vertical, bool& Before) const override;
  void ShowBarPopup(const TPoint& ScreenPoint) override;
  bool MarkMouseDown(const TPoint& ClientPoint) override;
  // The quick-customization window open from the mark (mark state 2), null when none.
  TdxBarSubMenuControl* QuickControl() const;

protected:
  void Paint() override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void CreateWnd() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  // A press on a sub-item starts menu mode, any other closes the open menus; false when
  // that freed the window.
  bool MenuModeMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);

  void WMNCCalcSize(TWMNCCalcSize& Message);
  void WMNCPaint(TMessage& Message);
  void WMNCHitTest(TWMNCHitTest& Message);
  void WMMouseLeave(TMessage& Message);
  // Docking and floating.
  void CreateParams(TCreateParams& Params) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void WMSizing(TMessage& Message);
  void WMGetMinMaxInfo(TMessage& Message);
  void WMWindowPosChanging(TMessage& Message);
  void WMWindowPosChanged(TWMWindowPosChanged& Message);
  void WMClose(TMessage& Message);
  void WMDestroy(TMessage& Message);
  void WMNCActivate(TMessage& Message);
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void WMCancelMode(TMessage& Message);
  // Caption buttons: a press on an enabled one holds it; moves track it; whether the
  // message was the buttons'.
  bool CaptionButtonsMouseDown(const TPoint& P);
  bool CaptionButtonsMouseMove(const TPoint& P);
  void ResetCaptionButtons();
  void DrawCaptionButtons(HDC DC);

private:
  friend class TdxBars;
  friend class TdxDockControl;
  friend class TdxBarDockControl;
  friend class TdxBar;
  // A floating bar casts a shadow in the looks that give menus one.
  std::unique_ptr<TdxBarShadow> shadow_;
  void updateShadow();
  // Edge sizing of the selected edit item while customizing: the edge the cursor is near
  // (0 none, 1 left, 2 right), whether the edge is held, the width it asks for and the
  // inverted frame shown on the screen for it.
  Integer editSizingEdge_ = 0;
  bool editSizing_ = false;
  Integer editSizingWidth_ = 0;
  TRect editSizingFrame_{0, 0, 0, 0};
  TdxBarEditControl* sizableEditControl() const;
  Integer editEdgeAt(const TPoint& ClientPoint) const;
  bool beginEditSizing(const TPoint& ClientPoint);
  void trackEditSizing(Integer X, bool Released = false);
  void endEditSizing(bool Apply);
  void invertEditSizingFrame();
  void WMSetCursor(TMessage& Message);
  // A press on a status-bar form bar's grip sizes the form.
  void WMNCLButtonDown(TMessage& Message);
  // The grip in window coordinates; empty unless shown.
  TRect statusGripRect() const;
  Integer floatingHitTest(const TPoint& ScreenPoint);
  void paintFloatingFrame();
  void closeButtonLoop();
  void trackCloseButton();
  TdxDockControl* dockControl_ = nullptr;
  Integer hitCode_ = 0;
  Integer recreateLock_ = 0;
  bool dragging_ = false;
  // Where the bar was taken when a drag began, and the window's size then.
  Integer grabOffsetX_ = 0, grabWidth_ = 1, grabOffsetY_ = 0, grabHeight_ = 1;

  bool markWanted(bool Hidden) const;
  Integer layoutLinks(const TRect& Client, bool Mark);
  TdxBar* bar_;
  TdxBarDockingStyle dockingStyle_ = dsNone;
  bool linksHidden_ = false;
  bool hasMark_ = false;
  Integer markState_ = 0;
  Integer closeButtonState_ = 0;
  // Where the last line of the layout lies across the bar.
  Integer lastLineOffset_ = 0, lastLineThickness_ = 0;
  bool menusOpen_ = false;
  HWND savedFocus_ = nullptr;
};

// =======================================================================================
// Item controls
// =======================================================================================

class TdxBarItemControl : public TObject {
  RTL_DECLARE_CLASS(TdxBarItemControl, TObject)
public:
  explicit TdxBarItemControl(TdxBarItemLink* Link);
  ~TdxBarItemControl() override;

  TdxBarItemLink* ItemLink() const { return link_; }
  TdxBarItem* Item() const { return link_ ? link_->Item() : nullptr; }
  TCustomdxBarControl* Parent() const { return parent_; }
  TdxBarManager* BarManager() const;
  const TdxBarItemControlPainter* Painter() const;
  bool Pressed() const { return pressed_; }
  void SetPressed(bool Value);
  bool HotSelected() const { return hotSelected_; }
  void SetHotSelected(bool Value) { hotSelected_ = Value; }
  bool LastInRow() const { return lastInRow_; }
  void SetLastInRow(bool Value) { lastInRow_ = Value; }
  // The group separator in front of the control (empty when none), set by the layout.
  const TRect& SeparatorRect() const { return separatorRect_; }
  // A horizontal line: across a vertical bar, or above a line started below another.
  bool SeparatorIsHorizontal() const { return separatorHorizontal_; }
  void SetSeparatorRect(const TRect& R, bool HorizontalLine) {
    separatorRect_ = R;
    separatorHorizontal_ = HorizontalLine;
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
  bool Active() const { return active_; }
  virtual void DropDown(bool ByMouse) { active_ = true; }
  virtual void CloseUp(bool ByMouse) { active_ = false; }
  // The menu this view has open, null when none.
  virtual TdxBarSubMenuControl* GetSubMenu() const { return nullptr; }

protected:
  TdxBarItemLink* link_;
  TCustomdxBarControl* parent_;
  bool active_ = false;

private:
  bool pressed_ = false;
  bool hotSelected_ = false;
  bool lastInRow_ = false;
  TRect separatorRect_{0, 0, 0, 0};
  bool separatorHorizontal_ = false;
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
  bool CapturesMouse() const override { return !droppedDown_; }
  bool ClosesMenusOnClick() const override;
  bool IsDrawnSelected() const override { return IsSelected() || Pressed(); }
  void Paint(HDC DC, const TRect& R, TdxBarPaintType PaintType) override;

  // --- Menus: the drop-down menu of a bsDropDown button, opened from its arrow part.
  // The button's DropDownMenu is open from this view.
  bool DroppedDown() const { return droppedDown_; }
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

private:
  bool droppedDown_ = false;
  bool liesAlong() const;
  // A menu row: the glyph column, the caption and the shortcut text.
  Integer menuRowWidth() const;
  void paintMenuRow(HDC DC, const TRect& R);
};

// The view of a sub-item: its caption (and glyph) with an arrow. It opens the item's menu
// beside it, at once from a press or a key, and after the hover delay while the mouse
// moves across a menu; opening runs the item's OnPopup and then its click.
class TdxBarSubItemControl : public TdxBarItemControl {
  RTL_DECLARE_CLASS(TdxBarSubItemControl, TdxBarItemControl)
public:
  explicit TdxBarSubItemControl(TdxBarItemLink* Link) : TdxBarItemControl(Link) {}
  ~TdxBarSubItemControl() override;
  Integer GetWidth() const override { return Painter()->GetSubItemWidth(this); }
  Integer GetHeight() const override { return Painter()->GetSubItemHeight(this); }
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
  bool pendingOpen_ = false;
  bool openedByKey_ = false;
};

// =======================================================================================
// Window items: the edit and combo items, their views with an in-place window, and the
// combo's drop-down list
// =======================================================================================

// The views' window operations keep their own names; the Win32 macros of those names
// would rename them.
#undef CreateWindow
#undef GetWindowText
#undef SetWindowText

class TdxBarWinControl;
class TCustomdxBarCombo;
class TCustomdxBarComboControl;
class TdxBarComboControl;
class TdxBarDropDownListBox;
class TdxBarCustomCombo;

// The bar window's edit height: the look's extra height over the height of "0" in the
// manager's font; the combo button's width from the width of "0".
Integer dxBarEditHeight(const TCustomdxBarControl* Bar);
Integer dxBarComboButtonWidth(const TCustomdxBarControl* Bar);

// An item whose views host an in-place window: a committed Text, a change event while the
// user types and the window's key events. Such items are never run by their shortcut.
class TdxBarWindowItem : public TdxBarItem {
  RTL_DECLARE_CLASS(TdxBarWindowItem, TdxBarItem)
public:
  explicit TdxBarWindowItem(TComponent* AOwner);

  // The views never show the in-place window and draw the text instead.
  bool NoEditor() const { return noEditor_; }
  const std::string& Text() const { return text_; }
  virtual void SetText(const std::string& Value);
  // Puts the first window view (on a visible bar, when VisibleOnly) into editing.
  virtual void SetFocus(bool VisibleOnly = false);
  // The text being edited: the active window view's window text, else Text.
  void CurrentText(std::string& S) const;
  // The link whose view is active, null when none.
  TdxBarItemLink* ActiveLink() const;
  // The active link while its view's window is focused for editing, else null.
  TdxBarItemLink* EditingLink() const;
  bool CanClickByShortCut() const override { return false; }
  void RepaintViews();

  const TNotifyEvent& OnChange() const { return onChange_; }
  void SetOnChange(const TNotifyEvent& Value) { onChange_ = Value; }
  const TNotifyEvent& OnCurChange() const { return onCurChange_; }
  void SetOnCurChange(const TNotifyEvent& Value) { onCurChange_ = Value; }
  const TNotifyEvent& OnEnter() const { return onEnter_; }
  void SetOnEnter(const TNotifyEvent& Value) { onEnter_ = Value; }
  const TNotifyEvent& OnExit() const { return onExit_; }
  void SetOnExit(const TNotifyEvent& Value) { onExit_ = Value; }
  const TKeyEvent& OnKeyDown() const { return onKeyDown_; }
  void SetOnKeyDown(const TKeyEvent& Value) { onKeyDown_ = Value; }
  const TKeyPressEvent& OnKeyPress() const { return onKeyPress_; }
  void SetOnKeyPress(const TKeyPressEvent& Value) { onKeyPress_ = Value; }
  const TKeyEvent& OnKeyUp() const { return onKeyUp_; }
  void SetOnKeyUp(const TKeyEvent& Value) { onKeyUp_ = Value; }

  // What the views report.
  virtual void Change();
  virtual void CurChange();
  virtual void Enter();
  virtual void Exit();
  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyPress(char& Key);
  virtual void KeyUp(Word& Key, TShiftState Shift);

protected:
  void setNoEditor(bool Value) { noEditor_ = Value; }
  bool isLoading() const { return ComponentState().Contains(csLoading); }

private:
  bool noEditor_ = false;
  std::string text_;
  TNotifyEvent onChange_, onCurChange_, onEnter_, onExit_;
  TKeyEvent onKeyDown_, onKeyUp_;
  TKeyPressEvent onKeyPress_;
};

class TdxBarEdit : public TdxBarWindowItem {
  RTL_DECLARE_CLASS(TdxBarEdit, TdxBarWindowItem)
public:
  explicit TdxBarEdit(TComponent* AOwner);
  // The text limit a new in-place window gets; 0 = none.
  Integer MaxLength() const { return maxLength_; }
  void SetMaxLength(Integer Value) { maxLength_ = Value < 0 ? 0 : Value; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool Value) { readOnly_ = Value; }
  // The caption in front of the edit part on toolbars (menus always show it).
  bool ShowCaption() const { return showCaption_; }
  void SetShowCaption(bool Value);
  // The width of the edit part, never below 20.
  Integer Width() const { return width_; }
  void SetWidth(Integer Value);
  // A link's edit width: its own when its user settings hold one, else Width.
  Integer EffectiveWidth(const TdxBarItemLink* Link) const;
  // Draws the value into a view's rectangle while no in-place window shows.
  virtual void DrawValue(TdxBarItemControl* View, TCanvas* Canvas, const TRect& R, TdxBarItemLink* Link);
  virtual void WidthChanged();
  // A toolbar shows no caption in front of the edit unless ShowCaption: no mnemonic then.
  bool AcceptsAccelerator(TdxBarItemLink* Link) const override;

protected:
  void relayoutViews();

private:
  Integer maxLength_ = 0;
  bool readOnly_ = false;
  bool showCaption_ = false;
  Integer width_ = 100;
};

using TdxBarCheckKeyForDropDownWindowEvent =
    TEvent<void(TCustomdxBarCombo* Sender, Word Key, TShiftState Shift, bool& AcceptKey)>;
using TdxBarGetDropDownWindowEvent = TEvent<void(TCustomdxBarCombo* Sender, HWND& Window)>;
using TdxBarDrawItemEvent = TEvent<void(TdxBarCustomCombo* Sender, Integer AIndex, TRect ARect, TOwnerDrawState AState)>;
using TdxBarMeasureItemEvent = TEvent<void(TdxBarCustomCombo* Sender, Integer AIndex, Integer& AHeight)>;

// An edit item with a drop-down window that the application supplies through an event.
class TCustomdxBarCombo : public TdxBarEdit {
  RTL_DECLARE_CLASS(TCustomdxBarCombo, TdxBarEdit)
public:
  explicit TCustomdxBarCombo(TComponent* AOwner) : TdxBarEdit(AOwner) {}
  bool ShowEditor() const { return !NoEditor(); }
  void SetShowEditor(bool Value);
  // Whether the key goes to the open drop-down window.
  virtual bool CheckKeyForDropDownWindow(Word Key, TShiftState Shift);
  virtual HWND GetDropDownWindow();
  virtual void InitDropDownWindow() {}
  // Shows the drop-down window at the screen point (X, Y), kept on the work area.
  virtual void DropDown(Integer X, Integer Y);
  virtual void AfterDropDown() {}
  virtual void CloseUp();
  bool IsDroppedDown() const;

  const TdxBarCheckKeyForDropDownWindowEvent& OnCheckKeyForDropDownWindow() const { return onCheckKey_; }
  void SetOnCheckKeyForDropDownWindow(const TdxBarCheckKeyForDropDownWindowEvent& Value) { onCheckKey_ = Value; }
  const TNotifyEvent& OnCloseUp() const { return onCloseUp_; }
  void SetOnCloseUp(const TNotifyEvent& Value) { onCloseUp_ = Value; }
  const TNotifyEvent& OnDropDown() const { return onDropDown_; }
  void SetOnDropDown(const TNotifyEvent& Value) { onDropDown_ = Value; }
  const TdxBarGetDropDownWindowEvent& OnGetDropDownWindow() const { return onGetDropDownWindow_; }
  void SetOnGetDropDownWindow(const TdxBarGetDropDownWindowEvent& Value) { onGetDropDownWindow_ = Value; }

private:
  TdxBarCheckKeyForDropDownWindowEvent onCheckKey_;
  TNotifyEvent onCloseUp_, onDropDown_;
  TdxBarGetDropDownWindowEvent onGetDropDownWindow_;
};

// A combo with its own list of strings, owner-drawn through events or the look, with
// prefix search while typing.
class TdxBarCustomCombo : public TCustomdxBarCombo {
  RTL_DECLARE_CLASS(TdxBarCustomCombo, TCustomdxBarCombo)
public:
  explicit TdxBarCustomCombo(TComponent* AOwner);
  ~TdxBarCustomCombo() override;

  Integer DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(Integer Value) { dropDownCount_ = Value; }
  Integer DropDownWidth() const { return dropDownWidth_; }
  void SetDropDownWidth(Integer Value) { dropDownWidth_ = Value; }
  // True while a row is drawn as a view's value rather than in the list.
  bool DrawingValue() const { return drawingValue_; }
  Integer ItemHeight() const { return itemHeight_; }
  void SetItemHeight(Integer Value) { itemHeight_ = Value; }
  Integer ItemIndex() const { return itemIndex_; }
  // An index outside Items gives -1; the text follows, and a change is reported also when
  // the text stays the same.
  void SetItemIndex(Integer Value);
  TStrings* Items() const { return items_.get(); }
  void SetItems(TStrings* Value) { items_->Assign(Value); }
  bool Sorted() const { return sorted_; }
  void SetSorted(bool Value);
  TdxBarDropDownListBox* DropDownList() const { return list_.get(); }
  const TdxBarDrawItemEvent& OnDrawItem() const { return onDrawItem_; }
  void SetOnDrawItem(const TdxBarDrawItemEvent& Value) { onDrawItem_ = Value; }
  const TdxBarMeasureItemEvent& OnMeasureItem() const { return onMeasureItem_; }
  void SetOnMeasureItem(const TdxBarMeasureItemEvent& Value) { onMeasureItem_ = Value; }

  bool CheckKeyForDropDownWindow(Word Key, TShiftState Shift) override;
  HWND GetDropDownWindow() override;
  void InitDropDownWindow() override;
  void DropDown(Integer X, Integer Y) override;
  void AfterDropDown() override;
  void CloseUp() override;
  void SetText(const std::string& Value) override;
  void CurChange() override;
  void DrawValue(TdxBarItemControl* View, TCanvas* Canvas, const TRect& R, TdxBarItemLink* Link) override;

  virtual void DrawItem(Integer Index, const TRect& R, TOwnerDrawState State);
  virtual TCanvas* GetDrawCanvas();
  virtual Integer GetDropDownWidth();
  virtual void MeasureItemHeight(Integer Index, Integer& Height);
  virtual void MeasureItemWidth(Integer Index, Integer& Width);
  // The first row sharing the longest prefix with S (ignoring case); -1 when none.
  Integer FindByPrefix(const std::string& S) const;
  // The active string view's current row follows its window text; the open list shows it.
  void SyncListSelection();

protected:
  virtual void ItemsChanged();

private:
  friend class TdxBarDropDownListBox;
  void itemsChange(TObject* Sender) { ItemsChanged(); }
  TdxBarComboControl* activeStringView() const;
  Integer dropDownCount_ = 8;
  Integer dropDownWidth_ = 0;
  bool drawingValue_ = false;
  Integer itemHeight_ = 0;
  Integer itemIndex_ = -1;
  std::unique_ptr<TStringList> items_;
  std::unique_ptr<TdxBarDropDownListBox> list_;
  bool sorted_ = false;
  TdxBarDrawItemEvent onDrawItem_;
  TdxBarMeasureItemEvent onMeasureItem_;
  TCanvas* drawCanvas_ = nullptr;
  std::unique_ptr<MemoryDC> measureDC_;
  std::unique_ptr<TCanvas> measureCanvas_;
};

class TdxBarCombo : public TdxBarCustomCombo {
  RTL_DECLARE_CLASS(TdxBarCombo, TdxBarCustomCombo)
public:
  explicit TdxBarCombo(TComponent* AOwner) : TdxBarCustomCombo(AOwner) {}
};

// The list that drops down under a combo: a top-level owner-drawn list that follows the
// mouse without taking the focus and commits the row the button is released on.
class TdxBarDropDownListBox : public TCustomListBox {
  RTL_DECLARE_CLASS(TdxBarDropDownListBox, TCustomListBox)
public:
  explicit TdxBarDropDownListBox(TComponent* AOwner);
  TdxBarCustomCombo* Combo() const { return combo_; }
  void SetCombo(TdxBarCustomCombo* Value) { combo_ = Value; }
  // The list was opened with the button down: it holds the mouse until the button goes up.
  void StartPendingPress();
  bool PressPending() const { return pending_; }

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) override;
  void MeasureItem(Integer Index, Integer& Height) override;
  void Click() override;
  void WndProc(TMessage& Message) override;

  void WMNCCalcSize(TWMNCCalcSize& Message);
  void WMNCPaint(TMessage& Message);
  void WMEraseBkgnd(TMessage& Message) { Message.Result = 1; }
  void WMMouseActivate(TMessage& Message) { Message.Result = MA_NOACTIVATE; }
  void WMCaptureChanged(TMessage& Message);

private:
  void selectAt(const TPoint& ClientPoint);
  void commit();
  TdxBarCustomCombo* combo_ = nullptr;
  bool pending_ = false;
  bool tracking_ = false;
};

// The view of a window item: it owns an in-place child window of the bar window, hidden
// until the view is activated for editing, and gives the focus back afterwards.
class TdxBarWinControl : public TdxBarItemControl {
  RTL_DECLARE_CLASS(TdxBarWinControl, TdxBarItemControl)
public:
  explicit TdxBarWinControl(TdxBarItemLink* Link);
  ~TdxBarWinControl() override;

  TdxBarWindowItem* WindowItem() const { return static_cast<TdxBarWindowItem*>(Item()); }
  HWND WindowHandle() const { return windowHandle_; }
  bool Focused() const { return focused_; }
  bool SettingText() const { return settingText_; }
  const TRect& WindowRect() const { return windowRect_; }

  virtual void CreateWindow() {}
  virtual void DestroyWindow();
  // The window's text (at most 254 characters); S stays as passed without a window.
  virtual void GetWindowText(std::string& S) const;
  virtual void SetFocused(bool Value);
  virtual void SetWindowText(const std::string& S);
  virtual void WndProc(TMessage& Message);
  // Leaves editing: the window hides and the focus goes back.
  virtual void CloseUp(bool ByMouse);
  void GetWindowRectForEdit(TRect& R) const;
  void PlaceWindow(const TRect& R);

  bool CanClick() const override;
  bool ClosesMenusOnClick() const override { return false; }
  void ControlActivate(bool ByMouse) override { SetFocused(true); }
  void EnabledChanged() override;

protected:
  // Makes the window when there is none and the bar window has its own.
  void ensureWindow();
  // Installs the view's procedure into the window, keeping the previous one.
  void subclassWindow();
  void callDefault(TMessage& Message);
  void setActive(bool Value) { active_ = Value; }
  // Removes the window's pending character messages.
  void discardChars();
  // Closes this view and every open bar window of the chain.
  void hideAll();
  HWND windowHandle_ = nullptr;
  bool settingText_ = false;

private:
  void safeWndProc(TMessage& Message);
  void restoreFocus();
  // A system key the window hands on to the keyboard hook, the bar windows closed first;
  // whether the hook took it.
  bool passSystemKey(TMessage& Message, bool AltPressed);
  // Cleared when the view goes: a handler that closed the view's menu freed it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool focused_ = false;
  Integer sysKeyCount_ = 0;
  WNDPROC prevProc_ = nullptr;
  HWND prevFocus_ = nullptr;
  TRect windowRect_{0, 0, 0, 0};
  TRect placedRect_{0, 0, 0, 0};
};

// The view of an edit item: an "EDIT" window with an optional caption part in front.
class TdxBarEditControl : public TdxBarWinControl {
  RTL_DECLARE_CLASS(TdxBarEditControl, TdxBarWinControl)
public:
  explicit TdxBarEditControl(TdxBarItemLink* Link);
  TdxBarEdit* Edit() const { return static_cast<TdxBarEdit*>(Item()); }
  bool ShowsCaption() const;
  Integer CaptionWidth() const;
  void CreateWindow() override;
  void SetFocused(bool Value) override;
  void SetWindowText(const std::string& S) override;
  void WndProc(TMessage& Message) override;
  virtual void WidthChanged() { VisibleChanged(); }
  Integer GetHeight() const override;
  Integer GetWidth() const override;
  Integer GetMinWidth() const override { return CaptionWidth() + 20; }
  // While the bar is customized the selection shows as the customizing frame only.
  bool IsDrawnSelected() const override { return IsSelected() && !(parent_ && parent_->IsCustomizing()); }
  void Paint(HDC DC, const TRect& R, TdxBarPaintType PaintType) override;
  // The change notification of the window.
  void WindowChanged();

protected:
  // The value drawn into R through the item (no window shows there).
  void drawContent(HDC DC, bool Show, const TRect& R);
};

// The view of a combo item: an edit view with a drop-down button at its right end.
class TCustomdxBarComboControl : public TdxBarEditControl {
  RTL_DECLARE_CLASS(TCustomdxBarComboControl, TdxBarEditControl)
public:
  explicit TCustomdxBarComboControl(TdxBarItemLink* Link) : TdxBarEditControl(Link) {}
  TCustomdxBarCombo* Combo() const { return static_cast<TCustomdxBarCombo*>(Item()); }
  const TRect& ButtonRect() const { return buttonRect_; }
  bool DroppedDown() const { return droppedDown_; }
  virtual void SetDroppedDown(bool Value);
  void CloseUp(bool ByMouse) override;
  void Paint(HDC DC, const TRect& R, TdxBarPaintType PaintType) override;
  void WndProc(TMessage& Message) override;
  void ControlActivate(bool ByMouse) override;
  void ControlClick(bool ByMouse) override;

private:
  // Whether a point of the bar window lies on the button (on the whole edit area when
  // the combo shows no editor).
  bool inButton(const TPoint& BarPoint) const;
  TRect editArea_{0, 0, 0, 0};
  bool altArrowTaken_ = false;
  TRect buttonRect_{0, 0, 0, 0};
  bool wasDroppedDown_ = false;
  bool droppedDown_ = false;
};

// The view of a string combo: it keeps its own row while the user steps through the
// strings, committed on Enter or Tab.
class TdxBarComboControl : public TCustomdxBarComboControl {
  RTL_DECLARE_CLASS(TdxBarComboControl, TCustomdxBarComboControl)
public:
  explicit TdxBarComboControl(TdxBarItemLink* Link) : TCustomdxBarComboControl(Link) {}
  TdxBarCustomCombo* StringCombo() const { return static_cast<TdxBarCustomCombo*>(Item()); }
  Integer CurItemIndex() const { return curItemIndex_; }
  void SetCurItemIndex(Integer I);
  // The row without touching the window (the window's text already shows it).
  void StoreCurItemIndex(Integer I) { curItemIndex_ = I; }
  void SetFocused(bool Value) override;
  void WndProc(TMessage& Message) override;

private:
  Integer curItemIndex_ = -1;
};

// =======================================================================================
// Container and list items: links generated when their menu opens
// =======================================================================================

// An item that stands for links it generates: inline in a menu, or in the menu its
// toolbar view opens. OnGetData runs before the links are generated.
class TCustomdxBarContainerItem : public TCustomdxBarSubItem {
  RTL_DECLARE_CLASS(TCustomdxBarContainerItem, TCustomdxBarSubItem)
public:
  explicit TCustomdxBarContainerItem(TComponent* AOwner) : TCustomdxBarSubItem(AOwner) {}
  ~TCustomdxBarContainerItem() override;
  // Inserts the generated links into Links from Index on, each standing for SourceLink.
  virtual void AddLinks(TdxBarItemLinks* Links, Integer Index, bool CallGetData, TdxBarItemLink* SourceLink);
  virtual void RemoveLinks(TdxBarItemLinks* Links, Integer Index) {}
  virtual void ClearGeneratedData() { hasGeneratedLinks_ = false; }
  virtual bool InsertsInline() const { return true; }
  virtual void DataChanged();
  bool HasContent() const override { return bool(onGetData_); }
  bool DataFromEvent() const { return dataFromEvent_; }
  bool HasGeneratedLinks() const { return hasGeneratedLinks_; }
  void SetHasGeneratedLinks(bool Value) { hasGeneratedLinks_ = Value; }
  const TNotifyEvent& OnGetData() const { return onGetData_; }
  void SetOnGetData(const TNotifyEvent& Value) { onGetData_ = Value; }

protected:
  void BeforeDestruction() override;
  bool dataFromEvent_ = false;
  bool hasGeneratedLinks_ = false;

private:
  TNotifyEvent onGetData_;
};

// One numbered button per string of Items ("-" starts a group); the chosen string is
// reported through ItemIndex and OnClick.
class TdxBarListItem : public TCustomdxBarContainerItem {
  RTL_DECLARE_CLASS(TdxBarListItem, TCustomdxBarContainerItem)
public:
  explicit TdxBarListItem(TComponent* AOwner);
  ~TdxBarListItem() override;
  // The chosen string's position among the strings that are not "-".
  Integer DataIndex() const;
  void SetDataIndex(Integer Value);
  Integer ItemIndex() const { return itemIndex_; }
  void SetItemIndex(Integer Value) { itemIndex_ = Value; }
  TStrings* Items() const { return items_.get(); }
  void SetItems(TStrings* Value) { items_->Assign(Value); }
  bool ShowCheck() const { return showCheck_; }
  void SetShowCheck(bool Value) { showCheck_ = Value; }
  bool ShowNumbers() const { return showNumbers_; }
  void SetShowNumbers(bool Value) { showNumbers_ = Value; }
  // The buttons generated for the strings, in order.
  Integer ButtonCount() const { return static_cast<Integer>(buttons_.size()); }
  TdxBarButton* Buttons(Integer Index) const { return buttons_[Index]; }

  void AddLinks(TdxBarItemLinks* Links, Integer Index, bool CallGetData, TdxBarItemLink* SourceLink) override;
  void RemoveLinks(TdxBarItemLinks* Links, Integer Index) override;
  void ClearGeneratedData() override;
  bool HasContent() const override;
  // The item's own click runs only while none of its views is active: opening its menu
  // from a toolbar clicks the view, which is no choice of a string.
  void Click() override;
  virtual void GetDisplayText(const std::string& S, std::string& Text) { Text = S; }
  bool IsDataIndexStored() const { return false; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void itemsChange(TObject* Sender);
  void generatedClick(TObject* Sender);
  void freeButtons();
  void pruneButtons();
  Integer itemIndex_ = -1;
  std::vector<TdxBarButton*> buttons_;
  std::unique_ptr<TStringList> items_;
  bool showCheck_ = false;
  bool showNumbers_ = true;
};

// Inserts copies of its own ItemLinks.
class TdxBarContainerItem : public TCustomdxBarContainerItem {
  RTL_DECLARE_CLASS(TdxBarContainerItem, TCustomdxBarContainerItem)
public:
  explicit TdxBarContainerItem(TComponent* AOwner) : TCustomdxBarContainerItem(AOwner) {}
  void AddLinks(TdxBarItemLinks* Links, Integer Index, bool CallGetData, TdxBarItemLink* SourceLink) override;
  void RemoveLinks(TdxBarItemLinks* Links, Integer Index) override;
  bool HasContent() const override;
  virtual bool HasVisibleLinks() const;
};

// The view of a container or list item: a sub-item view on toolbars; in a menu the row
// that stands for the inline links while customizing.
class TdxBarContainerItemControl : public TdxBarSubItemControl {
  RTL_DECLARE_CLASS(TdxBarContainerItemControl, TdxBarSubItemControl)
public:
  explicit TdxBarContainerItemControl(TdxBarItemLink* Link) : TdxBarSubItemControl(Link) {}
  bool ActsAsSubItem() const;
  std::string GetCaption() const override;
  bool HandlesDblClick() const override;
  // A menu of the generated links (none while customizing).
  TdxBarSubMenuControl* CreateSubMenu() override;
  void Paint(HDC DC, const TRect& R, TdxBarPaintType PaintType) override;
};

// =======================================================================================
// Item groups: items and groups enabled, disabled, shown or hidden together
// =======================================================================================

class TdxBarGroup : public TComponent {
  RTL_DECLARE_CLASS(TdxBarGroup, TComponent)
public:
  explicit TdxBarGroup(TComponent* AOwner);
  ~TdxBarGroup() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool Value);
  TdxBarItemVisible Visible() const { return visible_; }
  void SetVisible(TdxBarItemVisible Value);
  Integer Count() const { return static_cast<Integer>(members_.size()); }
  TComponent* Items(Integer Index) const { return members_[Index]; }
  Integer IndexOfMember(TComponent* Member) const;
  // Items and groups only; a group that would contain itself raises an error.
  void AddMember(TComponent* Member);
  void RemoveMember(TComponent* Member);
  void MoveMember(Integer CurIndex, Integer NewIndex);
  // The position in the manager's group list; writing it moves the group there.
  Integer Index() const;
  void SetIndex(Integer Value);
  TdxBarManager* BarManager() const { return manager_; }
  // Whether Group is among the members, at any depth.
  bool Contains(const TdxBarGroup* Group) const;

  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return manager_ != nullptr; }
  void SetParentComponent(TComponent* Value) override;
  void DefineProperties(TFiler* Filer) override;

protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TdxBarManager;
  bool busy() const { return ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying); }
  TdxBarManager* manager_ = nullptr;
  bool enabled_ = true;
  std::vector<TComponent*> members_;
  std::unique_ptr<TStringList> memberNames_;
  TdxBarItemVisible visible_ = ivAlways;
};

// A link that goes is forgotten by the links that stood for it.
void dxBarForgetSourceLink(TdxBarItemLink* Link);
// Loads the customizing cursors into the screen's cursor list.
namespace dxBarExtItems {
void Register();
}  // namespace dxBarExtItems

// =======================================================================================
// MDI merging: the system menu of the active maximized MDI child on the main menu bar
// =======================================================================================


// A sub-item whose menu is the MDI child window's system menu, built afresh each time it
// opens; its items are temporary.
class TSystemMenuSubItem : public TdxBarSubItem {
  RTL_DECLARE_CLASS(TSystemMenuSubItem, TdxBarSubItem)
public:
  explicit TSystemMenuSubItem(TComponent* AOwner);
  HWND ChildWindow() const { return childWindow_; }
  void SetChildWindow(HWND Value) { childWindow_ = Value; }
  void Popup() override;
  // SubItem's links become Menu's entries: sub-menus as sub-items, commands as buttons
  // that run the command (their Tag) in the child window.
  void BuildFromMenu(TdxBarSubItem* SubItem, HMENU Menu);

private:
  void CommandClick(TObject* Sender);
  HWND childWindow_ = nullptr;
};

// The child window's small icon, system-icon sized.
class TSystemMenuSubItemControl : public TdxBarSubItemControl {
  RTL_DECLARE_CLASS(TSystemMenuSubItemControl, TdxBarSubItemControl)
public:
  explicit TSystemMenuSubItemControl(TdxBarItemLink* Link) : TdxBarSubItemControl(Link) {}
  HWND ChildWindow() const;
  Integer GetWidth() const override { return GetSystemMetrics(SM_CXSMICON); }
  Integer GetHeight() const override { return GetSystemMetrics(SM_CYSMICON); }
  void Paint(HDC DC, const TRect& R, TdxBarPaintType PaintType) override;
  bool CanSelect() const override;
  bool HandlesDblClick() const override { return true; }
  void DblClick() override;
};

// Cursors the customizing uses, in the screen's cursor list.
constexpr TCursor crdxBarDrag = static_cast<TCursor>(1041);
constexpr TCursor crdxBarDragCopy = static_cast<TCursor>(1042);
constexpr TCursor crdxBarDragNoDrop = static_cast<TCursor>(1043);
constexpr TCursor crdxBarEditSizing = static_cast<TCursor>(1044);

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
  bool RestoringContainers() const { return restoringContainers_; }

  // The sub-item view that opened the menu (null for a popup menu at a point).
  TdxBarSubItemControl* OwnerSubItemControl() const { return ownerSubItem_; }
  void SetOwnerSubItemControl(TdxBarSubItemControl* Value) { ownerSubItem_ = Value; }
  // The popup menu whose window this is, null for a sub-item's menu.
  TdxBarPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TdxBarPopupMenu* Value) { popupMenu_ = Value; }
  // The size of the owner item along the side the menu opens on: its width when the menu
  // opens beside it, its height when it opens below it; both 0 for a popup at a point.
  void SetOwnerSize(Integer Width, Integer Height) {
    ownerWidth_ = Width;
    ownerHeight_ = Height;
  }
  // Places the menu with its top-left corner at the screen point (or flipped, see
  // CalcPosition) and shows it without activation; the menu joins the chain.
  void ShowAt(Integer X, Integer Y);
  // Closes the menu (and the menus opened from it) and frees it once its handlers have
  // returned; the links forget it at once.
  void CloseAndFree();
  bool IsClosing() const { return closing_; }

  // Layout results: the window's size asked for by the rows, the sub-menu arrow size, the
  // index of the first link shown and the scroll bands.
  TSize MenuSize() const { return menuSize_; }
  Integer ArrowSize() const { return arrowSize_; }
  Integer TopIndex() const { return topIndex_; }
  bool HasScrollUp() const { return topIndex_ > 0; }
  bool HasScrollDown() const { return scrollDown_; }
  TRect ScrollUpRect() const;
  TRect ScrollDownRect() const;
  // Where the menu was placed and whether it was turned to the other side.
  bool FlippedHorizontally() const { return flippedH_; }
  bool FlippedVertically() const { return flippedV_; }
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
  TdxBarButtonControl* OwnerButtonControl() const { return ownerButton_; }
  void SetOwnerButtonControl(TdxBarButtonControl* Value) { ownerButton_ = Value; }
  // The owner item's screen rectangle, when the menu hangs from it (its shadow and the
  // border's opening take it in); empty for a menu at a point.
  void SetOwnerRect(const TRect& Value) { ownerRect_ = Value; }

  // --- Personalised menus: the most recently used links first, the rest after expanding.
  // Whether the expand button is shown (fewer links shown than can be shown).
  bool HasMark() const;
  TRect ExpandButtonRect() const;
  // 0 normal, 1 hot, 2 expanding (the menu is made again with every link).
  Integer MarkState() const { return markState_; }
  void SetMarkState(Integer Value);
  // Whether the link is one of the rarely used ones of an expanded personalised menu.
  bool IsRarelyUsed(const TdxBarItemLink* Link) const;
  // The lighter background of the rarely used rows (button face plus 20 per channel).
  HBRUSH RarelyUsedBrush() const { return rareBrush_.Handle(); }
  // The expand delays: on the button, and for a menu left open.
  static constexpr UINT ExpandHotDelay = 1000;
  static constexpr UINT ExpandOpenDelay = 4000;
  // Whether every menu of the open chain shows all its links.
  static bool FullMenus();

  // --- Tear-off: a detachable sub-item's menu has a caption it is dragged off by.
  bool IsDetachable() const;
  // The caption in window coordinates.
  TRect DragCaptionRect() const;
  bool DragCaptionHot() const { return dragCaptionHot_; }

  // --- How the menu comes on screen: at once, faded, or grown by the animation worker.
  // Whether the next showing may be animated by the worker (a menu opened from the
  // keyboard is not).
  void SetAnimate(bool Value) { animate_ = Value; }
  // While the worker grows the window; the menu then paints nothing itself.
  bool IsAnimating() const { return animating_; }
  TdxBarMenuAnimations AnimationStyle() const { return animationStyle_; }
  // Stops a running animation of this menu and waits for its worker, serving the messages
  // the worker sends meanwhile; the window then has its full size.
  void StopAnimation();
  // The one running animation's worker thread, null when none runs.
  static HANDLE AnimationThread();
  // The shadow the window casts, null while it casts none.
  TdxBarShadow* Shadow() const { return shadow_.get(); }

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

private:
  friend class TdxBarMenuAnimation;
  // Draws the whole client area into DC (the window's paint and the animation's picture).
  void paintClient(HDC DC);
  void paintBand(HDC DC);
  void setRecentCount();
  bool startsRun(Integer Index) const;
  void selectionChanged();
  void showAnimated();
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
  TdxBarSubItemControl* ownerSubItem_ = nullptr;
  TdxBarPopupMenu* popupMenu_ = nullptr;
  Integer ownerWidth_ = 0, ownerHeight_ = 0;
  Integer arrowSize_ = 0, expandHeight_ = 0, glyphReference_ = 19;
  TSize menuSize_{0, 0};
  Integer topIndex_ = 0;
  bool scrollDown_ = false;
  Integer scrollDirection_ = 0;
  bool flippedH_ = false, flippedV_ = false;
  bool closing_ = false;
  Integer requestedLeft_ = 0, requestedTop_ = 0;
  TRect bandDown_{0, 0, 0, 0};
  // Container items.
  void collapseContainers();
  std::vector<TdxBarItemLink*> containerLinks_;
  bool restoringContainers_ = false;
  TdxBarButtonControl* ownerButton_ = nullptr;
  TRect ownerRect_{0, 0, 0, 0};
  TPoint asked_{0, 0};
  HBRUSH rowBrush_ = nullptr;
  // Personalised menus.
  Integer recentLinks_ = -1;
  Integer markState_ = 0;
  UINT_PTR expandTimer_ = 0;
  GdiBrush rareBrush_;
  // Tear-off.
  bool dragCaptionHot_ = false;
  // Animation and shadow.
  bool animate_ = true;
  std::atomic<bool> animating_{false};
  TdxBarMenuAnimations animationStyle_ = TdxBarMenuAnimations::maNone;
  std::unique_ptr<TdxBarShadow> shadow_;
};

// A context or drop-down menu made of item links of a bar manager. Popup opens it at a
// screen point and returns once it has closed, the chosen item having been clicked. Through
// the popup-menu interface it serves as the PopupMenu of the component set's controls.
class TdxBarPopupMenu : public TComponent, public IcxPopupMenu {
  RTL_DECLARE_CLASS(TdxBarPopupMenu, TComponent)
public:
  explicit TdxBarPopupMenu(TComponent* AOwner);
  ~TdxBarPopupMenu() override;
  HRESULT STDMETHODCALLTYPE QueryInterface(const ::IID& riid, void** obj) override {
    return TComponent::QueryInterface(riid, obj);
  }
  ULONG STDMETHODCALLTYPE _AddRef() override { return TComponent::_AddRef(); }
  ULONG STDMETHODCALLTYPE _Release() override { return TComponent::_Release(); }

  TdxBarManager* BarManager() const { return barManager_; }
  void SetBarManager(TdxBarManager* Value);
  // The menu's own font: a copy of the manager's; changing it sets UseOwnFont, and with
  // UseOwnFont the menu draws with it instead of the manager's.
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* Value) { font_->Assign(Value); }
  bool UseOwnFont() const { return useOwnFont_; }
  void SetUseOwnFont(bool Value);
  bool IsFontStored() const { return useOwnFont_; }
  // The font handle the menu draws with while UseOwnFont, else null.
  HFONT OwnFontHandle() const { return useOwnFont_ ? ownFontHandle_.Handle() : nullptr; }
  // Tiled under the menu's rows instead of the manager's sub-menu background.
  TBitmap* BackgroundBitmap() const { return backgroundBitmap_.get(); }
  void SetBackgroundBitmap(TBitmap* Value) { backgroundBitmap_->Assign(Value); }
  TdxBarItemLinks* ItemLinks() const { return itemLinks_.get(); }
  void SetItemLinks(TdxBarItemLinks* Value) { itemLinks_->Assign(Value); }
  const TNotifyEvent& OnPopup() const { return onPopup_; }
  void SetOnPopup(const TNotifyEvent& Value) { onPopup_ = Value; }
  const TNotifyEvent& OnCloseUp() const { return onCloseUp_; }
  void SetOnCloseUp(const TNotifyEvent& Value) { onCloseUp_ = Value; }

  // The band along the menu's left edge, painted by OnPaintBar; negative widths become 0.
  Integer BarSize() const { return barSize_; }
  void SetBarSize(Integer Value) { barSize_ = Value < 0 ? 0 : Value; }
  const TdxBarPaintSubMenuBarEvent& OnPaintBar() const { return onPaintBar_; }
  void SetOnPaintBar(const TdxBarPaintSubMenuBarEvent& Value) { onPaintBar_ = Value; }
  virtual void DoPaintBar(TCanvas* Canvas, const TRect& R);
  bool UseRecentItems() const { return useRecentItems_; }
  void SetUseRecentItems(bool Value);

  // Opens the menu at (X, Y) and runs a modal loop until it closes; nothing when it is
  // already open. A drop-down menu of a button returns at once.
  void Popup(Integer X, Integer Y) override;
  // Popup avoiding ExclusionRect (screen coordinates; empty for none), animated or not,
  // aligned with an owner item Width wide (opening beside it) or Height high (below it).
  void PopupEx(Integer X, Integer Y, const TRect& ExclusionRect, bool Animate, Integer Width, Integer Height);
  // Drop-down mode: shown by a button's arrow, without a modal loop.
  void SetDropDownOwner(TCustomdxBarControl* OwnerBar) { dropDownOwner_ = OwnerBar; }
  // The menu window while the menu is open, else null.
  TdxBarSubMenuControl* MenuWindow() const;
  bool PoppedUp() const { return poppedUp_; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TdxBarSubMenuControl;
  void menuClosed();
  // Cleared when the menu is freed, so that a modal loop whose handlers freed it ends
  // without touching it again.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  TdxBarManager* barManager_ = nullptr;
  std::unique_ptr<TdxBarItemLinks> itemLinks_;
  std::unique_ptr<TFont> font_;
  GdiFont ownFontHandle_;
  bool useOwnFont_ = false, fontGuard_ = false;
  std::unique_ptr<TBitmap> backgroundBitmap_;
  void fontChanged(TObject* Sender);
  bool poppedUp_ = false;
  TNotifyEvent onPopup_, onCloseUp_;
  Integer barSize_ = 0;
  bool useRecentItems_ = false;
  TdxBarPaintSubMenuBarEvent onPaintBar_;
  TCustomdxBarControl* dropDownOwner_ = nullptr;
  TRect exclusionRect_{0, 0, 0, 0};
  bool animate_ = true;
  Integer ownerWidth_ = 0, ownerHeight_ = 0;
};

using TdxBarPopupMenuLinkActionEvent =
    TEvent<void(TObject* Sender, Integer& X, Integer& Y, bool ClickedByMouse, bool& AllowPopup)>;

// Binds a windowed control of the manager's form (and, with ProcessChildren, its children)
// to a bar popup menu: a right click or the context-menu key over it opens the menu, and
// the menu's shortcuts work while the control has the focus.
class TdxBarPopupMenuLink : public TCollectionItem {
  RTL_DECLARE_CLASS(TdxBarPopupMenuLink, TCollectionItem)
public:
  explicit TdxBarPopupMenuLink(TCollection* Collection);
  void Assign(TPersistent* Source) override;
  TWinControl* Control() const { return control_; }
  // A control of another form than the manager's is refused (the link keeps none).
  void SetControl(TWinControl* Value);
  TdxBarPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TdxBarPopupMenu* Value);
  bool ProcessChildren() const { return processChildren_; }
  void SetProcessChildren(bool Value) { processChildren_ = Value; }
  const TdxBarPopupMenuLinkActionEvent& OnAction() const { return onAction_; }
  void SetOnAction(const TdxBarPopupMenuLinkActionEvent& Value) { onAction_ = Value; }
  bool ExecuteShortCut(TShortCut ShortCut);
  // Shows the menu for Window at the screen point, or for the keyboard at (-1, -1); whether
  // the request was taken (the menu shown or the control's own handling done).
  bool ShowFor(HWND Window, TPoint P);

private:
  friend class TdxBarPopupMenuLinks;
  TdxBarManager* manager() const;
  TWinControl* control_ = nullptr;
  TdxBarPopupMenu* popupMenu_ = nullptr;
  bool processChildren_ = true;
  TdxBarPopupMenuLinkActionEvent onAction_;
};

class TdxBarPopupMenuLinks : public TOwnedCollection {
  RTL_DECLARE_CLASS(TdxBarPopupMenuLinks, TOwnedCollection)
public:
  explicit TdxBarPopupMenuLinks(TdxBarManager* Manager);
  TdxBarPopupMenuLink* Add() { return static_cast<TdxBarPopupMenuLink*>(TCollection::Add()); }
  TdxBarPopupMenuLink* Items(Integer Index) const { return static_cast<TdxBarPopupMenuLink*>(TCollection::Items(Index)); }
  TdxBarManager* BarManager() const { return manager_; }
  // The links of Control itself first, in order; then those with ProcessChildren of each
  // of its parents, going up. The first that takes the request ends the search.
  bool ExecuteShortCut(TWinControl* Control, TShortCut ShortCut);
  bool ShowPopup(TWinControl* Control, HWND Window, TPoint P);
  // Whether a link with a menu (or an OnAction) answers for Control.
  bool Answers(TWinControl* Control);
  // A control or popup menu going away leaves every link.
  void ComponentRemoved(TComponent* AComponent);

private:
  template <class Try> bool search(TWinControl* Control, Try&& Attempt);
  TdxBarManager* manager_;
};

// A right click on Window at the screen point P, or the context-menu key for it (P is
// (-1, -1)): when a popup-menu link answers for Window's nearest class-library control (the
// links of the manager of that control's form), the request is taken (true) and served
// from the message loop, where the link shows its menu; a link that refuses it hands the
// window its WM_CONTEXTMENU after all.
bool dxBarRequestPopupMenu(HWND Window, TPoint P);
bool dxBarExecutePopupMenuLinkShortCut(TShortCut ShortCut);

// The soft shadow right of and below a bar window: up to five small top-level strips
// around it, with per-pixel alpha where the screen has more than 256 colours. A menu that
// hangs from its item casts it with the item, so that none falls on the item.
class TdxBarShadowPart;
class TdxBarShadow : public TObject {
public:
  explicit TdxBarShadow(TCustomdxBarControl* Owner);
  ~TdxBarShadow() override;
  // Owner item rectangle (empty when none) and window rectangle, both on screen.
  void SetBounds(const TRect& OwnerRect, const TRect& WindowRect);
  void Refresh();
  bool Visible() const { return visible_; }
  void SetVisible(bool Value);
  // 4 pixels with per-pixel alpha, else 2 of plain button shadow.
  Integer Size() const { return transparent_ ? 4 : 2; }
  bool Transparent() const { return transparent_; }
  TCustomdxBarControl* Owner() const { return owner_; }
  Integer PartCount() const;
  TdxBarShadowPart* Parts(Integer Index) const { return parts_[Index].get(); }

private:
  void addPart(const TRect& R, Byte Corners, Byte Kind);
  TCustomdxBarControl* owner_;
  bool visible_ = false;
  bool transparent_ = false;
  bool horizontal_ = true;
  TRect first_{0, 0, 0, 0}, second_{0, 0, 0, 0};
  std::unique_ptr<TdxBarShadowPart> parts_[5];
};

// One strip of a shadow: a popup the mouse passes through.
class TdxBarShadowPart : public TCustomControl {
  RTL_DECLARE_CLASS(TdxBarShadowPart, TCustomControl)
public:
  // Corners: 1 fades the left end, 2 the right end, 4 the top end; Kind 0 a strip below an
  // edge, 1 a strip right of one.
  TdxBarShadowPart(TdxBarShadow* Shadow, Byte Corners, Byte Kind);
  void SetPartBounds(const TRect& R);
  bool IsValid() const;
  // The strip's alpha picture, one byte per pixel, rows top down.
  std::vector<Byte> AlphaImage() const;
  void ShowPart();
  void HidePart();
  Byte Corners() const { return corners_; }
  Byte Kind() const { return kind_; }

protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void WMNCHitTest(TMessage& Message) { Message.Result = HTTRANSPARENT; }

private:
  TdxBarShadow* shadow_;
  Byte corners_, kind_;
};

// The one hint window of the bar managers: it measures, places and draws the text; the
// managers decide when it shows.
class TdxBarHintWindow : public TCustomControl {
  RTL_DECLARE_CLASS(TdxBarHintWindow, TCustomControl)
public:
  explicit TdxBarHintWindow(TComponent* AOwner);
  // Shows Text at the screen point, below it or, near the bottom, 20 pixels above it.
  void ShowHintAt(const TPoint& P, const std::string& Text, TdxBarManager* Manager);
  bool IsShowing() { return HandleAllocated() && IsWindowVisible(Handle()); }

protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  // The mouse passes through the hint.
  void WMNCHitTest(TMessage& Message) { Message.Result = HTTRANSPARENT; }

private:
  GdiFont font_;
};

// The shared hint window while a manager exists, else null.
TdxBarHintWindow* dxBarHintWindow();

// Unit-wide keyboard and mouse routing (the thread's hooks).
namespace dxBarHooks {
// Removes Manager from the hooked managers; the last one takes the hooks away.
void Release(TdxBarManager* Manager);
// Whether the hooks are set.
bool Installed();
}  // namespace dxBarHooks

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

// Removes accelerator markers: a single "&" goes, "&&" leaves one "&".
std::string RemoveAmpersands(const std::string& S);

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
  TCustomdxBarContainerItem* Container() const { return container_; }

protected:
  void WMShowWindow(TMessage& Message);

private:
  void removeLinks();
  TCustomdxBarContainerItem* container_;
  bool linksRemoved_ = false;
};

// =======================================================================================
// Bar popups and quick customization
// =======================================================================================

// Items made on the fly for the popups and the MDI system menu. Before a popup builds new
// ones, those no link uses any more are freed; an item its owner frees first is forgotten.
void dxBarAddTemporaryItem(TdxBarItem* Item);
void dxBarFreeUnusedTemporaryItems();

// The popup of a right click on a toolbar or an empty dock site: every bar that may be
// shown or hidden, checked while shown, then "&Customize...". It owns its links.
class TdxBarToolbarsPopup : public TdxBarSubMenuControl {
  RTL_DECLARE_CLASS(TdxBarToolbarsPopup, TdxBarSubMenuControl)
public:
  explicit TdxBarToolbarsPopup(TdxBarManager* Manager);
  ~TdxBarToolbarsPopup() override;
  bool IsCustomizing() const override { return false; }

private:
  std::unique_ptr<TdxBarItemLinks> ownLinks_;
};
// Builds the toolbars popup of Manager and opens it at the screen point; nothing opens
// when it would be empty.
void ShowToolbarsPopup(TWinControl* Window, TdxBarManager* Manager, const TPoint& ScreenPoint);

// The check rows of "&Add or Remove Buttons": one shared item whose every link stands for
// one link of the toolbar (its target); a row is checked while its target is visible and
// a click shows or hides the target.
class TdxBarQuickCustItem : public TdxBarButton {
  RTL_DECLARE_CLASS(TdxBarQuickCustItem, TdxBarButton)
public:
  explicit TdxBarQuickCustItem(TComponent* AOwner);
  TdxBarItemLink* TargetOf(const TdxBarItemLink* Link) const;
  void SetTarget(TdxBarItemLink* Link, TdxBarItemLink* Target);
  void ClearTargets() { targets_.clear(); }

private:
  std::vector<std::pair<const TdxBarItemLink*, TdxBarItemLink*>> targets_;
};

class TdxBarQuickCustItemControl : public TdxBarButtonControl {
  RTL_DECLARE_CLASS(TdxBarQuickCustItemControl, TdxBarButtonControl)
public:
  explicit TdxBarQuickCustItemControl(TdxBarItemLink* Link) : TdxBarButtonControl(Link) {}
  TdxBarItemLink* TargetLink() const;
  std::string GetCaption() const override;
  TBitmap* GetGlyph() const override;
  Integer GetImageIndex() const override;
  std::string GetHint() const override;
  TShortCut GetShortCut() const override;
  bool DownState() const override;
  void ControlClick(bool ByMouse) override;
  bool ClosesMenusOnClick() const override { return false; }
};

// An extra command of the "&Add or Remove Buttons" menu ("&Reset Toolbar", "&Customize..."),
// drawn with an empty check column.
class TdxBarQuickCustExtButton : public TdxBarButton {
  RTL_DECLARE_CLASS(TdxBarQuickCustExtButton, TdxBarButton)
public:
  explicit TdxBarQuickCustExtButton(TComponent* AOwner);
};

class TdxBarQuickCustExtButtonControl : public TdxBarButtonControl {
  RTL_DECLARE_CLASS(TdxBarQuickCustExtButtonControl, TdxBarButtonControl)
public:
  explicit TdxBarQuickCustExtButtonControl(TdxBarItemLink* Link) : TdxBarButtonControl(Link) {}
  bool DownState() const override { return false; }
};

// The popup of a right click on a link while the bars are customized at run time: reset,
// delete, the link's name, its paint style and its group separator. One at a time.
class TdxBarCustomizingPopup : public TdxBarSubMenuControl {
  RTL_DECLARE_CLASS(TdxBarCustomizingPopup, TdxBarSubMenuControl)
public:
  TdxBarCustomizingPopup(TdxBarManager* Manager, TdxBarItemLink* Link);
  ~TdxBarCustomizingPopup() override;
  bool IsCustomizing() const override { return false; }
  // The open popup, null when none; the link it was opened for.
  static TdxBarCustomizingPopup* Current();
  static TdxBarItemLink* ClickedLink();

private:
  std::unique_ptr<TdxBarItemLinks> ownLinks_;
};
// Builds the customizing popup for Link and opens it at the screen point.
void ShowCustomizingPopup(TdxBarManager* Manager, TdxBarItemLink* Link, const TPoint& ScreenPoint);

class TdxBarQuickControl;

// "&Add or Remove Buttons": its menu is built anew each time it opens.
class TdxBarQuickSubItem : public TdxBarSubItem {
  RTL_DECLARE_CLASS(TdxBarQuickSubItem, TdxBarSubItem)
public:
  explicit TdxBarQuickSubItem(TComponent* AOwner) : TdxBarSubItem(AOwner) {}
  void Popup() override;
  TdxBarQuickControl* QuickControl() const { return quickControl_; }
  void SetQuickControl(TdxBarQuickControl* Value) { quickControl_ = Value; }

private:
  TdxBarQuickControl* quickControl_ = nullptr;
};

// The quick-customization window that drops down from a toolbar's mark: the links that
// did not fit on the toolbar, then "&Add or Remove Buttons". Only one is open at a time.
class TdxBarQuickControl : public TdxBarSubMenuControl {
  RTL_DECLARE_CLASS(TdxBarQuickControl, TdxBarSubMenuControl)
public:
  TdxBarQuickControl(TdxBarManager* Manager, TdxBarControl* OwnerToolbar);
  ~TdxBarQuickControl() override;
  TdxBarControl* OwnerToolbar() const { return ownerToolbar_; }
  TdxBarQuickSubItem* AddRemoveItem() const { return addRemove_; }
  TdxBarQuickCustItem* CheckItem() const { return checkItem_; }
  // Places the window at the toolbar's mark (screen rectangle) and shows it.
  void Place(const TRect& MarkScreenRect);
  // Fills the "&Add or Remove Buttons" menu's links.
  void FillAddRemoveLinks(TdxBarItemLinks* Links);
  // The one open quick window, null when none.
  static TdxBarQuickControl* Current();

private:
  TdxBarControl* ownerToolbar_;
  std::unique_ptr<TdxBarItemLinks> ownLinks_;
  // Owned: freed with the window (the owner form only holds them as their component owner).
  TdxBarQuickCustItem* checkItem_ = nullptr;
  TdxBarQuickSubItem* addRemove_ = nullptr;
};

namespace dxBarUnit {
void Initialize();
void Finalize();
}  // namespace dxBarUnit

// =======================================================================================
// Customizing form (dxBarCustForm.h has the form and its dialogs)
// =======================================================================================

// Opens the customizing form for Manager (nothing when one is open already: there is at
// most one), disabling every bar manager's owner form while it is open; or closes it and
// enables those forms again.
void ShowCustomizingForm(TdxBarManager* Manager, bool Show);
// What the rest of the bar manager tells the open customizing form; each does nothing while
// no form is open.
void RefreshCustomizingStyle();
void RefreshCustomizingHelpButton();
void RemoveCustomizingBar(TdxBar* Bar);
void RefreshCustomizingBar(TdxBar* Bar);
void RefreshCustomizingCommands();
void SelectCustomizingItem(TdxBarItem* Item, bool Force);
// After an item left its manager: the commands list holds no row of it any more.
void CustomizingItemDestroyed();
void RefreshCustomizingOptions();
void RefreshCustomizingCategory(TdxBarItem* Item);
// A manager that goes closes its open customizing form first (the form then enables the
// windows it disabled).
void CustomizingManagerDestroyed(TdxBarManager* Manager);
// The owner form of Manager was shown or hidden: its open customizing form follows.
void CustomizingFormFollowOwner(TdxBarManager* Manager, bool Show);
