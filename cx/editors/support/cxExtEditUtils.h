#pragma once
// cxExtEditUtils: drawing routines shared by the colour, track-bar, progress-bar and label
// editors: the colour box, a two-colour bevel frame, the two pointed track-bar thumbs, the
// text-flag builder, a rotated-font selector, the painting of a parent's background under
// a transparent editor, the current shift state, and small rectangle helpers. None keeps
// state between calls.
#include <memory>
#include <span>
#include <string>

#include "cx/editors/cxEditProperties.h"
#include "cx/foundation/cxGraphics.h"
#include "cx/foundation/cxLookAndFeels.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forward.h"
#include "platform/gui/Graphics.h"

// How a colour box shows its colour: an empty (background) box, the colour, a hatch of the
// colour, or the colour beside a text or a custom drawing.
RTL_ENUM(TcxDefaultColorStyle, cxdcClear, cxdcColor, cxdcHatched, cxdcText, cxdcCustom)

// A frame in ABackgroundColor, a frame in AFrameColor inside it, and the inside by AStyle.
// Nothing is drawn for an empty rectangle, and nothing more once the frames fill it.
void cxDrawColorBox(TcxCanvas* ACanvas, const TRect& ARect, TColor AFrameColor, TcxDefaultColorStyle AStyle,
                    TColor ABackgroundColor, TColor AColor);
// ARect's right and bottom are its last column and row: top and left in ATopLeftColor, right
// and bottom in ABottomRightColor; AInnerRect is ARect shrunk by one on every side.
void cxDrawBevelFrame(TcxCanvas* ACanvas, const TRect& ARect, TColor ATopLeftColor, TRect& AInnerRect,
                      TColor ABottomRightColor);
// A track-bar thumb pointing down (AOrientation 0, horizontal) or right (1, vertical), its
// point ALength div 2 long, its body in AColor and its edges by AKind.
void cxDrawThumbBottomRight(TcxCanvas* ACanvas, const TRect& ARect, Integer AOrientation, TColor AColor,
                            TcxLookAndFeelKind AKind, Integer ALength);
// The same thumb pointing up (horizontal) or left (vertical).
void cxDrawThumbTopLeft(TcxCanvas* ACanvas, const TRect& ARect, Integer AOrientation, TColor AColor,
                        TcxLookAndFeelKind AKind, Integer ALength);
// ABase with the alignment, prefix, word-break, ellipsis and tab bits added, as the
// platform's DrawText flags (AWindowsFlags) or as the canvas's own text flags.
Integer cxMakeTextFlags(Integer ABase, TAlignment AHorzAlignment, TcxEditVertAlignment AVertAlignment,
                        bool AShowPrefix, bool AWindowsFlags, Integer ATabs, bool AWordBreak, bool AEndEllipsis);
// The canvas takes AFont; a TrueType font is turned by AAngle degrees (normalised to 0..359).
// Whether the font is TrueType: any other font is never turned.
bool cxSelectRotatedFont(TCanvas* ACanvas, TFont* AFont, Integer AAngle);
// With ADraw and a parent: the parent's background and its graphic children painted into
// ADC, placed as they show behind AControl.
void cxDrawParentBackground(TControl* AControl, HDC ADC, bool ADraw);
// Shift, Alt, Ctrl and the three mouse buttons as they are held now.
TShiftState cxGetShiftState();

// An image list of the program's bitmap resources ANames, in order: each as large as the first,
// the colour AMaskColor transparent.
std::unique_ptr<TImageList> cxLoadResourceImageList(std::span<const char* const> ANames, TColor AMaskColor);

// Rectangle helpers: the four deltas added to the four sides, and width and height never
// below 0.
TRect inflateSides(const TRect& R, Integer ALeft, Integer ATop, Integer ARight, Integer ABottom);
Integer clampedWidth(const TRect& R);
Integer clampedHeight(const TRect& R);

// ---------------------------------------------------------------------------------------
// Integer texts and variants shared by the colour and track-bar editors.

// Whether the text, trimmed of blanks and control characters, is a whole 32-bit integer
// literal: an optional sign, then decimal digits or "$" and hexadecimal digits.
bool cxIsIntegerText(const std::string& AText);
// A text that is a whole integer literal (as cxIsIntegerText) gives its value, hexadecimal
// ones included. Any other text gives the number its "-" signs and decimal digits spell,
// other characters skipped (or, with AStopAtOther, ending the scan): "12 345" is 12345. No
// digits, or signs and digits that spell no 32-bit integer, give 0.
Integer cxTextToInteger(const std::string& AText, bool AStopAtOther);
// True for the signed and unsigned integer variant types of 8, 16 and 32 bits and for the
// 64-bit signed one.
bool cxIsIntegerVariant(const Variant& AValue);
// Null or unassigned.
bool cxVarIsBlank(const Variant& AValue);
