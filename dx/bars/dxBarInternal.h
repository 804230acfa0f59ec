#pragma once
// Internals the bar unit's own source files share; not part of its public header.
#include <memory>
#include <vector>

#include "dx/Forward.h"
#include "platform/gui/Forward.h"
#include "dx/bars/dxBarTypes.h"

// --- The Flat, Office11 and XP looks: their painter instances.
namespace dxBarInternal {
const TdxBarItemControlPainter* FlatPainter();
const TdxBarItemControlPainter* Office11Painter();
const TdxBarItemControlPainter* XPPainter();
}  // namespace dxBarInternal

// --- Drawing helpers the painters share.
namespace dxBarDraw {
// The class library answers client sizes from non-const controls only.
Integer clientWidthOf(const TdxBarControl* Bar);
Integer clientHeightOf(const TdxBarControl* Bar);
bool isEmptyRect(const TRect& R);
void fillColor(HDC DC, const TRect& R, COLORREF Color);
// A polygon (or polyline) in one colour, with the DC's pen and brush put back afterwards.
void polygonIn(HDC DC, COLORREF Color, const std::vector<POINT>& Points, bool Filled);
void lineIn(HDC DC, COLORREF Color, Integer X1, Integer Y1, Integer X2, Integer Y2);
// The small arrow of a bar's mark (its menu) in Color, and the chevrons at X that stand
// for hidden links, as the Enhanced and Flat looks draw them.
void markArrow(const TdxBarControl* Bar, HDC DC, const TRect& R, COLORREF Color);
void markChevron(const TdxBarControl* Bar, HDC DC, Integer X);
// The menu row header of the Standard look (also the unthemed XP one): the glyph square as
// wide as the row is high, a one-pixel column, then the text area with the caption two
// pixels in; R's left moves to the caption.
void columnMenuItemHeader(const TdxBarItemControlPainter* Painter, const TdxBarItemControl* Control, HDC DC,
                          bool Down, bool WithGlyph, bool Selected, TRect& R);
}  // namespace dxBarDraw

// --- Menus, hooks and hints.
// Ctrl+Tab (Forward) and Ctrl+Shift+Tab in an open bar window: menu mode moves from the
// chain's root toolbar to the next (previous) bar, cyclically, that has a window and a
// selectable link.
void dxBarMoveToNextBar(TCustomdxBarControl* From, bool Forward);
// The watch over the display's stacking while managers live (null without a display).
DisplayStackingWatch* dxBarDisplayWatch();
// The hint timers of a manager that goes away stop, and its hint hides.
void dxBarHintsRelease(TdxBarManager* Manager);
// A handle of Font as it is, without the manager's scaling (a bar's or popup menu's own font).
GdiFont dxBarOwnFontOf(TFont* Font);
// Shows Shadow for Bar (made on first use) around its window and the owner item's
// rectangle where that touches the window, or hides it when Visible is false.
void dxBarUpdateShadow(TCustomdxBarControl* Bar, std::unique_ptr<TdxBarShadow>& Shadow, bool Visible,
                       const TRect& OwnerRect);
// Closes the innermost window of the open chain: a menu by itself, a toolbar by leaving
// menu mode.
void dxBarCloseInnermost(TCustomdxBarControl* Head);
// The screen point of the left-button press that is closing the open chain, while it closes it;
// null otherwise. A window closing then sees the press that closes it, however late the
// press is handled (the button may be up again by then).
const POINT* dxBarClosingPress();

// --- The main menu bar's MDI merging: its item view is registered with the unit.
namespace dxBarMDI {
void Register();
void Unregister();
}  // namespace dxBarMDI
// A key an in-place window hands on to the keyboard hook's handling (the bar windows
// closed first); AltPressed when it is the release of a lone Alt. Whether it was taken.
bool dxBarHandleInPlaceKey(WPARAM Key, LPARAM Flags, bool AltPressed);
// Whether the focused window is the in-place window of a view of Manager being edited.
bool dxBarInPlaceWindowFocused(const TdxBarManager* Manager);

// --- Customization. The customizing mode reaches the customizing form through this
// interface; the form's unit registers its implementation at unit start. While none is
// registered the customizing mode runs without the form.
class dxBarCustomizingFormAccess {
public:
  virtual ~dxBarCustomizingFormAccess() = default;
  // Shows (Show True) or closes the customizing form of Manager.
  virtual void ShowCustomizingForm(TdxBarManager* Manager, bool Show) = 0;
  // The open customizing form's window, null when there is none.
  virtual HWND FormWindow() const = 0;
  // The window of the form's category list, null when there is none.
  virtual HWND CategoryListWindow() const = 0;
  // The category under a screen point of the category list, -1 for none.
  virtual Integer CategoryAt(const TPoint& ScreenPoint) const = 0;
  // The category the list shows selected (-1 for none), and selecting one.
  virtual Integer SelectedCategory() const = 0;
  virtual void SelectCategory(Integer Category) = 0;
  // The sub-menu editor's window, null when it is not open.
  virtual HWND SubMenuEditorWindow() const = 0;
  // The commands list shows Item's change.
  virtual void RefreshCommands(TdxBarItem* Item) = 0;
};

// The registered customizing form, null while there is none.
dxBarCustomizingFormAccess* dxBarCustomizingForm();
// Registers Form (null: none) in place of the one registered until now.
void dxBarRegisterCustomizingForm(dxBarCustomizingFormAccess* Form);
// The open customizing form's window; null when none is open or none is registered.
HWND dxBarCustomizingFormWindow();

// Registers a customizing form for the scope's life and puts back the one it replaced.
class dxBarCustomizingFormScope {
public:
  explicit dxBarCustomizingFormScope(dxBarCustomizingFormAccess* Form) : FReplaced(dxBarCustomizingForm()) {
    dxBarRegisterCustomizingForm(Form);
  }
  ~dxBarCustomizingFormScope() { dxBarRegisterCustomizingForm(FReplaced); }
  dxBarCustomizingFormScope(const dxBarCustomizingFormScope&) = delete;
  dxBarCustomizingFormScope& operator=(const dxBarCustomizingFormScope&) = delete;

private:
  dxBarCustomizingFormAccess* FReplaced;
};

// The item classes of the bar popups and quick customization, registered at unit start.
namespace dxBarCustomize {
void Register();
void Unregister();
}  // namespace dxBarCustomize
