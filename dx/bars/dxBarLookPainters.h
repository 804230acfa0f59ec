/*
 * Gives a toolbar and menu library one painter for each look, all answering the same questions
 * about sizes, brushes and colours and drawing the same parts in their own style. Layout takes its
 * numbers from the metric methods, and the drawing methods then get a device context and
 * rectangles, so the size a look reports and the pixels it draws have to agree. Two pairs share
 * behaviour by inheritance: Enhanced builds on Standard and Office11 on Flat, while XP starts from
 * the common base. A change in Standard or Flat therefore also reaches the derived look, unless
 * that look overrides the method. No class here adds a data member and the methods are const, so
 * the state of the bar or item being drawn comes in through the arguments.
 */
#pragma once
// The painters of the looks: Standard, Enhanced, Flat, Office11 and the themed look.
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
#include "dx/bars/dxBarPainter.h"

// Some drawing methods take TRect& and others const TRect&. Where the reference is not const, the
// caller's rectangle may come back changed, so pass a copy if the full rectangle is still needed
// after the call.
class TdxBarItemControlStandardPainter : public TdxBarItemControlPainter {
public:
  // A string literal, alive for the whole run of the program: callers may keep the pointer and
  // must not free it. Compare names by their text, since equal literals need not share an address.
  const char* Name() const override { return "Standard"; }
  // GetDragMarkSize reads this through a virtual call, so moving the grip also widens the space
  // kept for it. With a GetDragMarkWidth of 3 the size comes to 2 + 2 * 3 + 1 = 9.
  Integer GetDragMarkOffset() const override { return 2; }
  // Two grip bars after the offset, and one pixel.
  Integer GetDragMarkSize() const override { return GetDragMarkOffset() + 2 * GetDragMarkWidth() + 1; }
  Integer GetMenuSeparatorIndent() const override { return 2; }
  Integer GetMenuLeftMargin() const override { return 2; }
  Integer GetPressedGlyphOffset() const override { return 1; }
  // The argument has no effect: the glyph of a down button shifts by 1 whether or not the button
  // is pressed as well. XP does make that distinction.
  Integer GetDownGlyphOffset(bool) const override { return 1; }
  Integer GetLoweredExtra() const override { return 1; }
  bool KeepsFaceOnHighlight() const override { return true; }
  // DropDown, Pressed, Down, Hot and NoGlyph are five bools in a row, so swapped arguments compile
  // silently. The flags keep the order of DrawButtonFrame, but Kind stands before them here and
  // after them there.
  HBRUSH GetGlyphBrush(const TdxBarItemControl* Control, TdxBarPaintType Kind, bool DropDown, bool Pressed,
                       bool Down, bool Hot, bool NoGlyph) const override;
  void DrawEtchedLine(HDC DC, const TRect& R) const override;
  void DrawButtonFrame(const TdxBarItemControl* Control, HDC DC, bool DropDown, bool Pressed, bool Down, bool Hot,
                       bool NoGlyph, TdxBarPaintType Kind, const TRect& R, bool Fits, HBRUSH Brush) const override;
  void DrawLoweredBorder(const TdxBarItemControl* Control, HDC DC, TRect& R) const override;
  void DrawDropDownPart(const TdxBarItemControl* Control, HDC DC, TdxBarPaintType PaintType, bool DropDownEnabled,
                        bool DroppedDown, bool PressedLook, bool Selected, HBRUSH Brush,
                        const TRect& R) const override;
  // Down comes before Pressed, the reverse of the order in DrawButtonFrame, and both are bool. The
  // result can only come back through R, so start from a fresh rectangle at each paint rather than
  // from one that was already shifted.
  void OffsetPressedButtonGlyph(bool Down, bool Pressed, TRect& R) const override;
  void DrawDragMark(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const override;
  TRect GetMarkRect(const TdxBarControl* Bar) const override;
  void DrawMarkFace(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const override;
  void DrawMarkChevron(const TdxBarControl* Bar, HDC DC, Integer Position) const override;
  // This answer and UsesSystemCloseHit belong together: if the frame were no longer the system's,
  // the system's hit test for the close button would no longer match what is on screen. Enhanced
  // inherits both.
  bool UsesSystemFrame() const override { return true; }
  bool UsesSystemCloseHit() const override { return true; }
  Integer GetFloatingExtraBorder() const override { return 4; }
  // Together with GetCaptionExtraBottom this asks for 2 + 1 = 3 more pixels of caption height,
  // with the larger share above the text.
  Integer GetCaptionExtraTop() const override { return 2; }
  Integer GetCaptionExtraBottom() const override { return 1; }
  void DrawFloatingBorder(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const override;
  void DrawCloseButton(const TdxBarControl* Bar, HDC DC, const TRect& R) const override;
  // Edit and combo views.
  Integer GetListBorderWidth() const override { return 2; }
  // The border has to stay within the 2 pixels that GetListBorderWidth reports, otherwise it would
  // run into the list's items.
  void DrawListBorder(const TdxBarDropDownListBox* List, HDC DC, const TRect& R) const override;
  TRect DrawComboButton(const TdxBarItemControl* Control, HDC DC, TdxBarPaintType PaintType, bool Selected,
                        const TRect& R) const override;
  // Works on the native edit window, so that window must exist first. Margins belong to the window
  // and not to the control, which means a recreated window needs the call again.
  void SetEditMargins(const TdxBarItemControl* Control, HWND EditWindow) const override;
  void DrawMenuItemHeader(const TdxBarItemControl* Control, HDC DC, bool Down, bool WithGlyph, bool Selected,
                          TRect& R) const override;
  // The rarely-used rows lie in a sunken band.
  void DrawMenuRowExtras(const BarMenuView& Menu, const BarMenuRow& Row, bool NoSideBand, const TRect& R,
                         HDC DC) const override;
  bool HasThickMenuSeparator() const override { return true; }

  // The order is Scale, Y, X, all of type Integer, so a call written in the usual X, Y order
  // compiles and puts the mark in the wrong place. For column 10 and row 4 the last two arguments
  // are 4, 10.
  void DrawCheckMark(const TdxBarItemControl* Control, HDC DC, Integer Scale, Integer Y, Integer X) const override;
  // The flags run Pressed, Hot, Down, while DrawButtonFrame takes Pressed, Down, Hot. Don't
  // forward them by position from one to the other.
  void DrawSpinButtonFrame(const TdxBarItemControl* Control, HDC DC, bool Pressed, bool Hot, bool Down,
                           TRect& R) const override;
  void DrawMDIButton(const TdxBarControl* Bar, Integer Button, const TRect& R, HDC DC, bool Pressed, bool Hot,
                     bool Enabled) const override;

protected:
  // One grip bar: a raised edge, its corner pixel lit, its inside in the face colour.
  void drawGripBar(HDC DC, const TRect& R, bool Vertical) const;
};

// Takes over Standard's button, edit and menu drawing and replaces the grip and the mark. The
// protected drawGripBar is within reach here, so both looks can share one kind of bar; this look
// has one in its grip where Standard has two.
class TdxBarItemControlEnhancedPainter : public TdxBarItemControlStandardPainter {
public:
  const char* Name() const override { return "Enhanced"; }
  // With a GetDragMarkWidth of 3, GetDragMarkSize gives 1 + 3 + 2 = 6, against 9 in Standard: one
  // bar fewer and a smaller offset, with one pixel more at the end.
  Integer GetDragMarkOffset() const override { return 1; }
  // One grip bar after the offset, and two.
  Integer GetDragMarkSize() const override { return GetDragMarkOffset() + GetDragMarkWidth() + 2; }
  // Replaces Standard's 2. GetMenuLeftMargin is not overridden, so that one stays at 2 in this
  // look.
  Integer GetMenuSeparatorIndent() const override { return 12; }
  // Standard leaves this question to the base class. The mark methods below go with the yes given
  // here: Enhanced replaces Standard's rectangle, face and chevron, and adds DrawMarkGlyphs.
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
  // A fixed number that does not follow GetDragMarkWidth, unlike the sums in Standard and
  // Enhanced. After the offset of 1 there are 6 - 1 = 5 pixels left for the grip; if the offset
  // changes, this has to change with it to keep that room.
  Integer GetDragMarkSize() const override { return 6; }
  Integer GetMenuSeparatorIndent() const override { return 8; }
  Integer GetSeparatorSize() const override { return 5; }
  // (5 - 1) / 2 = 2 centres a one-pixel line, with 2 pixels on either side. An even size cannot be
  // centred: 6 would give 5 / 2 = 2 in integer division, so 2 pixels before the line and 3 after
  // it. GetSeparatorSize is virtual, so a derived look that changes the size moves the line too.
  Integer GetSeparatorIndent(const TCustomdxBarControl*, bool) const override { return (GetSeparatorSize() - 1) / 2; }
  Integer GetLoweredExtra() const override { return 1; }
  // The base class is named explicitly because a plain call would be dispatched back to this
  // override and recurse without end. Office11 inherits the result: a base width of 11 becomes 10
  // in both looks.
  Integer GetButtonArrowWidth(const TdxBarManager* Manager) const override {
    return TdxBarItemControlPainter::GetButtonArrowWidth(Manager) - 1;
  }
  Integer GetSubItemArrowSize(const TdxBarItemControl* Control) const override;
  Integer GetSubItemHeight(const TdxBarItemControl* Control) const override;
  Integer GetSubItemWidth(const TdxBarItemControl* Control) const override;
  SubItemLook GetSubItemLook(TdxBarPaintType Kind, bool Down, bool Selected) const override;
  bool HasSplitDropDown() const override { return true; }
  // Office11 inherits this yes, so code that branches on it treats both looks alike. Where the two
  // must differ, a separate question is needed, as with HasOwnRarelyUsedLook.
  bool IsFlatPainting() const override { return true; }
  bool AllowsShadow(const TCustomdxBarControl* Bar) const override;
  bool SupportsMark() const override { return true; }
  bool HotTracksCloseButton() const override { return true; }
  // While a popup is open, its owner is drawn joined to it, with the frame left open where the two
  // touch (DrawOwnerJoint). Once the popup closes that picture is stale, and without a redraw the
  // gap in the frame would stay on screen.
  bool RedrawsAfterPopup() const override { return true; }
  HBRUSH GetBarBrush(const TCustomdxBarControl* Bar) const override;
  HBRUSH GetToolbarBrush(const TCustomdxBarControl* Bar) const override;
  HBRUSH GetDownBrush(const TCustomdxBarControl* Bar) const override;
  HBRUSH GetDownSelectedBrush(const TCustomdxBarControl* Bar) const override;
  HBRUSH GetSelectedBrush(const TCustomdxBarControl* Bar) const override;
  // GetSysColorBrush hands out a brush that Windows owns and keeps in step with the colour
  // settings. Callers must not pass it to DeleteObject, and there is no need to cache it.
  HBRUSH GetMenuBrush() const override { return GetSysColorBrush(COLOR_WINDOW); }
  HBRUSH GetOwnerBrush(const TCustomdxBarControl* Bar) const override;
  // A hook for the colour alone: Office11 overrides this brush but not DrawMenuSeparator, so one
  // drawing routine serves both looks. The default is again a system brush that must not be
  // deleted.
  virtual HBRUSH GetMenuSeparatorBrush() const { return GetSysColorBrush(COLOR_BTNSHADOW); }
  // Neither argument is used: the caption has the inactive caption colour even when Active is
  // true. Office11 overrides this method.
  COLORREF GetCaptionColor(const TdxBarControl* Bar, bool Active) const override {
    return GetSysColor(COLOR_INACTIVECAPTION);
  }
  COLORREF GetCaptionButtonColor(const TdxBarControl* Bar, Integer State) const override;
  Integer GetMarkArrowColorIndex(const TdxBarControl* Bar) const override;
  // TextColor and Brush are both results and form a pair, since a text colour picked for one
  // background may be unreadable on another. An override has to set both on each of its paths.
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
  // Flat and XP each override this together with GetMenuSize. The room a look's border takes has
  // to be counted the same way in both, or the rows no longer fit the menu window. Width is a
  // pointer, so its type allows null, while BottomLimit and R refer to variables of the caller.
  void GetMenuClientRect(const BarMenuView& Menu, Integer* Width, Integer& BottomLimit, TRect& R) const override;
  void GetMenuSize(const BarMenuView& Menu, TSize& Size, Integer Extra) const override;
  // A DetachBandSize of 10 gives a caption 11 high. With the inset below taken off top and bottom,
  // 11 - 2 - 2 = 7 pixels remain for the inner part.
  Integer GetDetachCaptionHeight(const BarMenuView& Menu) const override { return Menu.DetachBandSize + 1; }
  // Four margins carried in a TRect, not a position. Read as coordinates, 2, 2, 2, 2 would be an
  // empty rectangle, so it must not be drawn or tested as one.
  TRect GetDetachCaptionInset() const override { return Rect(2, 2, 2, 2); }
  void DrawMenuBorder(const BarMenuView& Menu, HDC DC, const TRect& R) const override;
  void DrawMenuFrame(const BarMenuView& Menu, HDC DC, HBRUSH Brush, const TRect& R) const override;
  void DrawDetachCaption(const BarMenuView& Menu, HDC DC, const TRect& R) const override;
  TRect DrawMenuSeparator(const BarMenuView& Menu, const BarMenuRow& Row, bool NoSideBand, const TRect& R,
                          HDC DC) const override;
  Integer GetExpandChevronSize(Integer Height) const override;
  Integer GetMenuBottomMargin() const override { return 1; }
  // Four sizes of the same type come back by reference, so mixed-up variables go unnoticed by the
  // compiler. Text measured through a device context depends on the font selected into it, so the
  // menu's font has to be in DC before the call.
  void GetMenuRowMetrics(HDC DC, Integer& TextSize, Integer& ArrowSize, Integer& ExpandBandHeight,
                         Integer& GlyphReferenceSize) const override;
  void DrawMenu(const BarMenuView& Menu, HDC DC) const override;
  // GripRect and CloseRect are non-const references and may come back changed. Corner is a Byte
  // and Pressed a bool, types that convert to each other silently, so keep an eye on the order of
  // the last two arguments.
  void DrawDropDownFrame(HWND Window, bool HasBand, bool Hot, TRect& GripRect, TRect& CloseRect, Byte Corner,
                         bool Pressed) const override;
  // Edits, combos, their lists, menu rows, check marks and the other item parts.
  Integer GetEditExtraHeight() const override { return 7; }
  // A caption text 40 pixels wide takes 40 + 11 = 51. XP holds the same sum in a copy of its own,
  // so a change here does not reach it, and Office11 replaces the method.
  Integer GetEditCaptionWidth(const TdxBarItemControl* Control, Integer TextWidth) const override {
    return TextWidth + 11;
  }
  // A multiline edit wraps its text at the right edge by default. ES_AUTOHSCROLL turns that off
  // and lets the text scroll sideways, so dropping the flag would make long text break into a
  // second row.
  DWORD GetEditStyle() const override { return ES_AUTOHSCROLL | ES_MULTILINE; }
  // Moves the top edge and leaves the bottom where it is: a rectangle from 4 to 20 becomes 6 to
  // 20, so 14 of the 16 pixels remain. The change is made in place, and a second call would take 2
  // more.
  void AdjustEditTextRect(TRect& R) const override { R.top += 2; }
  // Office11 keeps this 2 while replacing DrawListBorder, so both versions of the border have to
  // suit the one width.
  Integer GetListBorderWidth() const override { return 2; }
  // The same value as GetSeparatorSize has for bars, but not tied to it: changing one leaves the
  // other at 5.
  Integer GetMenuSeparatorHeight() const override { return 5; }
  Integer GetMenuEdgeSize() const override { return 2; }
  Integer GetMenuTextIndent(const TdxBarItemControl* Control) const override;
  // Adds to the measured height in place, so call it once for each measurement: 20 becomes 22, and
  // a second call would make it 24.
  void AdjustMenuItemHeight(Integer& Size) const override { Size += 2; }
  // A measured width of 100 becomes 109. Control is not consulted, so the padding is the same for
  // each kind of item, and Office11 inherits it.
  void AdjustMenuItemWidth(const TdxBarItemControl* Control, Integer& Width) const override { Width += 9; }
  // Color and Brush are results although they stand in front of the inputs Pressed, Selected and
  // Enabled. GetItemTextColorAndBrush has its results at the end instead.
  void GetComboButtonColors(const TdxBarItemControl* Control, TdxBarPaintType PaintType, COLORREF& Color,
                            HBRUSH& Brush, bool Pressed, bool Selected, bool Enabled) const override;
  // This method and DrawEditCaption take R by non-const reference, while DrawEditContent takes it
  // as const. The first two can narrow the rectangle and the content gets what is left, so the
  // calls have to run in the order frame, caption, content.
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
  // The rectangle worked out here is what DrawQuickCheckFrame expects as CheckRect, so this call
  // comes first, and both need the same Ticked value. NextLeft is a second result, returned by
  // reference.
  void GetQuickCheckRect(const TdxBarItemControl* Control, HDC DC, bool Ticked, Integer& NextLeft,
                         TRect& R) const override;
  void DrawQuickCheckFrame(const TdxBarItemControl* Control, HDC DC, bool Ticked, const TRect& CheckRect,
                           const TRect& RowRect) const override;
  // Whether rarely-used rows have a look of their own (their separators then keep the
  // menu's brush).
  virtual bool HasOwnRarelyUsedLook() const { return false; }
};

// Where this look says nothing, Flat's numbers stay in force, for example the separator size of 5
// with its indent of 2, the menu margins and the edit style. Much of the drawing is replaced, so
// after changing a number in Flat, check the overrides here against it too.
class TdxBarItemControlOffice11Painter : public TdxBarItemControlFlatPainter {
public:
  const char* Name() const override { return "Office11"; }
  // The strip before the grip that shows the dock background.
  Integer GetDragMarkExtraOffset() const { return 2; }
  // Comes to 1 + 2 = 3: Flat's one pixel, placed after the dock strip. GetDragMarkExtraOffset is
  // not virtual, so a look derived from this one changes the grip's position by overriding this
  // method.
  Integer GetDragMarkOffset() const override { return 1 + GetDragMarkExtraOffset(); }
  // After the offset of 3 there are 8 - 3 = 5 pixels left, the same room as in Flat (6 - 1). The
  // strip's 2 pixels are counted into this 8 by hand, so a wider strip needs a larger number here
  // as well.
  Integer GetDragMarkSize() const override { return 8; }
  Integer GetDragAreaSize(const TdxBar* Bar) const override { return 2; }
  // Width and height are separate questions with the same answer. With the frame on both sides, a
  // floating bar grows by 3 + 3 = 6 pixels in each direction.
  Integer GetFloatingFrameWidth() const override { return 3; }
  Integer GetFloatingFrameHeight() const override { return 3; }
  TRect GetBarBorderRect(const TdxBar* Bar, TdxBarDockingStyle Style) const override;
  // GDI drawing covers what was there before, so a face has to be down before the glyph and text
  // that lie on it. XP answers the same, while Flat leaves the question to the base class.
  bool PaintsFaceFirst() const override { return true; }
  // Switches on the distinction that Flat declares but answers with no. DrawMenuBackground below
  // takes the matching RarelyUsed flag.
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
  // Returns a TColor where most colour getters here return a COLORREF. A TColor can stand for a
  // system colour by its index, so it needs ColorToRGB before a GDI call can take it.
  TColor GetDisabledFadeColor(const TCustomdxBarControl* Bar) const override;
  COLORREF GetCaptionColor(const TdxBarControl* Bar, bool Active) const override;
  COLORREF GetCaptionTextColor(const TdxBarControl* Bar) const override;
  COLORREF GetCaptionButtonColor(const TdxBarControl* Bar, Integer State) const override;
  // Enabled comes before Selected here, whereas GetItemTextColorAndBrush takes Selected first.
  // Main and Offset are both results, so an override has to fill in both.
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
  // A question and an action whose names differ by one letter: DrawsDockedBarBackground asks,
  // DrawDockedBarBackground paints. Keep the two in step, since a yes without painting would leave
  // old pixels on the bar.
  bool DrawsDockedBarBackground(const TdxBarControl* Bar) const override;
  void DrawDockedBarBackground(const TdxBarControl* Bar, HDC DC, const TRect& Paint) const override;
  // There is no separate question for docks as there is for bars: the bool result comes from the
  // drawing call itself, so callers should not drop it.
  bool DrawDockBackground(const TdxDockControl* Dock, HDC DC, const TRect& Paint) const override;
  void DrawButtonFrame(const TdxBarItemControl* Control, HDC DC, bool DropDown, bool Pressed, bool Down, bool Hot,
                       bool NoGlyph, TdxBarPaintType Kind, const TRect& R, bool Fits, HBRUSH Brush) const override;
  void DrawGlyph(const TdxBarItemControl* Control, HDC DC, TdxBarPaintType Kind, bool Pressed, bool Down, bool Hot,
                 Integer ImageIndex, TCustomImageList* Images, TBitmap* Glyph, const TRect& GlyphRect,
                 const TRect& Face, bool Fits, HBRUSH Brush) const override;
  void DrawItemArrow(HDC DC, const TRect& R, bool Flat, bool Selected, bool Enabled, bool PointsDown) const override;
  // Takes Enabled before Selected, the reverse of DrawItemArrow. An enabled arrow that is not
  // selected is passed as false, true there and as true, false here; the compiler accepts either.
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
  // Two brushes of the same type follow each other, the one for lines first and the one for the
  // area second. Swapped, they still compile.
  void DrawFloatingCaption(const TdxBarControl* Bar, HDC DC, HBRUSH LineBrush, HBRUSH Brush,
                           const TRect& R) const override;
  // A band of 10 gives 15, and the inset below takes off 4 + 4 = 8, which leaves the same 7 pixels
  // as in Flat (11 - 4). The extra height is thus space around the inner part; raising this number
  // without the inset would make that part taller.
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

  // R and PopupRect have to be in the same coordinate system, or the place where popup and item
  // meet cannot be found from them. DrawOwnerJoint gives its R in the bar's client coordinates.
  void DrawOwnerItemJoint(const TCustomdxBarControl* Bar, HDC DC, const TdxBarItemControl* Owner, const TRect& R,
                          const TRect& PopupRect) const override;
  // Edits, combos, their lists, menu rows and the other item parts.
  Integer GetComboButtonWidth(Integer ZeroWidth) const override { return 13; }
  Integer GetEditCaptionWidth(const TdxBarItemControl* Control, Integer TextWidth) const override;
  // Both colours are results and have to be set together, so that the text stays readable on the
  // background returned with it.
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
  // Flat's GetMarkRect is inherited unchanged, so in this look the drawn mark and the area that
  // reacts to the mouse are separate answers. Test clicks against this one.
  TRect GetMarkHitRect(const TdxBarControl* Bar) const override;
  // Bars shown as status bars draw as the themed look does while themes are usable.
  TSize GetSizeGripSize(const TdxBarManager* Manager) const override;
  void DrawStatusGrip(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const override;
  void DrawStatusBorder(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const override;
  // Origin and Paint are kept apart because a background fitted to the repainted part alone would
  // start afresh at each partial repaint and show seams. It has to be laid out over Origin and
  // shown in Paint.
  void DrawStatusBackground(const TdxBarControl* Bar, HDC DC, TColor Color, HBRUSH Brush, const TRect& Origin,
                            const TRect& Paint) const override;
  // The floating counterpart of the docked pair above: this method asks and
  // DrawFloatingBarBackground paints, so a change to one needs a look at the other.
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
  // Kept in the sum of GetDragMarkSize although it is 0, so a later offset would be counted
  // without further change. With a GetDragMarkWidth of 5 the size is 0 + 5 + 2 = 7.
  Integer GetDragMarkOffset() const override { return 0; }
  Integer GetDragMarkWidth() const override;
  Integer GetDragMarkSize() const override { return GetDragMarkOffset() + GetDragMarkWidth() + 2; }
  Integer GetSeparatorSize() const override;
  // The same formula as in Flat, but don't count on Flat's size of 5. Integer division rounds
  // down, so sizes 1 and 2 both give an indent of 0, and 5 and 6 both give 2.
  Integer GetSeparatorIndent(const TCustomdxBarControl*, bool) const override { return (GetSeparatorSize() - 1) / 2; }
  Integer GetButtonExtraWidth() const override;
  // Goes through the virtual GetButtonExtraWidth, so buttons grow equally in both directions, and
  // overriding the width changes the height too.
  Integer GetButtonExtraHeight() const override { return GetButtonExtraWidth(); }
  // Widens the arrow part where Flat narrows it: a base width of 11 becomes 14 here and 10 in
  // Flat.
  Integer GetButtonArrowWidth(const TdxBarManager* Manager) const override {
    return TdxBarItemControlPainter::GetButtonArrowWidth(Manager) + 3;
  }
  Integer GetDockedBorderWidth() const override { return 0; }
  Integer GetPressedGlyphOffset() const override { return 1; }
  // The shift for a down button is dropped while the button is pressed, when GetPressedGlyphOffset
  // supplies its own 1. Added together, the two give 1 for down, for pressed and for both at once;
  // Standard's values would add up to 2 for both at once.
  Integer GetDownGlyphOffset(bool Pressed) const override { return Pressed ? 0 : 1; }
  bool PaintsFaceFirst() const override { return true; }
  bool SupportsMark() const override { return true; }
  // Goes with the DrawCaptionBackground override further down, which does the painting. Turning
  // this off while keeping that override, or the reverse, would break the pair.
  bool DrawsCaptionBackground() const override { return true; }
  bool HotTracksCloseButton() const override { return true; }
  bool AllowsShadow(const TCustomdxBarControl* Bar) const override;
  HBRUSH GetBarBrush(const TCustomdxBarControl* Bar) const override;
  // The menu colour, where Flat uses the window colour. This too is a system brush that callers
  // must not delete.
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
  // The same sum as in Flat, held in a copy of its own because XP does not derive from that class.
  // With the equal inset below, a band of 10 again leaves 11 - 4 = 7 pixels.
  Integer GetDetachCaptionHeight(const BarMenuView& Menu) const override { return Menu.DetachBandSize + 1; }
  TRect GetDetachCaptionInset() const override { return Rect(2, 2, 2, 2); }
  void DrawMenuBorder(const BarMenuView& Menu, HDC DC, const TRect& R) const override;
  void DrawMenuFrame(const BarMenuView& Menu, HDC DC, HBRUSH Brush, const TRect& R) const override;
  TRect DrawMenuSeparator(const BarMenuView& Menu, const BarMenuRow& Row, bool NoSideBand, const TRect& R,
                          HDC DC) const override;
  Integer GetMenuBottomMargin() const override { return 1; }
  // The room reported here has to match what DrawDropDownFrame paints. Standard, Flat and Office11
  // do not override this height.
  Integer GetDropDownFrameHeight() const override;
  void DrawDropDownFrame(HWND Window, bool HasBand, bool Hot, TRect& GripRect, TRect& CloseRect, Byte Corner,
                         bool Pressed) const override;
  // Edits, combos, their lists, menu rows, check marks and the other themed parts.
  Integer GetEditExtraHeight() const override;
  Integer GetComboButtonWidth(Integer ZeroWidth) const override;
  Integer GetEditCaptionWidth(const TdxBarItemControl* Control, Integer TextWidth) const override {
    return TextWidth + 11;
  }
  // Repeats Flat's edit style, and the 2-pixel shift below repeats Flat's as well. If the edits
  // are to behave alike in both looks, change the two places together.
  DWORD GetEditStyle() const override { return ES_AUTOHSCROLL | ES_MULTILINE; }
  void AdjustEditTextRect(TRect& R) const override { R.top += 2; }
  Integer GetListBorderWidth() const override { return 2; }
  Integer GetMenuSeparatorHeight() const override;
  Integer GetMenuEdgeSize() const override { return 1; }
  bool DrawsComboButtonFlat() const override { return false; }
  // One pixel where Flat adds two: a height of 20 becomes 21 here and 22 there. The width
  // adjustment is not overridden in this class, so Flat's 9 pixels do not apply.
  void AdjustMenuItemHeight(Integer& Size) const override { Size += 1; }
  void DrawEditFrame(const TdxBarItemControl* Control, HDC DC, bool Selected, TdxBarPaintType PaintType,
                     TRect& R) const override;
  void DrawEditCaption(const TdxBarItemControl* Control, HDC DC, bool Selected, TdxBarPaintType PaintType,
                       TRect& R) const override;
  void DrawEditContent(const TdxBarItemControl* Control, HDC DC, bool Show, const TRect& R) const override;
  // The themed edit's colours for the view's state (disabled, read-only or normal).
  void GetEditColors(const TdxBarItemControl* Control, COLORREF& Text, COLORREF& Background) const override;
  // As with Standard, this acts on a live edit window, and so does SelectEditText, so neither can
  // run before the window is created.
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
  // Max comes before Min, and both are Integer like Position. A bar at 40 in the range 0 to 100 is
  // passed as 100, 0, 40; writing the range the usual way round turns it upside down without a
  // compiler error.
  void DrawProgressBar(const TdxBarItemControl* Control, HDC DC, Integer Max, Integer Min, Integer Position,
                       bool Solid, bool Vertical, COLORREF Color, const TRect& R) const override;
  // Asked of the manager and not of a single bar, so the answer cannot depend on which bar shows
  // the grip. DrawBarSizeGrip has to fit its drawing into this size.
  TSize GetSizeGripSize(const TdxBarManager* Manager) const override;
  void DrawBarSizeGrip(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const override;
  // The themed status bar's background over the whole bar, shown in Paint.
  void DrawStatusBackground(const TdxBarControl* Bar, HDC DC, TColor Color, HBRUSH Brush, const TRect& Origin,
                            const TRect& Paint) const override;
};
