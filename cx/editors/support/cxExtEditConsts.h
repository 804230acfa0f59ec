#pragma once
// cxExtEditConsts: the constants of the colour, track-bar, progress-bar and label editors:
// the four named colour lists the colour combo box fills itself from and names colours by,
// the natural-number range of the track-bar and progress-bar settings, and the colour combo
// box's, track bar's, progress bar's and label's registration texts. Each text record names a
// string of the component set's string table; read it through cxGetResourceString (cxClasses),
// which honours run-time overrides.
#include <span>

#include "platform/rtl/System.h"
#include "platform/gui/Graphics.h"

// 1 .. 2147483647.
using TcxNaturalNumber = Integer;
constexpr TcxNaturalNumber cxNaturalNumberMin = 1;
constexpr TcxNaturalNumber cxNaturalNumberMax = 2147483647;

// A named colour list: two parallel arrays of equal length, entry i of one belonging to
// entry i of the other. Lookups run from index 0, so the lower of two equal colours names it.
struct ColorList {
  std::span<const TColor> Colors;
  std::span<const char* const> Names;
};

// The platform's colour identifiers, in the platform's order (52 entries).
const ColorList& vespraColorList();
// The 16 colour keywords of HTML 4.
const ColorList& html4ColorList();
// The 140 X11 colour keywords, in alphabetical order.
const ColorList& x11ColorList();
// The same 140 colours in display order, pinks through greys (a fill source only).
const ColorList& x11OrderedColorList();

extern const TResStringRec scxEditRegTrackBar;     // "TrackBar|Represents a TrackBar"
extern const TResStringRec scxEditRegProgressBar;  // "ProgressBar|Represents a ProgressBar"
extern const TResStringRec scxEditRegLabel;        // "Label|Represents a Label"
extern const TResStringRec scxEditRegColorComboBox;  // "ColorComboBox |Represents a editor with color functionality"
