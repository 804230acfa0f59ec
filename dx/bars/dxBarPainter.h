#pragma once
// The painter interface of the bar unit (what a menu window and a menu row tell it), the
// choice of a look's painter and the drawing routines the painters and windows share.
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
  // The base: embossed captions that move while down; a menu row's arrow is highlighted
  // while the row is selected.
  virtual SubItemLook GetSubItemLook(TdxBarPaintType Kind, bool Down, bool Selected) const {
    SubItemLook look;
    look.ArrowHighlighted = Kind == ptMenu && Selected;
    return look;
  }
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
  // The background of a bar shown as a status bar in Paint; Origin is the bar's client
  // rectangle, which the look's picture (if any) is aligned to.
  virtual void DrawStatusBackground(const TdxBarControl* Bar, HDC DC, TColor Color, HBRUSH Brush,
                                    const TRect& Origin, const TRect& Paint) const;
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
