// Mask: edit masks and the masked edit.
#include "platform/gui/Mask.h"

#include <algorithm>
#include <cctype>

#include "platform/gui/Clipbrd.h"
#include "platform/gui/GuiPublish.h"
#include "platform/rtl/SysUtils.h"

namespace mask_detail {

// Works in two passes: the first cuts EditMask at its ';' separators, the second turns the mask
// field into one Position per displayed character. Directives such as '>' or '!' yield no
// position, so "(999) 000;0;_" gives 9 positions, literals not saved and '_' as blank.
Layout parse(const std::string& EditMask) {
  Layout layout;
  // The fields: mask ; save literals ; blank (a ';' after '\' belongs to the mask).
  std::vector<std::string> fields(1);
  for (size_t i = 0; i < EditMask.size(); ++i) {
    char c = EditMask[i];
    // The backslash is kept together with its character, because the second pass still has to see
    // the pair to make a literal of it. Only the mask field knows escapes.
    if (c == mDirLiteral && i + 1 < EditMask.size() && fields.size() == 1) {
      fields.back() += c;
      fields.back() += EditMask[++i];
    } else if (c == mMskFieldSeparator && fields.size() < 3) {
      // After two separators a further ';' is ordinary text, so "00;0;;" makes ';' itself the
      // blank.
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  // A missing or empty field leaves the Layout default in force, and any first character other
  // than '0' means the literals are saved.
  if (fields.size() > 1 && !fields[1].empty()) layout.SaveLiterals = fields[1][0] != '0';
  if (fields.size() > 2 && !fields[2].empty()) layout.Blank = fields[2][0];
  const std::string& mask = fields[0];
  int caseMode = 0;
  for (size_t i = 0; i < mask.size(); ++i) {
    char c = mask[i];
    Position p;
    switch (c) {
      case mDirReverse:
        layout.Reverse = true;
        continue;
      case mDirUpperCase:
        caseMode = 1;
        continue;
      case mDirLowerCase:
        // "<>" ends any case conversion; "<" alone converts to lower case.
        if (i + 1 < mask.size() && mask[i + 1] == mDirUpperCase) {
          caseMode = 0;
          ++i;
        } else {
          caseMode = -1;
        }
        continue;
      case mDirLiteral:
        // A backslash that ends the mask has nothing to escape and adds no position.
        if (i + 1 < mask.size()) p.Literal = mask[++i];
        else continue;
        break;
      case mMskAlpha:
      case mMskAlphaNum:
      case mMskAscii:
      case mMskNumeric:
        // A nonzero Mask is what marks a position as editable; literals leave it 0, and the rest
        // of the code tells the two apart by that.
        p.Mask = c;
        p.Required = true;
        p.Case = caseMode;
        break;
      case mMskAlphaOpt:
      case mMskAlphaNumOpt:
      case mMskAsciiOpt:
      case mMskNumericOpt:
      case mMskNumSymOpt:
        p.Mask = c;
        p.Case = caseMode;
        break;
      case mMskTimeSeparator:
        // The separator is read while parsing, so a layout already made keeps the character it was
        // made with.
        p.Literal = TimeSeparator;
        break;
      case mMskDateSeparator:
        p.Literal = DateSeparator;
        break;
      default:
        p.Literal = c;
        break;
    }
    layout.Positions.push_back(p);
  }
  return layout;
}

// The result has exactly one character per position: a short Value leaves blanks and a long one
// loses its surplus. Characters are laid in as given; the checks and case conversion of typed keys
// belong to KeyPress.
std::string editTextOf(const Layout& L, const std::string& Value, char Blank) {
  const auto& positions = L.Positions;
  std::string text(positions.size(), Blank);
  for (size_t i = 0; i < positions.size(); ++i)
    if (!positions[i].Mask) text[i] = positions[i].Literal;
  auto put = [&](size_t pos, char c) {
    // Text() turns blanks into spaces, and this turns them back, so a value read from the edit can
    // be set again unchanged.
    if (c == ' ') c = Blank;
    text[pos] = c;
  };
  if (L.SaveLiterals) {
    // Value has the literals in their places: position by position.
    size_t n = std::min(Value.size(), positions.size());
    // With Reverse a short value is aligned to the right: 3 characters in 5 positions start at
    // position 2.
    size_t offset = L.Reverse && Value.size() < positions.size() ? positions.size() - Value.size() : 0;
    for (size_t i = 0; i < n; ++i) {
      size_t pos = i + offset;
      if (positions[pos].Mask) put(pos, Value[i]);
    }
    return text;
  }
  // Value holds the edit positions' characters only.
  std::vector<size_t> editable;
  for (size_t i = 0; i < positions.size(); ++i)
    if (positions[i].Mask) editable.push_back(i);
  size_t n = std::min(Value.size(), editable.size());
  size_t offset = L.Reverse ? editable.size() - n : 0;
  // With Reverse the last characters win. For "!999;0", "12" gives "_12" and "1234" gives "234";
  // without '!' they give "12_" and "123".
  for (size_t i = 0; i < n; ++i) put(editable[i + offset], Value[L.Reverse ? Value.size() - n + i : i]);
  return text;
}

}  // namespace mask_detail

std::string FormatMaskText(const std::string& EditMask, const std::string& Value) {
  mask_detail::Layout layout = mask_detail::parse(EditMask);
  // An empty mask formats nothing and hands Value back untouched.
  if (layout.Positions.empty()) return Value;
  return mask_detail::editTextOf(layout, Value, ' ');
}

char MaskGetMaskBlank(const std::string& EditMask) { return mask_detail::parse(EditMask).Blank; }

bool MaskGetMaskSave(const std::string& EditMask) { return mask_detail::parse(EditMask).SaveLiterals; }

// =======================================================================================
// TCustomMaskEdit
// =======================================================================================

RTL_BEGIN_CLASS(TCustomMaskEdit)
  b.Message(CM_ENTER, &TCustomMaskEdit::CMEnter);
  b.Message(CM_EXIT, &TCustomMaskEdit::CMExit);
  // The native handling of these three would insert or remove characters and shift the rest off
  // their positions, so they are taken over while a mask is set.
  b.Message(WM_PASTE, &TCustomMaskEdit::WMPaste);
  b.Message(WM_CUT, &TCustomMaskEdit::WMCut);
  b.Message(WM_CLEAR, &TCustomMaskEdit::WMClear);
RTL_END_CLASS

TCustomMaskEdit::TCustomMaskEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

void TCustomMaskEdit::SetEditMask(const TEditMask& Value) {
  if (Value == editMask_) return;
  // The value must be read before the members below change, since Text() interprets the window's
  // text through the old positions and blank.
  std::string text = Text();
  editMask_ = Value;
  mask_detail::Layout layout = mask_detail::parse(Value);
  positions_ = layout.Positions;
  blank_ = layout.Blank;
  saveLiterals_ = layout.SaveLiterals;
  reverse_ = layout.Reverse;
  if (IsMasked()) {
    // MaxLength follows the mask, one character per position, and replaces whatever was set
    // before.
    SetMaxLength(static_cast<Integer>(positions_.size()));
    SetText(text);
  } else {
    SetMaxLength(0);
    TCustomEdit::SetText(text);
  }
}

// The text of an edit with no value: literals in place and blanks elsewhere. clearRange cuts its
// replacements from it.
std::string TCustomMaskEdit::emptyText() const {
  mask_detail::Layout layout;
  layout.Positions = positions_;
  layout.SaveLiterals = saveLiterals_;
  layout.Reverse = reverse_;
  return mask_detail::editTextOf(layout, "", blank_);
}

std::string TCustomMaskEdit::EditText() { return TControl::Text(); }

void TCustomMaskEdit::SetEditText(const std::string& Value) { TControl::SetText(Value); }

// Reverses editTextOf. With "(999) 000;0;_", the window text "(12_) 345" gives "12 345": the inner
// blank stays as a space, so the characters after it return to their own positions.
std::string TCustomMaskEdit::Text() {
  std::string edit = TControl::Text();
  if (!IsMasked()) return edit;
  std::string result;
  for (size_t i = 0; i < positions_.size() && i < edit.size(); ++i) {
    if (!positions_[i].Mask) {
      if (saveLiterals_) result += edit[i];
      continue;
    }
    result += edit[i] == blank_ ? ' ' : edit[i];
  }
  // With saved literals nothing is trimmed, because each character's index is its position.
  // Otherwise blanks go from the end, or from the start with Reverse; an edit with only blanks
  // gives an empty string.
  if (!saveLiterals_) {
    // Empty positions are not characters of the value.
    if (reverse_) result.erase(0, result.find_first_not_of(' ') == std::string::npos ? result.size() : result.find_first_not_of(' '));
    else result.erase(result.find_last_not_of(' ') + 1);
  }
  return result;
}

void TCustomMaskEdit::SetText(const std::string& Value) {
  if (!IsMasked()) {
    TCustomEdit::SetText(Value);
    return;
  }
  mask_detail::Layout layout;
  layout.Positions = positions_;
  layout.SaveLiterals = saveLiterals_;
  layout.Reverse = reverse_;
  TControl::SetText(mask_detail::editTextOf(layout, Value, blank_));
}

void TCustomMaskEdit::Clear() { SetText(""); }

// Clearing Modified also lets the user leave the edit afterwards, since ValidateEdit checks only
// modified text.
void TCustomMaskEdit::Reset() {
  if (!IsMasked() || !Modified()) return;
  SetEditText(oldValue_);
  SetModified(false);
}

bool TCustomMaskEdit::accepts(const Position& P, char C) const {
  // isdigit is undefined for negative values, which a plain char above 127 can have.
  auto u = static_cast<unsigned char>(C);
  bool alpha = IsCharAlphaA(C) != FALSE;
  bool digit = std::isdigit(u) != 0;
  switch (P.Mask) {
    case mMskAlpha:
    case mMskAlphaOpt: return alpha;
    case mMskAlphaNum:
    case mMskAlphaNumOpt: return alpha || digit;
    case mMskAscii:
    case mMskAsciiOpt: return u >= ' ';
    case mMskNumeric:
    case mMskNumericOpt: return digit;
    case mMskNumSymOpt: return digit || C == '+' || C == '-' || C == ' ';
    default: return false;
  }
}

// Converts through a one-character string because the RTL's case functions work on strings.
char TCustomMaskEdit::applyCase(const Position& P, char C) const {
  std::string s(1, C);
  if (P.Case > 0) s = AnsiUpperCase(s);
  else if (P.Case < 0) s = AnsiLowerCase(s);
  return s[0];
}

// The first editable position at or after From, or -1 when only literals follow.
Integer TCustomMaskEdit::nextEditPosition(Integer From) const {
  for (Integer i = std::max(0, From); i < static_cast<Integer>(positions_.size()); ++i)
    if (positions_[static_cast<size_t>(i)].Mask) return i;
  return -1;
}

Integer TCustomMaskEdit::previousEditPosition(Integer From) const {
  for (Integer i = std::min(From, static_cast<Integer>(positions_.size()) - 1); i >= 0; --i)
    if (positions_[static_cast<size_t>(i)].Mask) return i;
  return -1;
}

// Selects exactly one character and replaces it, so the text keeps its length and the later
// positions stay put. The callers place the caret afterwards.
void TCustomMaskEdit::putChar(Integer Pos, char C) {
  char text[2] = {C, '\0'};
  SendMessageA(Handle(), EM_SETSEL, Pos, Pos + 1);
  SendMessageA(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
}

// Overwrites the range with the same stretch of the empty text, which restores literals and keeps
// the length: in "99-99", clearing 1 to 4 of "12-34" leaves "1_-_4". End is cut to the text's
// length, so Delete at the very end does nothing.
void TCustomMaskEdit::clearRange(Integer Start, Integer End) {
  std::string empty = emptyText();
  End = std::min<Integer>(End, static_cast<Integer>(empty.size()));
  if (End <= Start) return;
  std::string part = empty.substr(static_cast<size_t>(Start), static_cast<size_t>(End - Start));
  SendMessageA(Handle(), EM_SETSEL, Start, End);
  SendMessageA(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(part.c_str()));
  SendMessageA(Handle(), EM_SETSEL, Start, Start);
}

void TCustomMaskEdit::KeyDown(Word& Key, TShiftState Shift) {
  // The inherited call comes first so that a handler can set Key to 0 and stop the mask's own
  // handling.
  TCustomEdit::KeyDown(Key, Shift);
  if (!IsMasked() || Key == 0) return;
  if (Key == VK_ESCAPE && Modified()) {
    Reset();
    // A Key of 0 keeps the native edit from acting on the key as well. Without changes to undo,
    // Esc is passed on.
    Key = 0;
    return;
  }
  // Shift+Delete with a selection cuts (WM_CUT), which keeps the mask too.
  if (Key == VK_DELETE && !ReadOnly() && !(Shift.Contains(ssShift) && SelLength() > 0)) {
    Integer start = SelStart(), len = SelLength();
    clearRange(start, start + std::max(1, len));
    Key = 0;
  }
}

// Sets Key to 0 for each key it deals with, so the native edit does not insert it a second time.
void TCustomMaskEdit::KeyPress(char& Key) {
  TCustomEdit::KeyPress(Key);
  if (!IsMasked() || Key == 0 || ReadOnly()) return;
  if (Key == VK_BACK) {
    Integer start = SelStart(), len = SelLength();
    if (len > 0) {
      // Without a selection, Backspace skips literals: in "99-99" with the caret at 3, it empties
      // position 1 and puts the caret there.
      clearRange(start, start + len);
    } else if (Integer pos = previousEditPosition(start - 1); pos >= 0) {
      putChar(pos, blank_);
      SendMessageA(Handle(), EM_SETSEL, pos, pos);
    }
    Key = '\0';
    return;
  }
  // Other control characters, such as Ctrl+C, are left for the window to handle.
  if (static_cast<unsigned char>(Key) < ' ') return;
  Integer start = SelStart(), len = SelLength();
  Integer pos = nextEditPosition(start);
  // Tested before anything is cleared, so a refused key leaves the selected text intact.
  if (pos < 0 || !accepts(positions_[static_cast<size_t>(pos)], Key)) {
    MessageBeep(0);
    Key = '\0';
    return;
  }
  // Must come before putChar, or it would wipe the new character. A single selected character
  // needs no clearing.
  if (len > 1) clearRange(start, start + len);
  putChar(pos, applyCase(positions_[static_cast<size_t>(pos)], Key));
  // The caret jumps over literals: in "99-99" a digit typed at 1 moves it to 3. After the last
  // editable position it stands right behind the character.
  Integer next = nextEditPosition(pos + 1);
  Integer caret = next < 0 ? pos + 1 : next;
  SendMessageA(Handle(), EM_SETSEL, caret, caret);
  Key = '\0';
}

void TCustomMaskEdit::ValidateEdit() {
  if (!IsMasked() || !Modified()) return;
  std::string text = EditText();
  for (size_t i = 0; i < positions_.size(); ++i) {
    const Position& p = positions_[i];
    // A space counts as empty too, even when the mask's blank is another character.
    if (!p.Required || (i < text.size() && text[i] != blank_ && text[i] != ' ')) continue;
    // Focus and caret go to the first empty required position before the exception is raised, so
    // the user can fill it at once.
    if (CanFocus()) SetFocus();
    if (HandleAllocated()) SendMessageA(WindowHandle(), EM_SETSEL, i, i);
    throw EDBEditError("Invalid input value.  Use escape key to abandon changes");
  }
}

void TCustomMaskEdit::CMEnter(TCMEnter& Message) {
  if (IsMasked() && !ComponentState().Contains(csDesigning)) {
    // Reset restores this copy of the raw window text, and clearing Modified makes ValidateEdit
    // judge only changes made from here on.
    oldValue_ = EditText();
    SetModified(false);
    if (!AutoSelect() || controlState_.Contains(csLButtonDown)) {
      // A mask of literals alone has no editable position, and the -1 becomes 0.
      Integer pos = std::max(0, nextEditPosition(0));
      SendMessageA(Handle(), EM_SETSEL, pos, pos);
    }
  }
  INHERITED_MESSAGE(Message);
}

void TCustomMaskEdit::CMExit(TCMExit& Message) {
  // When this raises, the inherited exit handling below does not run.
  if (IsMasked() && !ComponentState().Contains(csDesigning)) ValidateEdit();
  INHERITED_MESSAGE(Message);
}

void TCustomMaskEdit::WMPaste(TMessage& Message) {
  if (!IsMasked() || ReadOnly()) {
    INHERITED_MESSAGE(Message);
    return;
  }
  // Pasted text is typed into the positions, one character after the other.
  std::string text = Clipboard()->AsText();
  // Each character passes the same checks as a typed one. Pasting "12-34" into "99-99" skips the
  // literal after the 2, refuses the '-' with a beep and goes on with the 3.
  for (char c : text) {
    char key = c;
    KeyPress(key);
  }
}

void TCustomMaskEdit::WMCut(TMessage& Message) {
  if (!IsMasked()) {
    INHERITED_MESSAGE(Message);
    return;
  }
  // A read-only edit still copies; only the removal is withheld.
  CopyToClipboard();
  if (!ReadOnly()) clearRange(SelStart(), SelStart() + SelLength());
}

void TCustomMaskEdit::WMClear(TMessage& Message) {
  if (!IsMasked()) {
    INHERITED_MESSAGE(Message);
    return;
  }
  if (!ReadOnly()) clearRange(SelStart(), SelStart() + SelLength());
}

void TCustomMaskEdit::Loaded() {
  TCustomEdit::Loaded();
  // Reading the value and laying it in again brings the loaded text to one character per position,
  // with the literals in place.
  if (IsMasked()) SetText(Text());
}

RTL_IMPLEMENT_CLASS(EDBEditError)

RTL_BEGIN_CLASS(TMaskEdit)
  using T = TMaskEdit;
  publishPlacement(b);
  PUBLISH(AutoSelect).Default(true);
  PUBLISH(AutoSize).Default(true);
  publishBevels(b);
  PUBLISH(BorderStyle).Default(bsSingle);
  PUBLISH(CharCase).Default(ecNormal);
  publishLook(b);
  publishDragProperties(b);
  PUBLISH(EditMask);
  PUBLISH(ImeMode).Default(imDontCare);
  PUBLISH(ImeName);
  PUBLISH(MaxLength).Default(0);
  PUBLISH(ParentColor).Default(false);
  publishParentFlags(b);
  PUBLISH(PasswordChar).Default(0);
  PUBLISH(ReadOnly).Default(false);
  publishWindowFlags(b, true);
  PUBLISH(Text);
  publishEditEvents(b);
RTL_END_CLASS

namespace MaskUnit {

void Initialize() { RegisterClass(TMaskEdit::StaticClass()); }

void Finalize() { UnRegisterClass(TMaskEdit::StaticClass()); }

}  // namespace MaskUnit
