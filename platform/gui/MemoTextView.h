#pragma once
// A memo's text kept in the memo itself and drawn by it: the lines live in one block with an
// index of where each starts, and a paint draws only the lines in view. A memo that holds a long
// text (a calculation log of hundreds of thousands of lines) uses it instead of the system's edit
// control, which lays out and measures every line each time the text is handed to it.
//
// The view answers the edit control's messages that callers send (WM_GETTEXT, WM_SETTEXT, EM_GETSEL,
// EM_SETSEL, EM_REPLACESEL, EM_LINEINDEX, EM_GETLINE, EM_GETFIRSTVISIBLELINE ...) with the edit
// control's meaning, so the memo's interface works unchanged; character positions count a line
// break as its two characters, or as one where the view stands for a rich edit (SetRichEditRules),
// whose positions count a paragraph's end as one. It draws, scrolls (keys, wheel, both bars), moves the caret,
// selects (mouse, Shift with the keys, Ctrl+A), copies, cuts, pastes, types, deletes and undoes
// the last edit as a memo does. Without wrapping a long line scrolls sideways; with it (SetWraps)
// each line is laid out in rows at the text area's width, as the system's wrapped edit controls
// do, and everything on screen goes by rows: drawing, scrolling, the caret, the mouse and the
// keys, and the messages about lines and where they show (EM_GETLINECOUNT, EM_LINEINDEX ...),
// which then answer rows as the wrapped edit control does. The text itself keeps its own lines.
#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct TMessage;

// The text: lines joined by CR LF in one string, and where each line starts. Every line break in
// it is a CR LF pair; text handed in with single CRs or LFs has them made pairs.
class MemoText {
public:
  MemoText() : starts_{0} {}

  const std::string& Text() const { return text_; }
  size_t Size() const { return text_.size(); }
  // Lines as the edit control counts them: an empty text, or one ending in a line break, has an
  // empty last line.
  size_t LineCount() const { return starts_.size(); }
  size_t LineStart(size_t Line) const { return starts_[Line]; }
  size_t LineLength(size_t Line) const { return lineEnd(Line) - starts_[Line]; }
  std::string Line(size_t Line) const { return text_.substr(starts_[Line], LineLength(Line)); }
  const char* LineData(size_t Line) const { return text_.data() + starts_[Line]; }
  // The line holding the position (a position at a line's end belongs to that line).
  size_t LineOf(size_t Pos) const;

  // Replaces [From, To) by S; returns where the text put in ends.
  size_t Replace(size_t From, size_t To, const std::string& S);
  // Moves a position off the middle of a line break and into the text.
  size_t Clamp(size_t Pos) const;

  // S with every line break a CR LF pair.
  static std::string WithPairedBreaks(const std::string& S);

private:
  size_t lineEnd(size_t Line) const { return Line + 1 < starts_.size() ? starts_[Line + 1] - 2 : text_.size(); }

  std::string text_;
  std::vector<uint32_t> starts_;
};

// What the system's shaping does to a pair of characters standing in one script item, in a font:
// the pixels it takes beyond the two characters' widths (kerned nearer or farther), and whether
// they become one glyph.
struct ShapedPair {
  bool known = false;  // measured
  bool joined = false;
  int8_t excess = 0;
};

class MemoTextView {
public:
  // Changed is called after each change of the text that the edit control reports (EN_CHANGE).
  explicit MemoTextView(std::function<void()> Changed) : changed_(std::move(Changed)) {}

  MemoText& Text() { return text_; }
  const MemoText& Text() const { return text_; }

  // The window the view draws in, or null while there is none.
  void Attach(HWND Window);
  HWND Window() const { return window_; }

  // Replaces [From, To) of the text as an edit of the lines list does: the caret goes after the
  // text put in and is brought into view. While an update holds the view, the change is told,
  // the bars set and the window drawn once, when it ends.
  void ReplaceRange(size_t From, size_t To, const std::string& S);
  void SetUpdating(bool Updating);

  // Whether the lines are wrapped at the text area's width. Rows are laid out only while the view
  // has a window, from the characters' widths it keeps, and again only for what changes.
  void SetWraps(bool Wraps);
  bool Wraps() const { return wraps_; }
  // The tabs' spacing in twips; 0 for the edit control's, eight average characters.
  void SetTabStop(int Twips);
  // The pixels between each side of the window and the text: the rich edit keeps one; -1 for
  // the edit control's, half the font's average letter (and one more inside a sunken edge).
  void SetMargin(int Pixels);
  // Whether the view takes text as the system's rich edit does: the positions the messages take
  // and give count a line break as one character, a CR CR LF in text put in is one blank, and
  // wrapped lines break into the rich edit's rows.
  void SetRichEditRules(bool Value) {
    breakCountsOne_ = Value;
    invalidateRows();
    if (window_) fontChanged(font_);  // the two controls' tabs stand apart
  }
  // A position in the text, counted as the messages count it, and back.
  size_t OuterPos(size_t Pos) const;
  size_t InnerPos(size_t Outer) const;

  // Handles a message the edit control would answer; false for any other.
  bool Handle(TMessage& Message);

private:
  // The messages by what they answer: the text, its selection and its edits; its lines and where
  // they show; the window's own state; the user's input.
  bool handleTextMessage(TMessage& Message);
  bool handleLinesMessage(TMessage& Message);
  bool handleWindowMessage(TMessage& Message);
  bool handleInputMessage(TMessage& Message);
  LRESULT copyText(char* Buffer, size_t Size) const;
  void selectRange(int Start, int End);
  LRESULT copyRow(size_t Row, char* Buffer) const;
  // Where the character at Pos shows in the client area, or nothing without a window.
  bool posFromChar(size_t Pos, POINT& Where) const;
  LRESULT charFromPos(LPARAM Where) const;
  // EM_FINDTEXT's answer: where What is found in Range, counted as the messages count, or -1.
  LRESULT findText(WPARAM Flags, const char* What, LONG From, LONG To) const;

  // The selection: the anchor stays, the caret moves.
  size_t selStart() const { return std::min(anchor_, caret_); }
  size_t selEnd() const { return std::max(anchor_, caret_); }

  bool readOnly() const;
  void setText(const std::string& S);
  // S as the text holds it: its line breaks CR LF pairs, after the rich edit's rules.
  std::string taken(const std::string& S) const;
  // Every change of the text goes through here, which keeps the widest line's width known.
  size_t replaceText(size_t From, size_t To, const std::string& S);
  // Puts S in place of the selection; SelectPut leaves what was put selected (an undo does).
  void replaceSelection(const std::string& S, bool ByUser, bool SelectPut = false);
  // AfterWrap: a position where a line wraps stands at the end of the row before (End puts the
  // caret there) rather than at the start of the next.
  void moveCaret(size_t Pos, bool Extend, bool AfterWrap = false);
  void changed();

  // Rows: the lines as drawn. Unwrapped, each line is one row; wrapped, rows_ holds where each
  // row starts, laid out when first needed.
  bool wrapping() const { return wraps_ && window_; }
  // Adds where the line breaks into rows rowsWidth_ wide: the start of each row after its first.
  void wrapLine(size_t Line, std::vector<uint32_t>& RowStarts) const;
  // The same as the system's wrapped edit control breaks the line, measuring each row as one run
  // (editAdvances, tabs from the row's start). The rest of the line, measured whole, is the last
  // row once it fits; otherwise the row's end is guessed in proportion to the width and sought
  // back from there to the first break (by the system's line-breaking rules: after blanks, after
  // a hyphen, before a currency sign ...) up to which the row fits, so a row may hold less than
  // would fit. Where no break fits, the row ends one character before the last whose advance
  // ends within the width. No row reaches past the width, but a row of one character.
  void wrapLineAsEdit(size_t Line, std::vector<uint32_t>& RowStarts) const;
  // Each character's advance in the line as the edit control measures it: its width in the font,
  // kerned with the next one where the system's string analysis kerns the pair (within a script
  // item). A tab's is 0: it reaches the next stop from where it stands.
  void editAdvances(const char* S, size_t Length, std::vector<long>& Advances) const;
  // The same as the system's rich edit lays the line out, by the script items it splits a
  // paragraph into (ScriptItemize's: letters, digits, kinds of punctuation, each blank mostly
  // with the item before it), with the widths its shaping gives pairs in one item (kerned, or
  // joined in one glyph). Within an item, a word at the row's end stays on the row only if the
  // blank after it fits too; blanks that end their item stay on the row however far they reach;
  // a tab reaching past the width starts the next row; a word longer than a row breaks before
  // its first character past the width.
  // Blanks right after a tab take no room, nor do blanks that open a line up to a tab.
  void wrapLineAsRichEdit(size_t Line, std::vector<uint32_t>& RowStarts) const;
  // The same layout, with the room each character of the line takes in its row (Advances, when
  // asked: what the caret, the mouse and the drawing go by) as the rows' ends leave it.
  void layOutAsRichEdit(size_t Line, std::vector<uint32_t>* RowStarts, std::vector<long>* Advances) const;
  void ensureRows() const;
  // Forgets the rows (the width or the font changed); the row at the top stays at the top.
  void invalidateRows();
  size_t rowCount() const;
  size_t rowStart(size_t Row) const;
  // Where the row's characters end: at its line's end, or where the next row of its line starts.
  size_t rowEnd(size_t Row) const;
  size_t rowOf(size_t Pos, bool AfterWrap = false) const;
  size_t caretRow() const { return rowOf(caret_, caretAfterWrap_); }
  // Whether Pos is where a line wraps: the start of a row that is not its line's first.
  bool isWrapPoint(size_t Pos) const;
  long wrapWidth() const;

  // Geometry.
  void fontChanged(HFONT Font);
  RECT textArea() const;
  int visibleLines() const;
  int rowTop(size_t Row) const;
  // Pixels from position From to To of one line: each character the room it takes in its row
  // (lineAdvances), a tab up to the next stop counted from From. Measured here rather than by the
  // system, whose extents stop at 16 bits.
  long advance(size_t From, size_t To) const;
  // The same with each character its plain width in the font: what the horizontal bar spans,
  // cheap to find for every line of a long text.
  long plainAdvance(size_t From, size_t To) const;
  // The room each character of the line takes where it is drawn: as the edit control measures
  // each row (editAdvances, blanks right after a tab of the row taking none), or for a rich
  // edit, as the system's rich edit places it (pairs kerned or joined by its shaping, blanks
  // after a tab taking none). Kept for the last line asked until the text, font or width changes.
  const std::vector<long>& lineAdvances(size_t Line) const;
  long xOf(size_t Row, size_t Pos) const;
  // A line's drawn width, and the widest line's: what the horizontal bar spans.
  long lineWidth(size_t Line) const { return plainAdvance(text_.LineStart(Line), text_.LineStart(Line) + text_.LineLength(Line)); }
  long widestLine() const;
  // The position in the row nearest to X; AfterWrap tells that it is the row's end where it wraps.
  // Halfway between two, the earlier, or the later with LaterAtHalf (and always for a rich edit).
  size_t posInRow(size_t Row, long X, bool* AfterWrap = nullptr, bool LaterAtHalf = false) const;
  size_t posAt(POINT Client, bool* AfterWrap = nullptr) const;
  // Left may go past the widest line's end only where the caret needs it (Free).
  void scrollTo(long Top, long Left, bool Free = false);
  void scrollCaretIntoView();
  void updateBars();
  void placeCaret();
  void redraw();

  // Input.
  void keyDown(WPARAM Key);
  void charTyped(WPARAM Char);
  void mouseDown(WPARAM Keys, LPARAM Where, bool Double);
  void mouseMove(LPARAM Where);
  void scrollMessage(int Bar, WPARAM Request);
  void contextMenu(LPARAM Where);
  // Where Ctrl+Left and Ctrl+Right go from Pos: by the system's line-breaking rules within a row,
  // as the edit control, or by blanks within a line, as the rich edit.
  size_t wordStartBefore(size_t Pos) const;
  size_t wordEndAfter(size_t Pos) const;
  // The word a double click at Pos selects, as [first, second).
  std::pair<size_t, size_t> wordAround(size_t Pos) const;

  // Clipboard and undo.
  void copy() const;
  void cut();
  void paste();
  void clear();
  void undo();

  void paint(HDC Dc, const RECT& Update);
  // Draws the characters [From, To) of the row starting at RowStart that fall within the area.
  void drawColumns(HDC Dc, size_t RowStart, size_t From, size_t To, int Y, const RECT& Area) const;

  MemoText text_;
  std::function<void()> changed_;
  HWND window_ = nullptr;
  HFONT font_ = nullptr;
  int lineHeight_ = 16;
  int charWidth_ = 7;
  int tabWidth_ = 56;
  int tabTwips_ = 0;
  int margin_ = 2;      // -1 for fontMargin_
  int fontMargin_ = 2;  // the edit control's margin in the font
  LONG bars_ = 0;
  bool sunken_ = false;  // the window has a sunken edge (WS_EX_CLIENTEDGE)  // WS_VSCROLL, WS_HSCROLL and ES_DISABLENOSCROLL of the window's style when attached
  bool breakCountsOne_ = false;
  std::array<int, 256> widths_{};  // each character's width in the font
  mutable std::vector<ShapedPair> shapedPairs_;
  mutable std::vector<ShapedPair> editPairs_;  // each pair's kerning as the edit control measures it
  mutable std::vector<long> editSums_;    // a line's advances summed, kept between lines as wrapLineAsEdit lays them out
  mutable std::vector<size_t> editTabs_;  // where that line's tabs stand
  mutable std::vector<long> editTails_;   // that line's width from each tab's end to the line's end
  mutable size_t advancesLine_ = SIZE_MAX;  // the line advances_ holds, SIZE_MAX for none
  mutable std::vector<long> advances_;  // by the pair's two characters, filled as pairs are met
  mutable long widest_ = 0;         // the widest line's width, while widestKnown_
  mutable bool widestKnown_ = true;
  bool wraps_ = false;
  mutable std::vector<uint32_t> rows_;  // each row's start while wrapping and rowsValid_
  mutable bool rowsValid_ = false;
  mutable long rowsWidth_ = 0;          // the width the rows were laid out at
  mutable size_t topPos_ = 0;           // the top row's start, kept while the rows are laid out again
  bool deferred_ = false;               // a resize out of sight, whose bars and scrolling wait for a paint
  size_t anchor_ = 0;
  size_t caret_ = 0;
  bool caretAfterWrap_ = false;
  long goalX_ = -1;  // the column's x that Up and Down keep, -1 for the caret's own
  mutable long top_ = 0;  // the first row in view
  long left_ = 0;   // the pixels scrolled sideways
  bool modified_ = false;
  bool focused_ = false;
  bool dragging_ = false;
  size_t limit_ = 0;  // characters typing may reach, 0 for no limit
  int updating_ = 0;
  bool changedWhileUpdating_ = false;
  bool redrawWhenUpdated_ = false;  // a drawing or the bars put off while an update holds the view
  // The last edit, to undo: where it was, the text it removed and how long the text it put is.
  struct UndoStep {
    bool valid = false;
    size_t at = 0;
    std::string removed;
    size_t insertedLength = 0;
  } undo_;
};
