#pragma once
// MaskText: edit masks as text, without the edit that follows them: the mask characters,
// a mask taken apart into its positions, and a value laid into a mask. Units that format
// or check masked text need only this header, not the edit in platform/gui/Mask.h.
//
// An edit mask has up to three fields separated by ';': the mask, then '0' when the
// literal characters are not part of Text (they are by default), then the character that
// shows an empty position (default '_'). Mask characters:
//   L  a letter             l  a letter, optional
//   A  a letter or digit    a  a letter or digit, optional
//   C  any character        c  any character, optional
//   0  a digit              9  a digit, optional
//   #  a digit, '+', '-' or a blank, optional
//   :  the time separator   /  the date separator
//   >  upper case from here on;  <  lower case;  <>  no case change
//   !  optional positions left empty at the start instead of the end
//   \  the next character is a literal; any other character is a literal too.

#include <string>
#include <vector>

using TEditMask = std::string;

constexpr char mDirReverse = '!';
constexpr char mDirUpperCase = '>';
constexpr char mDirLowerCase = '<';
constexpr char mDirLiteral = '\\';
constexpr char mMskAlpha = 'L';
constexpr char mMskAlphaOpt = 'l';
constexpr char mMskAlphaNum = 'A';
constexpr char mMskAlphaNumOpt = 'a';
constexpr char mMskAscii = 'C';
constexpr char mMskAsciiOpt = 'c';
constexpr char mMskNumeric = '0';
constexpr char mMskNumericOpt = '9';
constexpr char mMskNumSymOpt = '#';
constexpr char mMskTimeSeparator = ':';
constexpr char mMskDateSeparator = '/';
constexpr char mMskFieldSeparator = ';';
constexpr char DefaultBlank = '_';

namespace mask_detail {
// One position of a mask's text.
struct Position {
  char Mask = 0;     // the mask character; 0 for a literal
  char Literal = 0;  // the literal shown
  bool Required = false;
  int Case = 0;  // 1 upper, -1 lower
};
// A mask taken apart: its positions and the settings of its other fields.
struct Layout {
  std::vector<Position> Positions;
  char Blank = '_';
  bool SaveLiterals = true;
  bool Reverse = false;
};
Layout parse(const std::string& EditMask);
// The edit text of Value in Layout (Value with or without literals as SaveLiterals
// says); empty positions hold Blank.
std::string editTextOf(const Layout& L, const std::string& Value, char Blank);
}  // namespace mask_detail

// Value laid into the mask for showing: the literals in place, Value's characters in the
// edit positions (Value holds the literals too when the mask saves them), empty positions
// as spaces.
std::string FormatMaskText(const std::string& EditMask, const std::string& Value);
// The blank character and the save-literals flag of a mask.
char MaskGetMaskBlank(const std::string& EditMask);
bool MaskGetMaskSave(const std::string& EditMask);
