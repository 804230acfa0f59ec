// The named colour lists of the colour editors.
#include "cx/editors/support/cxExtEditConsts.h"

namespace {

// Four tables of colours and their names are held here, and each is handed out as a pair of spans,
// so a caller can fill a list or turn a colour into its name without copying. Entry i of a colour
// array belongs to entry i of its name array, and only the order of the two literals keeps that
// bond. The accessors build their pair on the first call and return the same object afterwards.
// The cast below lets the tables be written as unsigned hexadecimal and still be computed at
// compile time. The text records at the end do not depend on the colours.
constexpr TColor c(uint32_t AValue) { return static_cast<TColor>(static_cast<int32_t>(AValue)); }

// The platform's own constants, so that the list is its identifier map value for value.
const TColor kVespraColors[] = {
    clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clGray, clSilver, clRed, clLime, clYellow,
    clBlue, clFuchsia, clAqua, clWhite, clMoneyGreen, clSkyBlue, clCream, clMedGray, clActiveBorder,
    clActiveCaption, clAppWorkSpace, clBackground, clBtnFace, clBtnHighlight, clBtnShadow, clBtnText,
    clCaptionText, clDefault, clGradientActiveCaption, clGradientInactiveCaption, clGrayText, clHighlight,
    clHighlightText, clHotLight, clInactiveBorder, clInactiveCaption, clInactiveCaptionText, clInfoBk,
    clInfoText, clMenu, clMenuBar, clMenuHighlight, clMenuText, clNone, clScrollBar, cl3DDkShadow, cl3DLight,
    clWindow, clWindowFrame, clWindowText};
// The order must follow kVespraColors exactly: an entry inserted in one array goes to the same
// position in the other. If a name moves alone, the entries between its old and new place are
// labelled with their neighbours' colours, and everything still compiles.
const char* const kVespraNames[] = {
    "clBlack", "clMaroon", "clGreen", "clOlive", "clNavy", "clPurple", "clTeal", "clGray", "clSilver", "clRed",
    "clLime", "clYellow", "clBlue", "clFuchsia", "clAqua", "clWhite", "clMoneyGreen", "clSkyBlue", "clCream",
    "clMedGray", "clActiveBorder", "clActiveCaption", "clAppWorkSpace", "clBackground", "clBtnFace",
    "clBtnHighlight", "clBtnShadow", "clBtnText", "clCaptionText", "clDefault", "clGradientActiveCaption",
    "clGradientInactiveCaption", "clGrayText", "clHighlight", "clHighlightText", "clHotLight", "clInactiveBorder",
    "clInactiveCaption", "clInactiveCaptionText", "clInfoBk", "clInfoText", "clMenu", "clMenuBar",
    "clMenuHighlight", "clMenuText", "clNone", "clScrollBar", "cl3DDkShadow", "cl3DLight", "clWindow",
    "clWindowFrame", "clWindowText"};

// The literals have blue in the high byte and red in the low one, the reverse of HTML notation.
// Maroon, #800000 on a web page, is therefore 0x000080 here, and Navy, #000080, is 0x800000. The
// sixteen values are all different, so a lookup by colour has one possible answer.
const TColor kHtml4Colors[] = {c(0x000000), c(0xC0C0C0), c(0x808080), c(0xFFFFFF), c(0x000080), c(0x0000FF),
                               c(0x800080), c(0xFF00FF), c(0x008000), c(0x00FF00), c(0x008080), c(0x00FFFF),
                               c(0x800000), c(0xFF0000), c(0x808000), c(0xFFFF00)};
// Each of these names also stands in kX11Names with the same value, so a colour found here has an
// entry there too. The reverse does not hold: Cyan and Magenta, for example, are missing here, and
// their values are found as Aqua and Fuchsia.
const char* const kHtml4Names[] = {"Black",  "Silver", "Gray",   "White", "Maroon", "Red",  "Purple", "Fuchsia",
                                   "Green",  "Lime",   "Olive",  "Yellow", "Navy",  "Blue", "Teal",   "Aqua"};

// Values as TColor (0x00BBGGRR).
const TColor kX11Colors[] = {
    c(0xFFF8F0), c(0xD7EBFA), c(0xFFFF00), c(0xD4FF7F), c(0xFFFFF0), c(0xDCF5F5), c(0xC4E4FF), c(0x000000),
    c(0xCDEBFF), c(0xFF0000), c(0xE22B8A), c(0x2A2AA5), c(0x87B8DE), c(0xA09E5F), c(0x00FF7F), c(0x1E69D2),
    c(0x507FFF), c(0xED9564), c(0xDCF8FF), c(0x3C14DC), c(0xFFFF00), c(0x8B0000), c(0x8B8B00), c(0x0B86B8),
    c(0xA9A9A9), c(0x006400), c(0x6BB7BD), c(0x8B008B), c(0x2F6B55), c(0x008CFF), c(0xCC3299), c(0x00008B),
    c(0x7A96E9), c(0x8FBC8F), c(0x8B3D48), c(0x4F4F2F), c(0xD1CE00), c(0xD30094), c(0x9314FF), c(0xFFBF00),
    c(0x696969), c(0xFF901E), c(0x2222B2), c(0xF0FAFF), c(0x228B22), c(0xFF00FF), c(0xDCDCDC), c(0xFFF8F8),
    c(0x00D7FF), c(0x20A5DA), c(0x808080), c(0x008000), c(0x2FFFAD), c(0xF0FFF0), c(0xB469FF), c(0x5C5CCD),
    c(0x82004B), c(0xF0FFFF), c(0x8CE6F0), c(0xFAE6E6), c(0xF5F0FF), c(0x00FC7C), c(0xCDFAFF), c(0xE6D8AD),
    c(0x8080F0), c(0xFFFFE0), c(0xD2FAFA), c(0x90EE90), c(0xD3D3D3), c(0xC1B6FF), c(0x7AA0FF), c(0xAAB220),
    c(0xFACE87), c(0x998877), c(0xDEC4B0), c(0xE0FFFF), c(0x00FF00), c(0x32CD32), c(0xE6F0FA), c(0xFF00FF),
    c(0x000080), c(0xAACD66), c(0xCD0000), c(0xD355BA), c(0xDB7093), c(0x71B33C), c(0xEE687B), c(0x9AFA00),
    c(0xCCD148), c(0x8515C7), c(0x701919), c(0xFAFFF5), c(0xE1E4FF), c(0xB5E4FF), c(0xADDEFF), c(0x800000),
    c(0xE6F5FD), c(0x008080), c(0x238E6B), c(0x00A5FF), c(0x0045FF), c(0xD670DA), c(0xAAE8EE), c(0x98FB98),
    c(0xEEEEAF), c(0x9370DB), c(0xD5EFFF), c(0xB9DAFF), c(0x3F85CD), c(0xCBC0FF), c(0xDDA0DD), c(0xE6E0B0),
    c(0x800080), c(0x0000FF), c(0x8F8FBC), c(0xE16941), c(0x13458B), c(0x7280FA), c(0x60A4F4), c(0x578B2E),
    c(0xEEF5FF), c(0x2D52A0), c(0xC0C0C0), c(0xEBCE87), c(0xCD5A6A), c(0x908070), c(0xFAFAFF), c(0x7FFF00),
    c(0xB48246), c(0x8CB4D2), c(0x808000), c(0xD8BFD8), c(0x4763FF), c(0xD0E040), c(0xEE82EE), c(0xB3DEF5),
    c(0xFFFFFF), c(0xF5F5F5), c(0x00FFFF), c(0x32CD9A)};
// Two values occur twice: 0xFFFF00 is Aqua at index 2 and Cyan at index 20, and 0xFF00FF is
// Fuchsia at index 45 and Magenta at index 79. A search from index 0 thus reports Aqua and
// Fuchsia, and sorting the table differently could change those answers. The spelling is part of
// the data: LightGrey has an "e" where DarkGray, DimGray and SlateGray have an "a".
const char* const kX11Names[] = {
    "AliceBlue", "AntiqueWhite", "Aqua", "Aquamarine", "Azure", "Beige", "Bisque", "Black", "BlanchedAlmond",
    "Blue", "BlueViolet", "Brown", "BurlyWood", "CadetBlue", "Chartreuse", "Chocolate", "Coral",
    "CornflowerBlue", "Cornsilk", "Crimson", "Cyan", "DarkBlue", "DarkCyan", "DarkGoldenrod", "DarkGray",
    "DarkGreen", "DarkKhaki", "DarkMagenta", "DarkOliveGreen", "DarkOrange", "DarkOrchid", "DarkRed",
    "DarkSalmon", "DarkSeaGreen", "DarkSlateBlue", "DarkSlateGray", "DarkTurquoise", "DarkViolet",
    "DeepPink", "DeepSkyBlue", "DimGray", "DodgerBlue", "FireBrick", "FloralWhite", "ForestGreen", "Fuchsia",
    "Gainsboro", "GhostWhite", "Gold", "Goldenrod", "Gray", "Green", "GreenYellow", "Honeydew", "HotPink",
    "IndianRed", "Indigo", "Ivory", "Khaki", "Lavender", "LavenderBlush", "LawnGreen", "LemonChiffon",
    "LightBlue", "LightCoral", "LightCyan", "LightGoldenrodYellow", "LightGreen", "LightGrey", "LightPink",
    "LightSalmon", "LightSeaGreen", "LightSkyBlue", "LightSlateGray", "LightSteelBlue", "LightYellow",
    "Lime", "LimeGreen", "Linen", "Magenta", "Maroon", "MediumAquamarine", "MediumBlue", "MediumOrchid",
    "MediumPurple", "MediumSeaGreen", "MediumSlateBlue", "MediumSpringGreen", "MediumTurquoise",
    "MediumVioletRed", "MidnightBlue", "MintCream", "MistyRose", "Moccasin", "NavajoWhite", "Navy",
    "OldLace", "Olive", "OliveDrab", "Orange", "OrangeRed", "Orchid", "PaleGoldenrod", "PaleGreen",
    "PaleTurquoise", "PaleVioletRed", "PapayaWhip", "PeachPuff", "Peru", "Pink", "Plum", "PowderBlue",
    "Purple", "Red", "RosyBrown", "RoyalBlue", "SaddleBrown", "Salmon", "SandyBrown", "SeaGreen", "Seashell",
    "Sienna", "Silver", "SkyBlue", "SlateBlue", "SlateGray", "Snow", "SpringGreen", "SteelBlue", "Tan",
    "Teal", "Thistle", "Tomato", "Turquoise", "Violet", "Wheat", "White", "WhiteSmoke", "Yellow",
    "YellowGreen"};

// A reordering of kX11Colors, with its own copy of each value, so a corrected colour has to be
// changed in both tables. Byte order is easy to get wrong here: 0x9370DB is PaleVioletRed and
// 0xDB7093 is MediumPurple, each being the other one read backwards.
const TColor kX11OrderedColors[] = {
    c(0xC1B6FF), c(0xCBC0FF), c(0x3C14DC), c(0xF5F0FF), c(0x9370DB), c(0xB469FF), c(0x9314FF), c(0x8515C7),
    c(0xD670DA), c(0xD8BFD8), c(0xDDA0DD), c(0xEE82EE), c(0xFF00FF), c(0xFF00FF), c(0x8B008B), c(0x800080),
    c(0xD355BA), c(0xD30094), c(0xCC3299), c(0x82004B), c(0xE22B8A), c(0xDB7093), c(0xEE687B), c(0xCD5A6A),
    c(0x8B3D48), c(0xFAE6E6), c(0xFFF8F8), c(0xFF0000), c(0xCD0000), c(0x701919), c(0x8B0000), c(0x800000),
    c(0xE16941), c(0xED9564), c(0xDEC4B0), c(0x998877), c(0x908070), c(0xFF901E), c(0xFFF8F0), c(0xB48246),
    c(0xFACE87), c(0xEBCE87), c(0xFFBF00), c(0xE6D8AD), c(0xE6E0B0), c(0xA09E5F), c(0xFFFFF0), c(0xFFFFE0),
    c(0xEEEEAF), c(0xFFFF00), c(0xFFFF00), c(0xD1CE00), c(0x4F4F2F), c(0x8B8B00), c(0x808000), c(0xCCD148),
    c(0xAAB220), c(0xD0E040), c(0xD4FF7F), c(0xAACD66), c(0x9AFA00), c(0xFAFFF5), c(0x7FFF00), c(0x71B33C),
    c(0x578B2E), c(0xF0FFF0), c(0x90EE90), c(0x98FB98), c(0x8FBC8F), c(0x32CD32), c(0x00FF00), c(0x228B22),
    c(0x008000), c(0x006400), c(0x00FF7F), c(0x00FC7C), c(0x2FFFAD), c(0x2F6B55), c(0x32CD9A), c(0x238E6B),
    c(0xDCF5F5), c(0xD2FAFA), c(0xF0FFFF), c(0xE0FFFF), c(0x00FFFF), c(0x008080), c(0x6BB7BD), c(0xCDFAFF),
    c(0xAAE8EE), c(0x8CE6F0), c(0x00D7FF), c(0xDCF8FF), c(0x20A5DA), c(0x0B86B8), c(0xF0FAFF), c(0xE6F5FD),
    c(0xB3DEF5), c(0xB5E4FF), c(0x00A5FF), c(0xD5EFFF), c(0xCDEBFF), c(0xADDEFF), c(0xD7EBFA), c(0x8CB4D2),
    c(0x87B8DE), c(0xC4E4FF), c(0x008CFF), c(0xE6F0FA), c(0x3F85CD), c(0xB9DAFF), c(0x60A4F4), c(0x1E69D2),
    c(0x13458B), c(0xEEF5FF), c(0x2D52A0), c(0x7AA0FF), c(0x507FFF), c(0x0045FF), c(0x7A96E9), c(0x4763FF),
    c(0xE1E4FF), c(0x7280FA), c(0xFAFAFF), c(0x8080F0), c(0x8F8FBC), c(0x5C5CCD), c(0x0000FF), c(0x2A2AA5),
    c(0x2222B2), c(0x00008B), c(0x000080), c(0xFFFFFF), c(0xF5F5F5), c(0xDCDCDC), c(0xD3D3D3), c(0xC0C0C0),
    c(0xA9A9A9), c(0x808080), c(0x696969), c(0x000000)};
// The twin names stand the other way round than in kX11Names: Magenta (12) comes before Fuchsia
// (13), and Cyan (49) before Aqua (50). A search from index 0 in this list would name 0xFF00FF
// Magenta where the alphabetical list says Fuchsia, which is why it serves for filling and not for
// naming.
const char* const kX11OrderedNames[] = {
    "LightPink", "Pink", "Crimson", "LavenderBlush", "PaleVioletRed", "HotPink", "DeepPink",
    "MediumVioletRed", "Orchid", "Thistle", "Plum", "Violet", "Magenta", "Fuchsia", "DarkMagenta", "Purple",
    "MediumOrchid", "DarkViolet", "DarkOrchid", "Indigo", "BlueViolet", "MediumPurple", "MediumSlateBlue",
    "SlateBlue", "DarkSlateBlue", "Lavender", "GhostWhite", "Blue", "MediumBlue", "MidnightBlue", "DarkBlue",
    "Navy", "RoyalBlue", "CornflowerBlue", "LightSteelBlue", "LightSlateGray", "SlateGray", "DodgerBlue",
    "AliceBlue", "SteelBlue", "LightSkyBlue", "SkyBlue", "DeepSkyBlue", "LightBlue", "PowderBlue",
    "CadetBlue", "Azure", "LightCyan", "PaleTurquoise", "Cyan", "Aqua", "DarkTurquoise", "DarkSlateGray",
    "DarkCyan", "Teal", "MediumTurquoise", "LightSeaGreen", "Turquoise", "Aquamarine", "MediumAquamarine",
    "MediumSpringGreen", "MintCream", "SpringGreen", "MediumSeaGreen", "SeaGreen", "Honeydew", "LightGreen",
    "PaleGreen", "DarkSeaGreen", "LimeGreen", "Lime", "ForestGreen", "Green", "DarkGreen", "Chartreuse",
    "LawnGreen", "GreenYellow", "DarkOliveGreen", "YellowGreen", "OliveDrab", "Beige",
    "LightGoldenrodYellow", "Ivory", "LightYellow", "Yellow", "Olive", "DarkKhaki", "LemonChiffon",
    "PaleGoldenrod", "Khaki", "Gold", "Cornsilk", "Goldenrod", "DarkGoldenrod", "FloralWhite", "OldLace",
    "Wheat", "Moccasin", "Orange", "PapayaWhip", "BlanchedAlmond", "NavajoWhite", "AntiqueWhite", "Tan",
    "BurlyWood", "Bisque", "DarkOrange", "Linen", "Peru", "PeachPuff", "SandyBrown", "Chocolate",
    "SaddleBrown", "Seashell", "Sienna", "LightSalmon", "Coral", "OrangeRed", "DarkSalmon", "Tomato",
    "MistyRose", "Salmon", "Snow", "LightCoral", "RosyBrown", "IndianRed", "Red", "Brown", "FireBrick",
    "DarkRed", "Maroon", "White", "WhiteSmoke", "Gainsboro", "LightGrey", "Silver", "DarkGray", "Gray",
    "DimGray", "Black"};

// Both lengths are checked at compile time because a reader walks the two arrays with one index.
// The check also catches a comma lost between two names: the compiler joins neighbouring string
// literals, so "clBlack" "clMaroon" would become one entry and leave 51. It cannot see two entries
// that have changed places.
static_assert(std::size(kVespraColors) == 52 && std::size(kVespraNames) == 52);
static_assert(std::size(kHtml4Colors) == 16 && std::size(kHtml4Names) == 16);
static_assert(std::size(kX11Colors) == 140 && std::size(kX11Names) == 140);
// Equal counts do not prove that both X11 tables hold the same colours; a keyword added to one has
// to be added to the other by hand, and all four figures raised.
static_assert(std::size(kX11OrderedColors) == 140 && std::size(kX11OrderedNames) == 140);

}  // namespace

// The reference stays valid until the program ends, so a caller may keep it.
const ColorList& vespraColorList() {
  // The list stores only the addresses and lengths of the static arrays above. As a local static
  // it is built once, on the first call, even when several threads arrive together.
  static const ColorList list{kVespraColors, kVespraNames};
  return list;
}

const ColorList& html4ColorList() {
  static const ColorList list{kHtml4Colors, kHtml4Names};
  return list;
}

const ColorList& x11ColorList() {
  static const ColorList list{kX11Colors, kX11Names};
  return list;
}

// Index positions are not interchangeable with x11ColorList: index 0 is LightPink here and
// AliceBlue there. An index taken from one list must not be used in the other.
const ColorList& x11OrderedColorList() {
  static const ColorList list{kX11OrderedColors, kX11OrderedNames};
  return list;
}

// Each record has a null first member and the numeric identifier of its string, so a number
// changed here must be changed in the string table too. A const at namespace scope is normally
// private to its source file; the extern declaration in the header is what makes these four
// visible to others.
const TResStringRec scxEditRegTrackBar = {nullptr, 64569};
const TResStringRec scxEditRegProgressBar = {nullptr, 64570};
const TResStringRec scxEditRegLabel = {nullptr, 64571};
const TResStringRec scxEditRegColorComboBox = {nullptr, 64656};
