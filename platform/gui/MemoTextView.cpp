#include "platform/gui/MemoTextView.h"

#include <richedit.h>
#include <usp10.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/gui/Clipbrd.h"
#include "platform/gui/GdiGuards.h"
#include "platform/rtl/System.h"

// =======================================================================================
// The text
// =======================================================================================

size_t MemoText::LineOf(size_t Pos) const {
  auto it = std::upper_bound(starts_.begin(), starts_.end(), static_cast<uint32_t>(std::min(Pos, text_.size())));
  return static_cast<size_t>(it - starts_.begin()) - 1;
}

size_t MemoText::Clamp(size_t Pos) const {
  Pos = std::min(Pos, text_.size());
  if (Pos > 0 && Pos < text_.size() && text_[Pos - 1] == '\r' && text_[Pos] == '\n') --Pos;
  return Pos;
}

std::string MemoText::WithPairedBreaks(const std::string& S) {
  if (S.find_first_of("\r\n") == std::string::npos) return S;
  std::string out;
  out.reserve(S.size() + S.size() / 16);
  for (size_t i = 0; i < S.size(); ++i) {
    char c = S[i];
    if (c == '\r') {
      if (i + 1 < S.size() && S[i + 1] == '\n') ++i;
      out += "\r\n";
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

size_t MemoText::Replace(size_t From, size_t To, const std::string& S) {
  From = Clamp(From);
  To = std::max(From, Clamp(To));
  const std::string put = WithPairedBreaks(S);
  const size_t firstLine = LineOf(From);
  const size_t lastLine = LineOf(To);
  // The starts after the lines touched move by the change of length; the touched lines' own
  // starts after the first are made again from the text put in.
  const auto delta = static_cast<int64_t>(put.size()) - static_cast<int64_t>(To - From);
  std::vector<uint32_t> added;
  for (size_t i = put.find("\r\n"); i != std::string::npos; i = put.find("\r\n", i + 2))
    added.push_back(static_cast<uint32_t>(From + i + 2));
  const bool atEnd = To == text_.size() && lastLine + 1 == starts_.size();
  text_.replace(From, To - From, put);
  if (atEnd && firstLine == lastLine) {
    // Text added at the end, as a log grows: nothing after it moves.
    starts_.insert(starts_.end(), added.begin(), added.end());
  } else {
    for (size_t i = lastLine + 1; i < starts_.size(); ++i) starts_[i] = static_cast<uint32_t>(starts_[i] + delta);
    starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(firstLine + 1),
                  starts_.begin() + static_cast<std::ptrdiff_t>(lastLine + 1));
    starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(firstLine + 1), added.begin(), added.end());
  }
  return From + put.size();
}

// =======================================================================================
// The view
// =======================================================================================

namespace {

// Where the blanks opening the run [From, To) of S end when a tab follows them (the system's
// string analysis gives them no room); From otherwise.
size_t blanksBeforeTab(const char* S, size_t From, size_t To) {
  size_t at = From;
  while (at < To && S[at] == ' ') ++at;
  return at < To && S[at] == '\t' ? at : From;
}

// A DC of the view's window with its font selected, for measuring.
class MeasureDC {
public:
  MeasureDC(HWND Window, HFONT Font) : window_(Window), dc_(GetDC(Window)), font_(dc_, Font) {}
  ~MeasureDC() { ReleaseDC(window_, dc_); }
  MeasureDC(const MeasureDC&) = delete;
  MeasureDC& operator=(const MeasureDC&) = delete;
  operator HDC() const { return dc_; }

private:
  HWND window_;
  HDC dc_;
  GdiSelection font_;
};

HFONT fontOr(HFONT Font) { return Font ? Font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)); }

}  // namespace

void MemoTextView::Attach(HWND Window) {
  invalidateRows();
  window_ = Window;
  focused_ = Window && GetFocus() == Window;
  if (!Window) return;
  // The bars the window was made with: a bar the view hides drops its style bit.
  bars_ = GetWindowLongA(Window, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL | ES_DISABLENOSCROLL);
  sunken_ = (GetWindowLongA(Window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0;
  fontChanged(font_);
  // Text put in before the window came shows with its caret in view, as once it has a window.
  scrollCaretIntoView();
  updateBars();
}

bool MemoTextView::readOnly() const {
  return window_ && (GetWindowLongA(window_, GWL_STYLE) & ES_READONLY) != 0;
}

void MemoTextView::changed() {
  if (updating_ > 0) {
    changedWhileUpdating_ = true;
    return;
  }
  updateBars();
  redraw();
  if (changed_) changed_();
}

std::string MemoTextView::taken(const std::string& S) const {
  if (!breakCountsOne_ || S.find("\r\r\n") == std::string::npos) return MemoText::WithPairedBreaks(S);
  std::string blanked = S;
  for (size_t at = blanked.find("\r\r\n"); at != std::string::npos; at = blanked.find("\r\r\n", at + 1))
    blanked.replace(at, 3, " ");
  return MemoText::WithPairedBreaks(blanked);
}

void MemoTextView::setText(const std::string& S) {
  // A text of its own: the old one's storage (a long log's, when the log is cleared) goes. A
  // string given an empty one keeps its storage, so the old text is swapped out and freed here.
  MemoText old;
  std::swap(text_, old);
  widestKnown_ = false;
  rowsValid_ = false;
  advancesLine_ = SIZE_MAX;
  text_.Replace(0, 0, taken(S));
  anchor_ = caret_ = 0;
  caretAfterWrap_ = false;
  top_ = left_ = 0;
  topPos_ = 0;
  goalX_ = -1;
  modified_ = false;
  undo_ = UndoStep{};
  updateBars();
  placeCaret();
  redraw();
}

size_t MemoTextView::replaceText(size_t From, size_t To, const std::string& S) {
  const size_t firstLine = text_.LineOf(From), lastLine = text_.LineOf(std::max(From, To));
  const size_t oldSize = text_.Size();
  // Only the lines touched change width. When one of them was the widest and none of them is
  // as wide now, the widest is another line, found when next asked.
  long before = 0;
  if (widestKnown_)
    for (size_t line = firstLine; line <= lastLine; ++line) before = std::max(before, lineWidth(line));
  // Only the touched lines' rows change: those after them move by the change of length.
  size_t firstRow = 0, endRow = 0;
  if (rowsValid_) {
    const auto rowAt = [&](size_t Pos) {
      return static_cast<size_t>(std::lower_bound(rows_.begin(), rows_.end(), static_cast<uint32_t>(Pos)) - rows_.begin());
    };
    firstRow = rowAt(text_.LineStart(firstLine));
    endRow = lastLine + 1 < text_.LineCount() ? rowAt(text_.LineStart(lastLine + 1)) : rows_.size();
  }
  const size_t end = text_.Replace(From, To, taken(S));
  advancesLine_ = SIZE_MAX;
  const size_t newLastLine = text_.LineOf(end);
  if (widestKnown_) {
    long after = 0;
    for (size_t line = firstLine; line <= newLastLine; ++line) after = std::max(after, lineWidth(line));
    if (after >= widest_ || before < widest_) widest_ = std::max(widest_, after);
    else widestKnown_ = false;
  }
  if (rowsValid_) {
    std::vector<uint32_t> made;
    for (size_t line = firstLine; line <= newLastLine; ++line) {
      made.push_back(static_cast<uint32_t>(text_.LineStart(line)));
      wrapLine(line, made);
    }
    const auto delta = static_cast<int64_t>(text_.Size()) - static_cast<int64_t>(oldSize);
    for (size_t r = endRow; r < rows_.size(); ++r) rows_[r] = static_cast<uint32_t>(rows_[r] + delta);
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(firstRow), rows_.begin() + static_cast<std::ptrdiff_t>(endRow));
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(firstRow), made.begin(), made.end());
  }
  return end;
}

long MemoTextView::widestLine() const {
  if (!widestKnown_) {
    widest_ = 0;
    for (size_t line = 0; line < text_.LineCount(); ++line) widest_ = std::max(widest_, lineWidth(line));
    widestKnown_ = true;
  }
  return widest_;
}

void MemoTextView::ReplaceRange(size_t From, size_t To, const std::string& S) {
  caret_ = anchor_ = replaceText(From, To, S);
  caretAfterWrap_ = false;
  goalX_ = -1;
  modified_ = true;
  undo_ = UndoStep{};
  if (updating_ == 0) scrollCaretIntoView();
  changed();
}

void MemoTextView::SetUpdating(bool Updating) {
  if (Updating) {
    ++updating_;
    return;
  }
  if (updating_ == 0 || --updating_ > 0) return;
  const bool textChanged = changedWhileUpdating_, redrawn = redrawWhenUpdated_;
  changedWhileUpdating_ = redrawWhenUpdated_ = false;
  if (textChanged) {
    scrollCaretIntoView();
    changed();
  } else if (redrawn) {
    // The text was set or the selection moved: drawn and the bars set, without a change told.
    updateBars();
    redraw();
    placeCaret();
  }
}

void MemoTextView::replaceSelection(const std::string& S, bool ByUser, bool SelectPut) {
  const size_t from = selStart(), to = selEnd();
  const std::string put = taken(S);
  if (ByUser && limit_ > 0 && text_.Size() - (to - from) + put.size() > limit_) {
    MessageBeep(MB_OK);
    return;
  }
  // Characters typed one after another are undone together.
  const bool typing = ByUser && from == to && put.size() == 1 && undo_.valid && undo_.removed.empty() &&
                      undo_.at + undo_.insertedLength == from;
  if (typing) {
    ++undo_.insertedLength;
  } else {
    undo_.valid = true;
    undo_.at = from;
    undo_.removed = text_.Text().substr(from, to - from);
    undo_.insertedLength = put.size();
  }
  caret_ = anchor_ = replaceText(from, to, put);
  caretAfterWrap_ = false;
  if (SelectPut) anchor_ = from;
  goalX_ = -1;
  modified_ = true;
  scrollCaretIntoView();
  // Last: a handler told of the change may free the memo and this view with it.
  changed();
}

void MemoTextView::moveCaret(size_t Pos, bool Extend, bool AfterWrap) {
  const size_t oldStart = selStart(), oldEnd = selEnd();
  caret_ = text_.Clamp(Pos);
  caretAfterWrap_ = AfterWrap && isWrapPoint(caret_);
  if (!Extend) anchor_ = caret_;
  scrollCaretIntoView();
  if (oldStart != selStart() || oldEnd != selEnd()) redraw();
  placeCaret();
}

// ---------------------------------------------------------------------------------------
// Geometry.

void MemoTextView::fontChanged(HFONT Font) {
  font_ = Font;
  if (!window_) return;
  // (Rows not laid out yet are not laid out for this: they are laid out again in the new font.)
  const auto caretLine = static_cast<long>(rowsValid_ || !wrapping() ? caretRow() : 0);
  const bool caretShown = (rowsValid_ || !wrapping()) && caretLine >= top_ && caretLine < top_ + visibleLines();
  MeasureDC dc(window_, fontOr(font_));
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  lineHeight_ = std::max<int>(1, metrics.tmHeight);
  charWidth_ = std::max<int>(1, metrics.tmAveCharWidth);
  // The edit control's tabs stand every 32 dialog units of the font: eight times its average
  // letter, measured over the alphabet as the system's dialogs measure it.
  SIZE alphabet{};
  const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  const int unit = GetTextExtentPoint32A(dc, letters, 52, &alphabet) ? (alphabet.cx / 26 + 1) / 2 : charWidth_;
  tabWidth_ = tabTwips_ > 0 ? std::max(1, MulDiv(tabTwips_, GetDeviceCaps(dc, LOGPIXELSX), 1440))
                            : 8 * (breakCountsOne_ ? charWidth_ : std::max(1, unit));
  // And its margins are half that letter.
  fontMargin_ = std::max(1, unit) / 2;
  if (!GetCharWidth32A(dc, 0, 255, widths_.data())) widths_.fill(charWidth_);
  shapedPairs_.clear();
  editPairs_.clear();
  widestKnown_ = false;
  invalidateRows();
  if (focused_) {
    DestroyCaret();
    CreateCaret(window_, nullptr, 1, lineHeight_);
    ShowCaret(window_);
  }
  // Rows of another height hold more or fewer lines: the page may now reach past the last line
  // (or the widest line's end), and a caret in view may have left it.
  scrollTo(top_, left_);
  if (caretShown) scrollCaretIntoView();
  updateBars();
  placeCaret();
  redraw();
}

RECT MemoTextView::textArea() const {
  RECT r{};
  if (window_) GetClientRect(window_, &r);
  // The rich edit's first row starts a pixel down, as it does beside the text.
  if (breakCountsOne_) {
    r.top = std::min(r.bottom, r.top + 1);
  } else {
    // The edit control keeps a pixel inside a sunken edge above and below the text, where a row
    // and those two pixels fit, and its area holds whole rows only (where one fits): a row the
    // bottom would cut is not drawn.
    if (sunken_ && r.bottom - r.top >= lineHeight_ + 2) {
      ++r.top;
      --r.bottom;
    }
    if (r.bottom - r.top >= lineHeight_) r.bottom = r.top + (r.bottom - r.top) / lineHeight_ * lineHeight_;
  }
  // The edit control keeps a pixel more inside a sunken edge.
  const int margin = margin_ < 0 ? fontMargin_ + (sunken_ ? 1 : 0) : margin_;
  r.left += margin;
  r.right = std::max(r.left, r.right - margin);
  return r;
}

int MemoTextView::visibleLines() const {
  const RECT r = textArea();
  return std::max(1, static_cast<int>((r.bottom - r.top) / lineHeight_));
}

int MemoTextView::rowTop(size_t Row) const {
  return textArea().top + static_cast<int>((static_cast<long>(Row) - top_) * lineHeight_);
}

long MemoTextView::plainAdvance(size_t From, size_t To) const {
  const char* s = text_.Text().data();
  long x = 0;
  for (size_t i = From; i < To; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    x = c == '\t' ? (x / tabWidth_ + 1) * tabWidth_ : x + widths_[c];
  }
  return x;
}

const std::vector<long>& MemoTextView::lineAdvances(size_t Line) const {
  if (wrapping()) ensureRows();
  if (Line == advancesLine_) return advances_;
  advancesLine_ = Line;
  if (breakCountsOne_ && window_) {
    // Laid out again with its rows, whose ends change what some characters take.
    std::vector<uint32_t> rows;
    layOutAsRichEdit(Line, &rows, &advances_);
  } else {
    // As the edit control measures each row as one run: kerned pairs within the row, blanks
    // right after a tab of the row taking no room.
    const char* s = text_.LineData(Line);
    const size_t length = text_.LineLength(Line), lineStart = text_.LineStart(Line);
    editAdvances(s, length, advances_);
    auto row = wrapping() ? std::upper_bound(rows_.begin(), rows_.end(), static_cast<uint32_t>(lineStart)) : rows_.end();
    const auto rowStartsAt = [&](size_t Column) {
      return row != rows_.end() && *row == lineStart + Column && Column < length;
    };
    bool afterTab = length > 0 && s[blanksBeforeTab(s, 0, length)] == '\t';
    for (size_t i = 0; i < length; ++i) {
      if (rowStartsAt(i)) {
        afterTab = s[blanksBeforeTab(s, i, length)] == '\t';
        ++row;
      }
      // A row's last character is not kerned with the next row's first.
      if (rowStartsAt(i + 1) && s[i] != '\t') advances_[i] = widths_[static_cast<unsigned char>(s[i])];
      if (s[i] == '\t') afterTab = true;
      else if (afterTab && s[i] == ' ') advances_[i] = 0;
      else afterTab = false;
    }
  }
  return advances_;
}

long MemoTextView::advance(size_t From, size_t To) const {
  const size_t line = text_.LineOf(From), lineStart = text_.LineStart(line);
  const std::vector<long>& advances = lineAdvances(line);
  const char* s = text_.Text().data();
  long x = 0;
  for (size_t i = From; i < To; ++i)
    x = s[i] == '\t' ? (x / tabWidth_ + 1) * tabWidth_ : x + advances[i - lineStart];
  return x;
}

long MemoTextView::xOf(size_t Row, size_t Pos) const { return textArea().left - left_ + advance(rowStart(Row), Pos); }

size_t MemoTextView::posInRow(size_t Row, long X, bool* AfterWrap, bool LaterAtHalf) const {
  // The position whose left edge is nearest to X.
  const char* s = text_.Text().data();
  const size_t start = rowStart(Row), end = rowEnd(Row);
  const size_t lineStart = text_.LineStart(text_.LineOf(start));
  const std::vector<long>& advances = lineAdvances(text_.LineOf(start));
  if (AfterWrap) *AfterWrap = false;
  long a = 0;
  const long origin = textArea().left - left_;
  for (size_t i = start; i < end; ++i) {
    const long next = s[i] == '\t' ? (a / tabWidth_ + 1) * tabWidth_ : a + advances[i - lineStart];
    // Halfway between two positions, the rich edit takes the later one, the edit control the
    // earlier for a click and the later for the page keys.
    const long before = X - (origin + a), after = (origin + next) - X;
    if (breakCountsOne_ || LaterAtHalf ? before < after : before <= after) return i;
    a = next;
  }
  if (AfterWrap) *AfterWrap = isWrapPoint(end);
  return end;
}

size_t MemoTextView::posAt(POINT Client, bool* AfterWrap) const {
  const RECT area = textArea();
  long row = top_ + (Client.y - area.top) / lineHeight_;
  if (Client.y < area.top) row = top_ - 1;
  row = std::clamp<long>(row, 0, static_cast<long>(rowCount()) - 1);
  return posInRow(static_cast<size_t>(row), Client.x, AfterWrap);
}

// ---------------------------------------------------------------------------------------
// Rows.

void MemoTextView::wrapLine(size_t Line, std::vector<uint32_t>& RowStarts) const {
  if (breakCountsOne_) wrapLineAsRichEdit(Line, RowStarts);
  else wrapLineAsEdit(Line, RowStarts);
}

namespace {

// The wide characters of the 8-bit text S, one for each of its characters.
std::vector<WCHAR> widened(const char* S, size_t Length) {
  std::vector<WCHAR> wide(Length);
  if (Length > 0 && MultiByteToWideChar(CP_ACP, 0, S, static_cast<int>(Length), wide.data(), static_cast<int>(Length)) !=
                        static_cast<int>(Length))
    for (size_t i = 0; i < Length; ++i) wide[i] = static_cast<unsigned char>(S[i]);
  return wide;
}

// Where the system's line breaking lets the line S break: Breaks[i] when a line may break before
// character i (after blanks, after a hyphen before a letter, ...). The edit control's double click
// takes its words from the same breaks.
std::vector<char> lineBreaks(const char* S, size_t Length) {
  std::vector<char> breaks(Length, 0);
  if (Length == 0) return breaks;
  const std::vector<WCHAR> wide = widened(S, Length);
  std::vector<SCRIPT_LOGATTR> attributes(Length);
  SCRIPT_ANALYSIS analysis{};
  analysis.eScript = SCRIPT_UNDEFINED;
  if (FAILED(ScriptBreak(wide.data(), static_cast<int>(Length), &analysis, attributes.data()))) return breaks;
  for (size_t i = 0; i < Length; ++i) breaks[i] = attributes[i].fSoftBreak ? 1 : 0;
  return breaks;
}

// The script items of a text, as the system splits a paragraph into them: runs of letters, of
// digits, of one kind of punctuation ..., a blank mostly going with the item before it. One entry
// more than the items holds the text's length as its start.
std::vector<SCRIPT_ITEM> scriptItems(const std::vector<WCHAR>& Wide) {
  const int length = static_cast<int>(Wide.size());
  std::vector<SCRIPT_ITEM> items(Wide.size() + 2);
  int count = 0;
  if (length == 0 || FAILED(ScriptItemize(Wide.data(), length, length + 1, nullptr, nullptr, items.data(), &count))) {
    count = 1;
    items[0] = SCRIPT_ITEM{};
  }
  items.resize(static_cast<size_t>(count) + 1);
  items.back().iCharPos = length;
  return items;
}

// Whether the system's script items of the line S split it before At (0 < At < the line's
// length). The characters from the second one before At that is no blank decide it: the item of
// blanks goes by the character before them, and of that one by the one before it.
bool itemBoundaryAt(const char* S, size_t At) {
  size_t from = At - 1;
  while (from > 0 && S[from] == ' ') --from;
  if (from > 0) {
    --from;
    while (from > 0 && S[from] == ' ') --from;
  }
  const std::vector<SCRIPT_ITEM> items = scriptItems(widened(S + from, At + 1 - from));
  for (size_t i = 1; i + 1 < items.size(); ++i)
    if (static_cast<size_t>(items[i].iCharPos) == At - from) return true;
  return false;
}

// Measures what the system's shaping does to pairs of characters in a font (kerns them nearer
// or farther, or draws them as one glyph). The DC and the shaping cache are made at the first
// pair measured.
class PairShaper {
public:
  // Widths: each character's width in Font.
  PairShaper(HWND Window, HFONT Font, const std::array<int, 256>& Widths)
      : window_(Window), font_(Font), widths_(Widths) {}
  ~PairShaper() {
    if (cache_) ScriptFreeCache(&cache_);
  }
  PairShaper(const PairShaper&) = delete;
  PairShaper& operator=(const PairShaper&) = delete;

  // What shaping does to the pair C D standing alone; nothing for a pair the system splits into
  // two items, which it never shapes together.
  ShapedPair Measure(unsigned char C, unsigned char D) {
    const ShapedPair alone{true, false, 0};
    if (C < 0x20 || D < 0x20) return alone;
    const char text[2] = {static_cast<char>(C), static_cast<char>(D)};
    const std::vector<WCHAR> wide = widened(text, 2);
    std::vector<SCRIPT_ITEM> items = scriptItems(wide);
    if (items.size() != 2) return alone;
    if (!dc_) dc_ = std::make_unique<MeasureDC>(window_, fontOr(font_));
    WORD glyphs[8], clusters[2];
    SCRIPT_VISATTR attributes[8];
    int glyphCount = 0;
    if (FAILED(ScriptShape(*dc_, &cache_, wide.data(), 2, 8, &items[0].a, glyphs, clusters, attributes, &glyphCount)) ||
        glyphCount < 1)
      return alone;
    int advances[8];
    GOFFSET offsets[8];
    ABC whole{};
    if (FAILED(ScriptPlace(*dc_, &cache_, glyphs, glyphCount, attributes, &items[0].a, advances, offsets, &whole)))
      return alone;
    long shaped = 0;
    for (int g = 0; g < glyphCount; ++g) shaped += advances[g];
    const long excess = shaped - widths_[C] - widths_[D];
    return ShapedPair{true, glyphCount < 2, static_cast<int8_t>(std::clamp<long>(excess, -127, 127))};
  }

private:
  HWND window_;
  HFONT font_;
  const std::array<int, 256>& widths_;
  std::unique_ptr<MeasureDC> dc_;
  SCRIPT_CACHE cache_ = nullptr;
};

// Measures how far the edit control's string analysis moves the first of a pair of characters
// from its width (the few pairs a font kerns), as it measures its rows. The DC is made at the
// first pair measured.
class EditPairMeasurer {
public:
  // Widths: each character's width in Font.
  EditPairMeasurer(HWND Window, HFONT Font, const std::array<int, 256>& Widths)
      : window_(Window), font_(Font), widths_(Widths) {}

  int8_t Excess(unsigned char C, unsigned char D) {
    if (C < 0x20 || D < 0x20) return 0;
    const char text[2] = {static_cast<char>(C), static_cast<char>(D)};
    const std::vector<WCHAR> wide = widened(text, 2);
    if (!dc_) dc_ = std::make_unique<MeasureDC>(window_, fontOr(font_));
    SCRIPT_STRING_ANALYSIS analysis = nullptr;
    if (FAILED(ScriptStringAnalyse(*dc_, wide.data(), 2, 19, -1, SSA_LINK | SSA_FALLBACK | SSA_GLYPHS, -1, nullptr,
                                   nullptr, nullptr, nullptr, nullptr, &analysis)))
      return 0;
    int logical[2] = {widths_[C], widths_[D]};
    ScriptStringGetLogicalWidths(analysis, logical);
    ScriptStringFree(&analysis);
    return static_cast<int8_t>(std::clamp<long>(logical[0] - widths_[C], -127, 127));
  }

private:
  HWND window_;
  HFONT font_;
  const std::array<int, 256>& widths_;
  std::unique_ptr<MeasureDC> dc_;
};

}  // namespace

void MemoTextView::editAdvances(const char* S, size_t Length, std::vector<long>& Advances) const {
  EditPairMeasurer measurer(window_, font_, widths_);
  if (editPairs_.empty()) editPairs_.assign(256 * 256, ShapedPair{});
  Advances.resize(Length);
  for (size_t i = 0; i < Length; ++i) {
    const auto c = static_cast<unsigned char>(S[i]);
    long room = c == '\t' ? 0 : widths_[c];
    if (i + 1 < Length) {
      const auto d = static_cast<unsigned char>(S[i + 1]);
      ShapedPair& pair = editPairs_[c * 256 + d];
      if (!pair.known) pair = ShapedPair{true, false, measurer.Excess(c, d)};
      // Pairs the system's items split are not kerned; the few a font kerns are rare enough to
      // be asked about one by one.
      if (pair.excess != 0 && !itemBoundaryAt(S, i + 1)) room += pair.excess;
    }
    Advances[i] = room;
  }
}

void MemoTextView::wrapLineAsEdit(size_t Line, std::vector<uint32_t>& RowStarts) const {
  const char* s = text_.LineData(Line);
  const size_t length = text_.LineLength(Line), offset = text_.LineStart(Line);
  const long width = rowsWidth_;
  editAdvances(s, length, editSums_);
  // editSums_[i]: the advances of the characters before i, each kerned with the one after it.
  long sum = 0;
  editTabs_.clear();
  for (size_t i = 0; i < length; ++i) {
    if (s[i] == '\t') editTabs_.push_back(i);
    const long room = editSums_[i];
    editSums_[i] = sum;
    sum += room;
  }
  editSums_.push_back(sum);
  const std::vector<long>& sums = editSums_;
  // The width of the characters [From, To) as the system measures them in one run: tabs stop at
  // multiples of tabWidth_ from From, blanks right after a tab, or opening the run up to a tab,
  // take no room, and the last character is not kerned with the one after the run.
  const auto runWidth = [&](size_t From, size_t To) {
    long x = 0;
    size_t pos = blanksBeforeTab(s, From, To);
    for (auto tab = std::lower_bound(editTabs_.begin(), editTabs_.end(), From); tab != editTabs_.end() && *tab < To; ++tab) {
      x = ((x + sums[*tab] - sums[pos]) / tabWidth_ + 1) * tabWidth_;
      pos = *tab + 1;
      while (pos < To && s[pos] == ' ') ++pos;
    }
    x += sums[To] - sums[pos];
    if (To > pos && To < length) x -= sums[To] - sums[To - 1] - widths_[static_cast<unsigned char>(s[To - 1])];
    return x;
  };
  // Where the run after a tab goes on (past the blanks that take no room).
  const auto afterTab = [&](size_t Tab) {
    size_t pos = Tab + 1;
    while (pos < length && s[pos] == ' ') ++pos;
    return pos;
  };
  // After a tab a run stands at a multiple of tabWidth_, so what the rest of the line adds from
  // there is the same from whichever row's start the run was measured: editTails_[k] holds it
  // for the k-th tab, summed once from the line's end. That holds while no stretch between tabs
  // is narrower than nothing (no advance is negative); otherwise the rest is measured tab by tab.
  bool tailsHold = true;
  for (size_t i = 0; i < length && tailsHold; ++i) tailsHold = sums[i + 1] >= sums[i];
  editTails_.assign(editTabs_.size(), 0);
  if (tailsHold && !editTabs_.empty()) {
    editTails_.back() = sums[length] - sums[afterTab(editTabs_.back())];
    for (size_t k = editTabs_.size() - 1; k-- > 0;) {
      const long between = sums[editTabs_[k + 1]] - sums[afterTab(editTabs_[k])];
      editTails_[k] = (between / tabWidth_ + 1) * tabWidth_ + editTails_[k + 1];
    }
  }
  // runWidth(From, the line's end), in one step when the tails hold.
  const auto restWidth = [&](size_t From) {
    if (!tailsHold) return runWidth(From, length);
    const size_t pos = blanksBeforeTab(s, From, length);
    const auto tab = std::lower_bound(editTabs_.begin(), editTabs_.end(), From);
    if (tab == editTabs_.end()) return sums[length] - sums[pos];
    return ((sums[*tab] - sums[pos]) / tabWidth_ + 1) * tabWidth_ + editTails_[static_cast<size_t>(tab - editTabs_.begin())];
  };
  std::vector<char> breaks;  // the system's soft breaks, found once the line must wrap
  size_t start = 0;
  while (start < length) {
    // Each row is laid out from the rest of the line, measured whole: what fits is the last row.
    const long rest = static_cast<long>(length - start), whole = restWidth(start);
    if (whole <= width) return;
    if (breaks.empty()) breaks = lineBreaks(s, length);
    // The row's end is first guessed in proportion to the width (in the system's single
    // precision), then sought back from the guess, break by break, until the row up to a break
    // fits: a row may hold less than would fit, never more. Each step back starts from the
    // character before the break last tried, so a break right before it is passed over.
    long rowLength = rest - 1;
    float ratio = static_cast<float>(whole) / static_cast<float>(width);
    if (ratio > 1.2f) ratio -= 0.2f;
    long guess = static_cast<long>(static_cast<float>(rowLength) / ratio);
    if (guess >= rowLength) guess = rowLength - 1;
    const auto first = static_cast<long>(start);
    long tried = whole;  // the width of the last row tried that did not fit (else of the rest)
    do {
      long at = first + guess;
      if (at > 0) --at;
      while (at > first && !breaks[static_cast<size_t>(at)]) --at;
      rowLength = at > first ? at - first : 0;
      guess = rowLength - 1;
      if (rowLength > 0) tried = runWidth(start, start + static_cast<size_t>(rowLength));
    } while (rowLength > 0 && tried > width);
    if (rowLength == 0) {
      // No break fits: the system takes characters off the end of the rest of the line, each
      // one's advance off the width it measured last, until that width is within the row's; the
      // row ends one character before the last taken off, and holds one character at least.
      // When no row was tried, the width measured last is the whole rest's, and the row ends one
      // character before the last that ends within the width. When a row was tried (one ending
      // after a run of tabs whose last stop lies past the width), the characters may reach as
      // far past the width as the whole rest is wider than that row, and the row may hold tabs
      // that reach past the width, as the system's does. Where the row's last character but
      // blanks would start past the width, the row holds what fits instead, so that each row
      // can be read.
      const long reach = width + whole - tried;
      const auto skip = static_cast<long>(blanksBeforeTab(s, start, length) - start);
      long x = 0, fitting = skip, reaching = skip, inkStart = 0;
      bool fits = true, past = false, afterTab = false;
      for (size_t i = start + static_cast<size_t>(skip); i + 1 < length; ++i) {
        const long from = x;
        if (s[i] == '\t') {
          x = (x / tabWidth_ + 1) * tabWidth_;
          afterTab = true;
        } else if (!(afterTab && s[i] == ' ')) {
          afterTab = false;
          x += sums[i + 1] - sums[i];
        }
        fits = fits && x <= width;
        if (fits) fitting = static_cast<long>(i + 1 - start);
        if (x > reach) break;
        // The row would end before i; inkStart is where its last character but blanks starts.
        reaching = static_cast<long>(i + 1 - start);
        past = inkStart >= width;
        if (past && !fits) break;
        if (s[i] != ' ') inkStart = from;
      }
      rowLength = std::max<long>((past ? fitting : reaching) - 1, 1);
    }
    start += static_cast<size_t>(rowLength);
    // A row reaches the line's end only when the line's last character did not fit the width
    // by itself (a tab whose stop lies past it, a letter wider than it): the system then gives
    // the line one more row, empty, after it.
    RowStarts.push_back(static_cast<uint32_t>(offset + start));
    if (start >= length) return;
  }
}

void MemoTextView::wrapLineAsRichEdit(size_t Line, std::vector<uint32_t>& RowStarts) const {
  layOutAsRichEdit(Line, &RowStarts, nullptr);
}

void MemoTextView::layOutAsRichEdit(size_t Line, std::vector<uint32_t>* RowStarts, std::vector<long>* Advances) const {
  const char* s = text_.LineData(Line);
  const size_t length = text_.LineLength(Line), offset = text_.LineStart(Line);
  const long width = rowsWidth_;
  // What shaping does to the pair at At and the character after it, measured once per font.
  PairShaper shaper(window_, font_, widths_);
  if (shapedPairs_.empty()) shapedPairs_.assign(256 * 256, ShapedPair{});
  ShapedPair* const pairs = shapedPairs_.data();
  const auto pairAt = [&](size_t At) -> const ShapedPair& {
    const auto c = static_cast<unsigned char>(s[At]), d = static_cast<unsigned char>(s[At + 1]);
    ShapedPair& pair = pairs[c * 256 + d];
    if (!pair.known) pair = shaper.Measure(c, d);
    return pair;
  };
  // A line without tabs that ends within the width, however its pairs are shaped, is one row.
  if (!Advances) {
    long most = 0;
    size_t i = 0;
    for (; i < length && s[i] != '\t'; ++i) {
      most += widths_[static_cast<unsigned char>(s[i])];
      if (i + 1 < length) most += std::max<long>(0, pairAt(i).excess);
    }
    if (i == length && most <= width) return;
  }
  std::vector<long> rowsOnly;
  std::vector<long>& advances = Advances ? *Advances : rowsOnly;
  // Each character's advance: its width, but a pair the font shapes takes its shaped widths where
  // the system's items keep the pair together (a glyph made of both is shared out equally, the
  // second taking what the division leaves).
  advances.assign(length, 0);
  std::vector<bool> joinedToBefore(length);
  for (size_t i = 0; i < length; ++i) advances[i] = widths_[static_cast<unsigned char>(s[i])];
  // Blanks right after a tab take no room, nor do blanks that open the line up to a tab.
  for (size_t i = 0; i < length; ++i) {
    if (s[i] != '\t' && !(i == 0 && s[0] == ' ')) continue;
    size_t j = s[i] == '\t' ? i + 1 : i;
    while (j < length && s[j] == ' ') ++j;
    if (s[i] == ' ' && (j == length || s[j] != '\t')) continue;
    for (size_t k = s[i] == '\t' ? i + 1 : i; k < j; ++k) advances[k] = 0;
  }
  for (size_t i = 0; i + 1 < length; ++i) {
    const ShapedPair pair = pairAt(i);
    if ((pair.excess == 0 && !pair.joined) || advances[i] == 0 || advances[i + 1] == 0 || itemBoundaryAt(s, i + 1))
      continue;
    if (pair.joined) {
      const long joined = advances[i] + advances[i + 1] + pair.excess;
      advances[i] = joined / 2;
      advances[i + 1] = joined - joined / 2;
      joinedToBefore[i + 1] = true;
      ++i;
    } else {
      advances[i] += pair.excess;
    }
  }
  const auto afterBlanks = [&](size_t At) {
    while (At < length && s[At] == ' ') ++At;
    return At;
  };
  if (!RowStarts || !wrapping()) return;
  size_t start = 0;
  while (start < length) {
    // The first character from the row's start that reaches past the width, and where it starts.
    size_t over = start;
    long x = 0;
    for (; over < length; ++over) {
      const long next = s[over] == '\t' ? (x / tabWidth_ + 1) * tabWidth_ : x + advances[over];
      if (next > width) break;
      x = next;
    }
    if (over == length) return;
    size_t next = length + 1;
    // Blanks that end their item stay on the row, however far they reach.
    const size_t blanksEnd = afterBlanks(over);
    bool blanksEndItem = s[over] == ' ' && blanksEnd == length;
    for (size_t at = over + 1; s[over] == ' ' && at <= blanksEnd && at < length && !blanksEndItem; ++at)
      blanksEndItem = itemBoundaryAt(s, at);
    if (blanksEndItem && over > start && s[over - 1] != '\t' && advances[over - 1] != 0) {
      // The system splits such blanks off their item: the character before them, no longer
      // shaped with the first, takes its own width from then on, and may itself reach past the
      // width.
      const long own = widths_[static_cast<unsigned char>(s[over - 1])];
      if (own != advances[over - 1]) {
        const long before = x - advances[over - 1];
        advances[over - 1] = own;
        if (before + own > width) {
          --over;
          blanksEndItem = false;
        }
      }
    }
    if (blanksEndItem) {
      next = blanksEnd;
    } else if (s[over] == '\t' && over > start) {
      // A tab reaching past the width starts the next row.
      next = over;
    } else {
      // Within an item, a word stays on the row only with the blank after it: the row ends
      // after the last blanks (or before the last tab) before the first character past the
      // width.
      for (size_t j = over; j-- > start && next > length;) {
        if (s[j] == ' ') next = afterBlanks(j);
        else if (s[j] == '\t' && j > start) next = j;
      }
      // A word longer than the row ends it after the blanks that follow it, or breaks before
      // its first character past the width; a row holds one character at least.
      if (next > length) next = s[over] == ' ' ? blanksEnd : std::max(over, start + 1);
    }
    if (next >= length) return;
    RowStarts->push_back(static_cast<uint32_t>(offset + next));
    // A glyph the row's end splits is shaped again in two: the next row's first character
    // takes its own width.
    if (joinedToBefore[next]) advances[next] = widths_[static_cast<unsigned char>(s[next])];
    start = next;
  }
}

long MemoTextView::wrapWidth() const {
  const RECT area = textArea();
  return std::max<long>(1, area.right - area.left);
}

void MemoTextView::ensureRows() const {
  if (rowsValid_ || !wrapping()) return;
  rowsWidth_ = wrapWidth();
  rows_.clear();
  rows_.reserve(text_.LineCount() + text_.Size() / 64);
  for (size_t line = 0; line < text_.LineCount(); ++line) {
    const size_t start = text_.LineStart(line);
    rows_.push_back(static_cast<uint32_t>(start));
    wrapLine(line, rows_);
  }
  rowsValid_ = true;
  top_ = static_cast<long>(rowOf(topPos_));
}

void MemoTextView::invalidateRows() {
  // Without rows laid out, top_ is a line unless the view wraps, when topPos_ already holds it.
  if (rowsValid_) topPos_ = rows_[static_cast<size_t>(std::clamp<long>(top_, 0, static_cast<long>(rows_.size()) - 1))];
  else if (!wrapping()) topPos_ = text_.LineStart(static_cast<size_t>(std::clamp<long>(top_, 0, static_cast<long>(text_.LineCount()) - 1)));
  rowsValid_ = false;
  rows_.clear();
  rows_.shrink_to_fit();
  advancesLine_ = SIZE_MAX;
}

void MemoTextView::SetWraps(bool Wraps) {
  if (Wraps == wraps_) return;
  invalidateRows();
  wraps_ = Wraps;
  if (!Wraps) top_ = static_cast<long>(text_.LineOf(topPos_));
  if (!window_) return;
  ensureRows();
  scrollTo(top_, left_);
  updateBars();
  placeCaret();
  redraw();
}

void MemoTextView::SetTabStop(int Twips) {
  if (Twips == tabTwips_) return;
  tabTwips_ = Twips;
  if (window_) fontChanged(font_);
}

size_t MemoTextView::OuterPos(size_t Pos) const {
  if (!breakCountsOne_) return Pos;
  Pos = text_.Clamp(Pos);
  return Pos - text_.LineOf(Pos);
}

size_t MemoTextView::InnerPos(size_t Outer) const {
  if (!breakCountsOne_) return Outer;
  // The last line whose start, counted with one character per break, is at or before Outer.
  size_t low = 0, high = text_.LineCount() - 1;
  while (low < high) {
    const size_t middle = (low + high + 1) / 2;
    if (text_.LineStart(middle) - middle <= Outer) low = middle;
    else high = middle - 1;
  }
  return std::min(Outer + low, text_.LineStart(low) + text_.LineLength(low));
}

void MemoTextView::SetMargin(int Pixels) {
  if (Pixels == margin_) return;
  margin_ = Pixels;
  if (!window_) return;
  invalidateRows();
  scrollTo(top_, left_);
  updateBars();
  placeCaret();
  redraw();
}

size_t MemoTextView::rowCount() const {
  if (!wrapping()) return text_.LineCount();
  ensureRows();
  return rows_.size();
}

size_t MemoTextView::rowStart(size_t Row) const {
  if (!wrapping()) return text_.LineStart(Row);
  ensureRows();
  return rows_[Row];
}

size_t MemoTextView::rowEnd(size_t Row) const {
  if (!wrapping()) return text_.LineStart(Row) + text_.LineLength(Row);
  ensureRows();
  if (Row + 1 >= rows_.size()) return text_.Size();
  const size_t next = rows_[Row + 1];
  return isWrapPoint(next) ? next : next - 2;
}

bool MemoTextView::isWrapPoint(size_t Pos) const {
  // (The text's end is one where its last line ends with an empty row.)
  if (!wrapping() || Pos == 0 || Pos > text_.Size() || text_.Text()[Pos - 1] == '\n') return false;
  ensureRows();
  return std::binary_search(rows_.begin(), rows_.end(), static_cast<uint32_t>(Pos));
}

size_t MemoTextView::rowOf(size_t Pos, bool AfterWrap) const {
  if (!wrapping()) return text_.LineOf(Pos);
  ensureRows();
  Pos = std::min(Pos, text_.Size());
  auto row = static_cast<size_t>(std::upper_bound(rows_.begin(), rows_.end(), static_cast<uint32_t>(Pos)) - rows_.begin()) - 1;
  if (AfterWrap && row > 0 && rows_[row] == Pos && isWrapPoint(Pos)) --row;
  return row;
}

void MemoTextView::scrollTo(long Top, long Left, bool Free) {
  const long maxTop = std::max<long>(0, static_cast<long>(rowCount()) - visibleLines());
  Top = std::clamp<long>(Top, 0, maxTop);
  const RECT area = textArea();
  if (wrapping()) {
    Left = 0;  // the rows fit the width: nothing lies to the side
  } else {
    const long widest = std::max<long>(left_, widestLine() - (area.right - area.left));
    Left = std::max<long>(0, Free ? Left : std::min<long>(Left, widest));
  }
  if (Top == top_ && Left == left_) return;
  top_ = Top;
  left_ = Left;
  updateBars();
  redraw();
  placeCaret();
}

void MemoTextView::scrollCaretIntoView() {
  if (!window_) return;
  const auto row = static_cast<long>(caretRow());
  long top = top_;
  if (row < top) top = row;
  else if (row >= top + visibleLines()) top = row - visibleLines() + 1;
  long left = left_;
  const RECT area = textArea();
  const long x = xOf(static_cast<size_t>(row), caret_) + left_ - area.left;  // from the text's left edge
  const long width = area.right - area.left;
  if (breakCountsOne_) {
    if (x < left) left = std::max<long>(0, x - width / 4);
    else if (x >= left + width) left = x - width * 3 / 4;
    scrollTo(top, left, true);
    return;
  }
  // The edit control's: a caret left of the area comes a third of the width in from its left
  // edge, one past its right edge a third in from its right edge, though never so far that the
  // widest line's end leaves the right edge.
  if (x < left) left = x - width / 3;
  else if (x > left + width) left = std::min(x - 2 * width / 3, std::max(x - width, widestLine() - width));
  scrollTo(top, std::max<long>(0, left), true);
}

void MemoTextView::updateBars() {
  if (!window_) return;
  if (updating_ > 0) {
    redrawWhenUpdated_ = true;
    return;
  }
  // The edit control shows a bar it has nothing to scroll with disabled; the rich edit hides it,
  // unless it keeps its bars (ES_DISABLENOSCROLL). Showing or hiding a bar resizes the text area,
  // which lays the rows out again and sets the bars anew from within: each bar is measured
  // just before it is set.
  const UINT keep = breakCountsOne_ && !(bars_ & ES_DISABLENOSCROLL) ? 0 : SIF_DISABLENOSCROLL;
  if (bars_ & WS_VSCROLL) {
    SCROLLINFO si{sizeof(si), SIF_ALL | keep, 0, static_cast<int>(rowCount()) - 1,
                  static_cast<UINT>(visibleLines()), static_cast<int>(top_), 0};
    SetScrollInfo(window_, SB_VERT, &si, TRUE);
  }
  if (!(bars_ & WS_HSCROLL)) return;
  if (wrapping()) {
    // Nothing to scroll to the side: the bar has no range.
    SCROLLINFO si{sizeof(si), SIF_ALL | keep, 0, 0, keep ? 0u : 1u, 0, 0};
    SetScrollInfo(window_, SB_HORZ, &si, TRUE);
    return;
  }
  const RECT area = textArea();
  SCROLLINFO si{sizeof(si), SIF_ALL | keep, 0,
                static_cast<int>(std::max<long>(widestLine(), left_ + (area.right - area.left))) - 1,
                static_cast<UINT>(std::max<long>(1, area.right - area.left)), static_cast<int>(left_), 0};
  SetScrollInfo(window_, SB_HORZ, &si, TRUE);
}

void MemoTextView::placeCaret() {
  if (!window_ || !focused_) return;
  const size_t row = caretRow();
  const long x = std::clamp<long>(xOf(row, caret_), -0x4000, 0x4000);
  SetCaretPos(static_cast<int>(x), rowTop(row));
}

void MemoTextView::redraw() {
  if (!window_) return;
  if (updating_ > 0) redrawWhenUpdated_ = true;
  else InvalidateRect(window_, nullptr, FALSE);
}

// ---------------------------------------------------------------------------------------
// Painting.

void MemoTextView::paint(HDC Dc, const RECT& Update) {
  RECT client{};
  GetClientRect(window_, &client);
  // The colours the parent gives an edit control: a read-only or disabled one is drawn as static
  // text is.
  const LONG style = GetWindowLongA(window_, GWL_STYLE);
  const bool grey = (style & ES_READONLY) || !IsWindowEnabled(window_);
  HWND parent = GetParent(window_);
  auto background = reinterpret_cast<HBRUSH>(
      SendMessageA(parent ? parent : window_, grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                   reinterpret_cast<WPARAM>(Dc), reinterpret_cast<LPARAM>(window_)));
  if (!background) background = GetSysColorBrush(COLOR_WINDOW);
  if (!IsWindowEnabled(window_)) SetTextColor(Dc, GetSysColor(COLOR_GRAYTEXT));
  const COLORREF textColor = GetTextColor(Dc);
  const GdiSelection font(Dc, fontOr(font_));
  SetBkMode(Dc, TRANSPARENT);
  FillRect(Dc, &Update, background);

  if (deferred_) {
    deferred_ = false;
    scrollTo(top_, left_);
    updateBars();
    placeCaret();
  }
  const RECT area = textArea();
  const int saved = SaveDC(Dc);
  IntersectClipRect(Dc, area.left, area.top, area.right, area.bottom);
  const bool showSelection = focused_ || (style & ES_NOHIDESEL);
  const size_t from = selStart(), to = selEnd();
  const long first = top_ + std::max<long>(0, (Update.top - area.top) / lineHeight_);
  const long last = std::min<long>(static_cast<long>(rowCount()) - 1,
                                   top_ + (Update.bottom - area.top + lineHeight_ - 1) / lineHeight_);
  for (long row = first; row <= last; ++row) {
    const auto r = static_cast<size_t>(row);
    const int y = rowTop(r);
    const size_t start = rowStart(r), end = rowEnd(r);
    SetTextColor(Dc, textColor);
    drawColumns(Dc, start, start, end, y, area);
    if (!showSelection || from == to || to < start || from > end) continue;
    // The selected part drawn again over the highlight.
    const size_t a = std::max(from, start), b = std::min(to, end);
    const long x1 = xOf(r, a);
    long x2 = xOf(r, b);
    if (to > end && !isWrapPoint(end)) x2 += charWidth_ / 2;  // the line break is selected too
    if (x2 <= x1 || x2 <= area.left || x1 >= area.right) continue;
    const RECT band{static_cast<int>(std::max<long>(x1, area.left)), y,
                    static_cast<int>(std::min<long>(x2, area.right)), y + lineHeight_};
    FillRect(Dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(Dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    drawColumns(Dc, start, a, b, y, area);
  }
  RestoreDC(Dc, saved);
}

void MemoTextView::drawColumns(HDC Dc, size_t RowStart, size_t From, size_t To, int Y, const RECT& Area) const {
  // Only what lies in the area is handed to the system: a line may be far wider than a
  // coordinate can reach. Each character is placed at the width it was measured with, where
  // the caret, the selection and the bars take it to be: the system's own spacing of a
  // scalable font drifts from the sum of its characters' widths along a long line.
  const char* s = text_.Text().data();
  const size_t lineStart = text_.LineStart(text_.LineOf(RowStart));
  const std::vector<long>& widths = lineAdvances(text_.LineOf(RowStart));
  const long origin = Area.left - left_;
  long a = 0;
  size_t run = From;
  long runX = 0;
  bool inRun = false;
  std::vector<INT> advances;
  auto flush = [&](size_t End) {
    if (inRun && End > run) {
      advances.resize(End - run);
      for (size_t k = run; k < End; ++k) advances[k - run] = static_cast<INT>(widths[k - lineStart]);
      ExtTextOutA(Dc, static_cast<int>(runX), Y, 0, nullptr, s + run, static_cast<UINT>(End - run), advances.data());
    }
    inRun = false;
  };
  size_t i = RowStart;
  for (; i < To; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    const long next = c == '\t' ? (a / tabWidth_ + 1) * tabWidth_ : a + widths[i - lineStart];
    if (i >= From) {
      if (origin + a >= Area.right) break;
      if (c == '\t' || origin + next <= Area.left) {
        flush(i);
      } else if (!inRun) {
        inRun = true;
        run = i;
        runX = origin + a;
      }
    }
    a = next;
  }
  flush(i);
}

// ---------------------------------------------------------------------------------------
// Input.

namespace {

// S as the system's rich edit searches it: each CR LF pair one CR, as it holds a paragraph's end,
// when Text (the string searched for is taken as written); and without MatchCase the letters a to
// z made capitals, the only ones its search takes for their other case.
std::string asRichEditSearches(const std::string& S, bool MatchCase, bool Text) {
  std::string out;
  out.reserve(S.size());
  for (size_t i = 0; i < S.size(); ++i) {
    const char c = S[i];
    if (Text && c == '\r' && i + 1 < S.size() && S[i + 1] == '\n') ++i;
    out += !MatchCase && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return out;
}

}  // namespace

LRESULT MemoTextView::findText(WPARAM Flags, const char* What, LONG From, LONG To) const {
  // As the system's rich edit searches its text: the case of a to z aside unless FR_MATCHCASE, a
  // whole word only with FR_WHOLEWORD; down from cpMin to cpMax (-1 for the text's end), or with
  // FR_DOWN clear, up from cpMin to cpMax (-1 for the text's start). Down, a range the other way
  // round finds nothing; either way, one reaching before the text finds nothing.
  const bool matchCase = (Flags & FR_MATCHCASE) != 0;
  // A CR LF searched for is two characters, which the text (one CR per break) never holds.
  const std::string text = asRichEditSearches(text_.Text(), matchCase, true);
  const std::string what = asRichEditSearches(What ? What : "", matchCase, false);
  const auto length = static_cast<LONG>(text.size()), size = static_cast<LONG>(what.size());
  if (what.empty() || From < 0 || size > length) return -1;
  const auto wholeWordAt = [&](LONG At) {
    const auto wordChar = [&](LONG Pos) { return Pos >= 0 && Pos < length && IsCharAlphaNumericA(text[static_cast<size_t>(Pos)]); };
    return !(Flags & FR_WHOLEWORD) || (!wordChar(At - 1) && !wordChar(At + size));
  };
  const auto matchAt = [&](LONG At) { return text.compare(static_cast<size_t>(At), what.size(), what) == 0 && wholeWordAt(At); };
  if (Flags & FR_DOWN) {
    const LONG end = To == -1 ? length : std::min(To, length);
    if (end < From) return -1;
    for (LONG at = From; at + size <= end; ++at)
      if (matchAt(at)) return at;
    return -1;
  }
  // Up, a range the other way round reaches the text's start.
  const LONG last = std::min(From, length) - size, first = To == -1 || To > From ? 0 : To;
  if (first < 0) return -1;
  for (LONG at = last; at >= first; --at)
    if (matchAt(at)) return at;
  return -1;
}

namespace {

// The nearest break at or before Column; a line's start is one.
size_t breakAtOrBefore(const std::vector<char>& Breaks, size_t Column) {
  while (Column > 0 && !Breaks[Column]) --Column;
  return Column;
}

}  // namespace

size_t MemoTextView::wordStartBefore(size_t Pos) const {
  const size_t line = text_.LineOf(Pos), start = text_.LineStart(line);
  if (breakCountsOne_) {
    // The rich edit's words are runs of characters other than blanks; a line's start goes to the
    // end of the line before, its break standing as a word of its own.
    if (Pos == start) return line > 0 ? text_.LineStart(line - 1) + text_.LineLength(line - 1) : Pos;
    const std::string& s = text_.Text();
    while (Pos > start && static_cast<unsigned char>(s[Pos - 1]) <= ' ') --Pos;
    while (Pos > start && static_cast<unsigned char>(s[Pos - 1]) > ' ') --Pos;
    return Pos;
  }
  // The edit control's: the break before, by the system's line-breaking rules, within the row;
  // from a row's start, the end of the row before.
  const size_t row = rowOf(Pos);
  if (Pos == rowStart(row)) return row > 0 ? rowEnd(row - 1) : Pos;
  const std::vector<char> breaks = lineBreaks(text_.LineData(line), text_.LineLength(line));
  return start + breakAtOrBefore(breaks, Pos - start - 1);
}

size_t MemoTextView::wordEndAfter(size_t Pos) const {
  const size_t line = text_.LineOf(Pos), start = text_.LineStart(line), end = start + text_.LineLength(line);
  if (breakCountsOne_) {
    // Past the word and the blanks after it; from the line's last word or its end, to the next
    // line's start.
    const std::string& s = text_.Text();
    while (Pos < end && static_cast<unsigned char>(s[Pos]) > ' ') ++Pos;
    while (Pos < end && static_cast<unsigned char>(s[Pos]) <= ' ') ++Pos;
    return Pos == end && line + 1 < text_.LineCount() ? text_.LineStart(line + 1) : Pos;
  }
  // The edit control's: the next break after the character after Pos, within the row; from a
  // row's end, the next row's start.
  const size_t row = rowOf(Pos), rowFinish = rowEnd(row);
  if (Pos == rowFinish) return row + 1 < rowCount() ? rowStart(row + 1) : Pos;
  const std::vector<char> breaks = lineBreaks(text_.LineData(line), text_.LineLength(line));
  size_t at = Pos + 1;
  while (at < rowFinish && !breaks[at - start]) ++at;
  return at;
}

std::pair<size_t, size_t> MemoTextView::wordAround(size_t Pos) const {
  // As the system's edit control: the word runs from the break before Pos, sought from the
  // character before it, to the break at or after Pos on Pos's line. So at a word's left edge
  // the word taken is the one before, blanks after a word belong to it, and at a line's start
  // the word taken is the last of the line before, with the line break. Every line's start but
  // the text's is a break.
  const size_t line = text_.LineOf(Pos), start = text_.LineStart(line);
  const size_t column = Pos - start, length = text_.LineLength(line);
  const std::vector<char> breaks = lineBreaks(text_.LineData(line), length);
  auto isBreak = [&](size_t Column) { return Column == 0 ? line > 0 : breaks[Column] != 0; };
  size_t to = column;
  while (to < length && !isBreak(to)) ++to;
  size_t from = 0;
  if (column > 0) {
    from = start + breakAtOrBefore(breaks, column - 1);
  } else if (line > 0) {
    const size_t before = line - 1, beforeLength = text_.LineLength(before);
    from = text_.LineStart(before);
    if (beforeLength > 0)
      from += breakAtOrBefore(lineBreaks(text_.LineData(before), beforeLength), beforeLength - 1);
  }
  return {from, start + to};
}

void MemoTextView::keyDown(WPARAM Key) {
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  const std::string& s = text_.Text();
  const size_t row = caretRow();
  auto toRow = [&](long Target, bool LaterAtHalf = false) {
    Target = std::clamp<long>(Target, 0, static_cast<long>(rowCount()) - 1);
    // The rich edit keeps the column the caret had when Up or Down began; the edit control goes
    // from where the caret stands (on an empty line, its start).
    if (goalX_ < 0 || !breakCountsOne_) goalX_ = xOf(row, caret_) + left_;
    const long keep = goalX_;
    bool afterWrap = false;
    const size_t pos = posInRow(static_cast<size_t>(Target), goalX_ - left_, &afterWrap, LaterAtHalf);
    moveCaret(pos, shift, afterWrap);
    goalX_ = keep;
  };
  switch (Key) {
    case VK_LEFT:
      goalX_ = -1;
      // From the caret, with a selection too, as the system's controls move.
      if (ctrl) moveCaret(wordStartBefore(caret_), shift);
      else if (caret_ > 0) moveCaret(caret_ >= 2 && s.compare(caret_ - 2, 2, "\r\n") == 0 ? caret_ - 2 : caret_ - 1, shift);
      else moveCaret(caret_, shift);
      break;
    case VK_RIGHT:
      goalX_ = -1;
      if (ctrl) moveCaret(wordEndAfter(caret_), shift);
      else if (caret_ < s.size()) moveCaret(s[caret_] == '\r' ? caret_ + 2 : caret_ + 1, shift);
      else moveCaret(caret_, shift);
      break;
    case VK_UP: toRow(static_cast<long>(row) - 1); break;
    case VK_DOWN: toRow(static_cast<long>(row) + 1); break;
    case VK_PRIOR:
    case VK_NEXT: {
      if (breakCountsOne_) {
        // The rich edit's: the text moves a page and the caret with it, keeping its row while
        // the text can move.
        const long page = std::max(1, visibleLines() - 1) * (Key == VK_PRIOR ? -1 : 1);
        scrollTo(top_ + page, left_);
        toRow(static_cast<long>(row) + page);
        break;
      }
      // The edit control's: the caret goes as many rows as the area shows up or down, at its own
      // x, and the text follows it only as far as it must, so the caret lands on the top row
      // (Page Up) or the bottom row (Page Down) unless the text's start or end stops it.
      goalX_ = -1;
      toRow(static_cast<long>(row) + visibleLines() * (Key == VK_PRIOR ? -1 : 1), true);
      goalX_ = -1;
      break;
    }
    case VK_HOME:
      goalX_ = -1;
      moveCaret(ctrl ? 0 : rowStart(row), shift);
      break;
    case VK_END:
      goalX_ = -1;
      if (ctrl) moveCaret(s.size(), shift);
      else moveCaret(rowEnd(row), shift, true);
      break;
    case VK_DELETE:
      if (readOnly()) break;
      if (anchor_ == caret_) {
        if (shift) {  // Shift+Delete without a selection deletes the character before the caret
          charTyped(VK_BACK);
          break;
        }
        if (caret_ >= s.size()) break;
        caret_ = s[caret_] == '\r' ? caret_ + 2 : caret_ + 1;
      }
      replaceSelection("", true);
      break;
    default:
      break;
  }
}

void MemoTextView::charTyped(WPARAM Char) {
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  switch (Char) {
    case 0x01:  // Ctrl+A
      anchor_ = 0;
      moveCaret(text_.Size(), true);
      return;
    case 0x03: copy(); return;    // Ctrl+C
    case 0x16: paste(); return;   // Ctrl+V
    case 0x18: cut(); return;     // Ctrl+X
    case 0x1A: undo(); return;    // Ctrl+Z
    default: break;
  }
  if (readOnly()) return;
  if (Char == VK_BACK) {
    if (ctrl) return;
    if (anchor_ == caret_) {
      if (caret_ == 0) return;
      const std::string& s = text_.Text();
      anchor_ = caret_ >= 2 && s.compare(caret_ - 2, 2, "\r\n") == 0 ? caret_ - 2 : caret_ - 1;
    }
    replaceSelection("", true);
    return;
  }
  if (Char == '\r' || Char == '\n') {
    replaceSelection("\r\n", true);
    return;
  }
  if (Char == '\t' || (Char >= 0x20 && Char != 0x7F && Char < 0x100)) replaceSelection(std::string(1, static_cast<char>(Char)), true);
}

void MemoTextView::mouseDown(WPARAM Keys, LPARAM Where, bool Double) {
  if (GetFocus() != window_) SetFocus(window_);
  const POINT p{static_cast<short>(LOWORD(Where)), static_cast<short>(HIWORD(Where))};
  bool afterWrap = false;
  const size_t pos = posAt(p, &afterWrap);
  goalX_ = -1;
  if (Double) {
    const auto [from, to] = wordAround(pos);
    anchor_ = from;
    moveCaret(to, true);
    return;
  }
  moveCaret(pos, (Keys & MK_SHIFT) != 0, afterWrap);
  dragging_ = true;
  SetCapture(window_);
}

void MemoTextView::mouseMove(LPARAM Where) {
  if (!dragging_) return;
  POINT p{static_cast<short>(LOWORD(Where)), static_cast<short>(HIWORD(Where))};
  const RECT area = textArea();
  // Past the top or the bottom the text scrolls a line toward the mouse.
  if (p.y < area.top) p.y = area.top - 1;
  else if (p.y >= area.bottom) p.y = area.top + visibleLines() * lineHeight_;
  bool afterWrap = false;
  const size_t pos = posAt(p, &afterWrap);
  moveCaret(pos, true, afterWrap);
}

void MemoTextView::scrollMessage(int Bar, WPARAM Request) {
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_ALL;
  GetScrollInfo(window_, Bar, &si);
  const bool vertical = Bar == SB_VERT;
  const long line = vertical ? 1 : charWidth_;
  const long page = vertical ? std::max(1, visibleLines() - 1) : std::max<long>(charWidth_, static_cast<long>(si.nPage));
  long at = vertical ? top_ : left_;
  switch (LOWORD(Request)) {
    case SB_LINEUP: at -= line; break;
    case SB_LINEDOWN: at += line; break;
    case SB_PAGEUP: at -= page; break;
    case SB_PAGEDOWN: at += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: at = si.nTrackPos; break;
    case SB_TOP: at = 0; break;
    case SB_BOTTOM: at = vertical ? static_cast<long>(rowCount()) : si.nMax; break;
    default: return;
  }
  if (vertical) scrollTo(at, left_);
  else scrollTo(top_, at);
}

void MemoTextView::contextMenu(LPARAM Where) {
  POINT p{static_cast<short>(LOWORD(Where)), static_cast<short>(HIWORD(Where))};
  if (p.x == -1 && p.y == -1) {  // from the keyboard: at the middle of the window, as the edit control
    RECT client{};
    GetClientRect(window_, &client);
    p = {client.right / 2, client.bottom / 2};
    ClientToScreen(window_, &p);
  }
  if (GetFocus() != window_) SetFocus(window_);
  // The edit control's own menu, from the system's resources in the user's language. Its items'
  // identifiers are the messages they stand for.
  struct MenuDestroyer {
    void operator()(HMENU Menu) const { DestroyMenu(Menu); }
  };
  const std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDestroyer> menu(
      LoadMenuA(GetModuleHandleA("user32.dll"), "EDITMENU"));
  HMENU popup = menu ? GetSubMenu(menu.get(), 0) : nullptr;
  if (!popup) return;
  const bool ro = readOnly(), sel = anchor_ != caret_;
  auto offer = [popup](UINT Command, bool Enabled) {
    EnableMenuItem(popup, Command, MF_BYCOMMAND | (Enabled ? MF_ENABLED : MF_GRAYED));
  };
  offer(EM_UNDO, !ro && undo_.valid);
  offer(WM_CUT, !ro && sel);
  offer(WM_COPY, sel);
  offer(WM_PASTE, !ro && IsClipboardFormatAvailable(CF_TEXT));
  offer(WM_CLEAR, !ro && sel);
  offer(EM_SETSEL, selStart() != 0 || selEnd() != text_.Size());
  const UINT chosen = TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, p.x, p.y,
                                     0, window_, nullptr);
  switch (chosen) {
    case EM_UNDO: undo(); break;
    case WM_CUT: cut(); break;
    case WM_COPY: copy(); break;
    case WM_PASTE: paste(); break;
    case WM_CLEAR: clear(); break;
    case EM_SETSEL: anchor_ = 0; moveCaret(text_.Size(), true); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------------------
// Clipboard and undo.

void MemoTextView::copy() const {
  if (anchor_ == caret_) return;
  Clipboard()->SetAsText(text_.Text().substr(selStart(), selEnd() - selStart()));
}

void MemoTextView::cut() {
  if (readOnly() || anchor_ == caret_) return;
  copy();
  replaceSelection("", true);
}

void MemoTextView::paste() {
  if (readOnly()) return;
  std::string s = Clipboard()->AsText();
  if (!s.empty()) replaceSelection(s, true);
}

void MemoTextView::clear() {
  if (readOnly() || anchor_ == caret_) return;
  replaceSelection("", true);
}

void MemoTextView::undo() {
  if (readOnly() || !undo_.valid) return;
  UndoStep step = std::move(undo_);
  // Undoing is an edit too: undoing again brings the text back.
  anchor_ = step.at;
  caret_ = step.at + step.insertedLength;
  replaceSelection(step.removed, false, true);
}

// ---------------------------------------------------------------------------------------
// Messages.

bool MemoTextView::Handle(TMessage& Message) {
  return handleTextMessage(Message) || handleLinesMessage(Message) || handleWindowMessage(Message) ||
         handleInputMessage(Message);
}

LRESULT MemoTextView::copyText(char* Buffer, size_t Size) const {
  if (!Buffer || Size == 0) return 0;
  const size_t n = std::min(text_.Size(), Size - 1);
  std::memcpy(Buffer, text_.Text().data(), n);
  Buffer[n] = '\0';
  return static_cast<LRESULT>(n);
}

void MemoTextView::selectRange(int Start, int End) {
  goalX_ = -1;
  if (Start == -1) {  // the selection given up, the caret kept
    moveCaret(caret_, false);
    return;
  }
  anchor_ = text_.Clamp(static_cast<size_t>(std::max(0, Start)));
  caret_ = text_.Clamp(End < 0 ? text_.Size() : static_cast<size_t>(End));
  caretAfterWrap_ = false;
  placeCaret();
  redraw();
}

bool MemoTextView::handleTextMessage(TMessage& Message) {
  const WPARAM w = Message.WParam;
  const LPARAM l = Message.LParam;
  LRESULT result = 0;
  switch (Message.Msg) {
    case WM_GETTEXT: result = copyText(reinterpret_cast<char*>(l), static_cast<size_t>(w)); break;
    case WM_GETTEXTLENGTH: result = static_cast<LRESULT>(text_.Size()); break;
    case WM_SETTEXT:
      setText(l ? reinterpret_cast<const char*>(l) : "");
      result = TRUE;
      break;
    case EM_GETSEL: {
      const size_t start = OuterPos(selStart()), end = OuterPos(selEnd());
      if (w) *reinterpret_cast<DWORD*>(w) = static_cast<DWORD>(start);
      if (l) *reinterpret_cast<DWORD*>(l) = static_cast<DWORD>(end);
      result = MAKELRESULT(std::min<size_t>(start, 0xFFFF), std::min<size_t>(end, 0xFFFF));
      break;
    }
    case EM_SETSEL: {
      const auto start = static_cast<int>(w), end = static_cast<int>(l);
      selectRange(start < 0 ? start : static_cast<int>(InnerPos(static_cast<size_t>(start))),
                  end < 0 ? end : static_cast<int>(InnerPos(static_cast<size_t>(end))));
      break;
    }
    case EM_EXGETSEL:
      if (!breakCountsOne_) return false;
      if (l) *reinterpret_cast<CHARRANGE*>(l) = {static_cast<LONG>(OuterPos(selStart())), static_cast<LONG>(OuterPos(selEnd()))};
      break;
    case EM_FINDTEXT:
    case EM_FINDTEXTEX: {
      if (!breakCountsOne_ || !l) return false;
      const auto* find = reinterpret_cast<const FINDTEXTA*>(l);
      result = findText(w, find->lpstrText, find->chrg.cpMin, find->chrg.cpMax);
      if (Message.Msg == EM_FINDTEXTEX) {
        const auto found = static_cast<LONG>(result);
        const auto matched = found < 0 ? -1 : found + static_cast<LONG>(std::strlen(find->lpstrText));
        reinterpret_cast<FINDTEXTEXA*>(l)->chrgText = {found, matched};
      }
      break;
    }
    case EM_FINDTEXTW:
    case EM_FINDTEXTEXW: {
      // The same search with the text sought in wide characters. One the text's code page cannot
      // write is in no text the view holds.
      if (!breakCountsOne_ || !l) return false;
      const auto* find = reinterpret_cast<const FINDTEXTW*>(l);
      // (Measured here: the C library's wide strings have wider characters than the system's.)
      std::basic_string<WCHAR> what;
      if (find->lpstrText) what.assign(find->lpstrText, static_cast<size_t>(lstrlenW(find->lpstrText)));
      std::string narrow;
      bool unwritable = false;
      if (!what.empty()) {
        BOOL defaulted = FALSE;
        const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, what.data(), static_cast<int>(what.size()), nullptr,
                                          0, nullptr, &defaulted);
        narrow.resize(static_cast<size_t>(std::max(0, n)));
        if (n > 0)
          WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, what.data(), static_cast<int>(what.size()), narrow.data(), n,
                              nullptr, &defaulted);
        unwritable = defaulted || n != static_cast<int>(what.size());
      }
      result = unwritable ? -1 : findText(w, narrow.c_str(), find->chrg.cpMin, find->chrg.cpMax);
      if (Message.Msg == EM_FINDTEXTEXW) {
        const auto found = static_cast<LONG>(result);
        const auto matched = found < 0 ? -1 : found + static_cast<LONG>(what.size());
        reinterpret_cast<FINDTEXTEXW*>(l)->chrgText = {found, matched};
      }
      break;
    }
    case EM_GETSELTEXT: {
      // The rich edit's: the selection with each line break one CR.
      std::string selected = text_.Text().substr(selStart(), selEnd() - selStart());
      if (breakCountsOne_)
        for (size_t at = selected.find("\r\n"); at != std::string::npos; at = selected.find("\r\n", at + 1))
          selected.erase(at + 1, 1);
      if (l) std::memcpy(reinterpret_cast<char*>(l), selected.c_str(), selected.size() + 1);
      result = static_cast<LRESULT>(selected.size());
      break;
    }
    case EM_REPLACESEL:
      replaceSelection(l ? reinterpret_cast<const char*>(l) : "", false);
      if (!w) undo_ = UndoStep{};
      break;
    case EM_GETMODIFY: result = modified_ ? TRUE : FALSE; break;
    case EM_SETMODIFY: modified_ = w != 0; break;
    case EM_SETREADONLY:
      if (window_) {
        const LONG style = GetWindowLongA(window_, GWL_STYLE);
        SetWindowLongA(window_, GWL_STYLE, w ? style | ES_READONLY : style & ~ES_READONLY);
        redraw();
      }
      result = TRUE;
      break;
    case EM_LIMITTEXT: limit_ = static_cast<size_t>(w); break;
    case EM_GETLIMITTEXT: result = limit_ ? static_cast<LRESULT>(limit_) : 0x7FFFFFFE; break;
    case EM_CANUNDO: result = undo_.valid ? TRUE : FALSE; break;
    case EM_EMPTYUNDOBUFFER: undo_ = UndoStep{}; break;
    case EM_UNDO:
    case WM_UNDO: undo(); result = TRUE; break;
    case EM_SETPASSWORDCHAR: break;
    case WM_COPY: copy(); break;
    case WM_CUT: cut(); break;
    case WM_PASTE: paste(); break;
    case WM_CLEAR: clear(); break;
    default: return false;
  }
  Message.Result = result;
  return true;
}

LRESULT MemoTextView::copyRow(size_t Row, char* Buffer) const {
  // The buffer's first word holds its size; the row is copied without a terminating zero.
  if (!Buffer || Row >= rowCount()) return 0;
  WORD size = 0;
  std::memcpy(&size, Buffer, sizeof(size));
  const size_t start = rowStart(Row);
  const size_t n = std::min<size_t>(size, rowEnd(Row) - start);
  std::memcpy(Buffer, text_.Text().data() + start, n);
  return static_cast<LRESULT>(n);
}

bool MemoTextView::posFromChar(size_t Pos, POINT& Where) const {
  if (!window_) return false;
  // The line feed of a break is placed at the start of its carriage return's row, as the
  // system's edit control places it.
  const bool lineFeed = Pos < text_.Size() && text_.Clamp(Pos) != Pos;
  Pos = text_.Clamp(Pos);
  const size_t row = rowOf(Pos);
  Where = {static_cast<LONG>(xOf(row, lineFeed ? rowStart(row) : Pos)), static_cast<LONG>(rowTop(row))};
  return true;
}

LRESULT MemoTextView::charFromPos(LPARAM Where) const {
  if (!window_) return -1;
  bool afterWrap = false;
  const size_t pos = posAt({static_cast<short>(LOWORD(Where)), static_cast<short>(HIWORD(Where))}, &afterWrap);
  return MAKELRESULT(static_cast<WORD>(OuterPos(pos)), static_cast<WORD>(rowOf(pos, afterWrap)));
}

bool MemoTextView::handleLinesMessage(TMessage& Message) {
  const WPARAM w = Message.WParam;
  const LPARAM l = Message.LParam;
  LRESULT result = 0;
  switch (Message.Msg) {
    // Lines here are rows, as the edit control counts them when it wraps.
    case EM_GETLINECOUNT: result = static_cast<LRESULT>(rowCount()); break;
    case EM_LINEINDEX: {
      const auto row = static_cast<int>(w);
      if (row < 0) result = static_cast<LRESULT>(OuterPos(rowStart(caretRow())));
      else result = static_cast<size_t>(row) < rowCount() ? static_cast<LRESULT>(OuterPos(rowStart(static_cast<size_t>(row)))) : -1;
      break;
    }
    case EM_LINELENGTH: {
      const auto pos = static_cast<int>(w);
      const size_t row = pos < 0 ? caretRow() : rowOf(InnerPos(static_cast<size_t>(pos)));
      result = static_cast<LRESULT>(rowEnd(row) - rowStart(row));
      break;
    }
    case EM_LINEFROMCHAR: {
      const auto pos = static_cast<int>(w);
      result = static_cast<LRESULT>(pos < 0 ? rowOf(selStart()) : rowOf(InnerPos(static_cast<size_t>(pos))));
      break;
    }
    case EM_GETLINE: result = copyRow(static_cast<size_t>(w), reinterpret_cast<char*>(l)); break;
    case EM_GETFIRSTVISIBLELINE: result = top_; break;
    case EM_SCROLLCARET: scrollCaretIntoView(); result = TRUE; break;
    case EM_LINESCROLL:
      scrollTo(top_ + static_cast<int>(l), left_ + static_cast<int>(w) * charWidth_);
      result = TRUE;
      break;
    case EM_SCROLL: {
      if (w != SB_LINEUP && w != SB_LINEDOWN && w != SB_PAGEUP && w != SB_PAGEDOWN) {
        result = FALSE;
        break;
      }
      const long before = top_;
      scrollMessage(SB_VERT, w);
      result = MAKELRESULT(static_cast<WORD>(top_ - before), TRUE);
      break;
    }
    case EM_POSFROMCHAR:
      if (breakCountsOne_ && w >= 0x40000) {
        // The rich edit's own form: the place goes to the POINTL at WParam, of the position in
        // LParam (a position never reaches that far in the other form).
        POINT at{};
        if (posFromChar(InnerPos(static_cast<size_t>(l)), at)) *reinterpret_cast<POINTL*>(w) = {at.x, at.y};
        break;
      }
      if (POINT at{}; posFromChar(InnerPos(static_cast<size_t>(w)), at)) result = MAKELRESULT(static_cast<WORD>(at.x), static_cast<WORD>(at.y));
      else result = -1;
      break;
    case EM_CHARFROMPOS: result = charFromPos(l); break;
    case EM_GETRECT:
      if (l) *reinterpret_cast<RECT*>(l) = textArea();
      break;
    case EM_SETMARGINS:
    case EM_SETRECTNP:
    case EM_SETRECT: break;
    case WM_SETFONT: fontChanged(reinterpret_cast<HFONT>(w)); break;
    case WM_GETFONT: result = reinterpret_cast<LRESULT>(font_); break;
    default: return false;
  }
  Message.Result = result;
  return true;
}

bool MemoTextView::handleWindowMessage(TMessage& Message) {
  const WPARAM w = Message.WParam;
  LRESULT& result = Message.Result;
  switch (Message.Msg) {
    case WM_PAINT:
    case WM_PRINTCLIENT: {
      if (!window_) return false;
      if (auto dc = reinterpret_cast<HDC>(w)) {
        RECT client{};
        GetClientRect(window_, &client);
        paint(dc, client);
      } else {
        PAINTSTRUCT ps;
        HDC paintDc = BeginPaint(window_, &ps);
        paint(paintDc, ps.rcPaint);
        EndPaint(window_, &ps);
      }
      result = 0;
      return true;
    }
    case WM_ERASEBKGND: result = 1; return true;
    case WM_NCDESTROY:
      // The window's last message: nothing is drawn or measured in it any more.
      invalidateRows();
      window_ = nullptr;
      focused_ = dragging_ = false;
      return false;
    case WM_SIZE:
      if (wrapping() && rowsValid_ && wrapWidth() != rowsWidth_) invalidateRows();
      if (wrapping() && !IsWindowVisible(window_)) {
        // Out of sight: the rows are laid out, and the bars set, when it shows.
        deferred_ = true;
        return false;
      }
      scrollTo(top_, left_);
      updateBars();
      InvalidateRect(window_, nullptr, FALSE);
      placeCaret();
      return false;
    case WM_ENABLE:
    case WM_STYLECHANGED:
      redraw();
      return false;
    case WM_SETFOCUS:
      focused_ = true;
      CreateCaret(window_, nullptr, 1, lineHeight_);
      placeCaret();
      ShowCaret(window_);
      redraw();
      result = 0;
      return true;
    case WM_KILLFOCUS:
      focused_ = false;
      dragging_ = false;
      DestroyCaret();
      redraw();
      result = 0;
      return true;
    case WM_GETDLGCODE:
      result = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | DLGC_WANTALLKEYS;
      return true;
    case WM_SETCURSOR:
      if (LOWORD(Message.LParam) != HTCLIENT) return false;
      // As the system's own controls do, the parents choose first: a busy window shows its busy
      // pointer over the text too.
      if (HWND parent = GetParent(window_); parent && (GetWindowLongA(window_, GWL_STYLE) & WS_CHILD) &&
                                            SendMessageA(parent, WM_SETCURSOR, Message.WParam, Message.LParam)) {
        result = TRUE;
        return true;
      }
      SetCursor(LoadCursorA(nullptr, IDC_IBEAM));
      result = TRUE;
      return true;
    default: return false;
  }
}

bool MemoTextView::handleInputMessage(TMessage& Message) {
  const WPARAM w = Message.WParam;
  const LPARAM l = Message.LParam;
  switch (Message.Msg) {
    case WM_KEYDOWN: keyDown(w); break;
    case WM_CHAR: charTyped(w); break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: mouseDown(w, l, Message.Msg == WM_LBUTTONDBLCLK); break;
    case WM_MOUSEMOVE: mouseMove(l); break;
    case WM_LBUTTONUP:
      if (dragging_) {
        dragging_ = false;
        ReleaseCapture();
      }
      break;
    case WM_CAPTURECHANGED: dragging_ = false; break;
    case WM_MOUSEWHEEL: {
      UINT lines = 3;
      SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
      const int delta = GET_WHEEL_DELTA_WPARAM(w);
      const long step = lines == WHEEL_PAGESCROLL ? visibleLines() : static_cast<long>(lines);
      scrollTo(top_ - delta * step / WHEEL_DELTA, left_);
      break;
    }
    case WM_VSCROLL: scrollMessage(SB_VERT, w); break;
    case WM_HSCROLL: scrollMessage(SB_HORZ, w); break;
    case WM_CONTEXTMENU: contextMenu(l); break;
    default: return false;
  }
  Message.Result = 0;
  return true;
}
