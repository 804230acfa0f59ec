/*
 * Lays out a byte string with GDI and then draws or measures it. cxDrawTextForDC runs the steps in
 * order: cxInitTextLayoutForDC turns font metrics and flags into a TcxTextParams,
 * cxSplitTextIntoRowsForDC calls cxBreakTextRow until the text or the room runs out,
 * cxPlaceTextRows sets the origins, and cxDrawPlacedRows paints. The same TcxTextParams must go
 * through all of them, because placing may raise RowHeight and drawing then uses it. Lengths,
 * offsets and the selection count bytes, not characters. The canvas versions prepare the canvas
 * handle and font, then call the DC versions.
 */
#include "cx/foundation/cxDrawTextUtils.h"

#include <algorithm>

#include "platform/gui/GdiGuards.h"

namespace {

const char kEllipsis[] = "...";
Integer ellipsisLength = 3;  // computed at the unit's start
constexpr Integer kRowCapacityStep = 4;
constexpr char kTabChar = 9, kLineFeed = 10, kCarriageReturn = 13;

bool multiByteSystem() { return GetSystemMetrics(SM_DBCSENABLED) != 0; }

// The extent of a run: tabbed with the default tab stops when tabs are expanded.
TSize runExtent(HDC dc, const char* text, Integer length, bool expandTabs) {
  TSize size{0, 0};
  // Zero length is an ordinary case: a selection that starts at a row's first byte measures
  // nothing and so gets the row's own left edge.
  if (length <= 0) return size;
  if (expandTabs) {
    DWORD e = GetTabbedTextExtentA(dc, text, length, 0, nullptr);
    size.cx = LOWORD(e);
    size.cy = HIWORD(e);
  } else {
    GetTextExtentPoint32A(dc, text, length, &size);
  }
  return size;
}

void measureRow(HDC dc, TcxTextRow& row, const TcxTextParams& p) {
  TSize size = runExtent(dc, row.Text, row.TextLength, p.ExpandTabs);
  row.TextWidth = size.cx;
  // An empty row, such as a blank line between paragraphs, has no extent to measure and takes the
  // font's height.
  row.TextHeight = row.TextLength > 0 ? size.cy : p.TextHeight;
}

// The run's x is passed as the tab origin, so tab stops count from the start of the row, just as
// runExtent measures them. With another origin the drawn text would drift from the measured
// widths.
void outputRun(HDC dc, Integer x, Integer y, const char* text, Integer length, bool expandTabs) {
  if (length <= 0) return;
  if (expandTabs)
    TabbedTextOutA(dc, x, y, text, length, 0, nullptr, x);
  else
    TextOutA(dc, x, y, text, length);
}

// The byte length of the character at text[i] (a lead byte and its trail byte together
// in a multi-byte character set).
Integer charLength(const char* text, Integer i, Integer remaining) {
  // A lead byte that is the last byte left counts as one, so the scan cannot step past the end of
  // the text.
  return IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < remaining ? 2 : 1;
}

// Codes 3 and 4 both stretch rows. They differ only in cxBreakTextRow, which clears the break
// count of a paragraph's last row for code 3 and so leaves that row unstretched.
bool isJustify(const TcxTextParams& p) { return p.HorzAlignment == 3 || p.HorzAlignment == 4; }
bool isBreak(char c, const TcxTextParams& p) { return c == p.BreakChar || c == kTabChar; }

// Narrows the clipping area to R while keeping the previous clipping region; restoreClip
// puts it back.
struct SavedClip {
  GdiRegion region;
  // False when the DC had no clipping region; restoreClip then removes clipping altogether instead
  // of selecting an empty region, which would hide everything.
  bool had = false;
};
SavedClip intersectClip(HDC dc, const TRect& r) {
  SavedClip saved;
  // GetClipRgn copies into an existing region, so an empty one has to be created first.
  saved.region.Reset(CreateRectRgn(0, 0, 0, 0));
  saved.had = GetClipRgn(dc, saved.region.Handle()) == 1;
  IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
  return saved;
}
// Saved clips nest, so they must be restored in reverse order: the selection's clip is put back
// before the row's.
void restoreClip(HDC dc, SavedClip& saved) {
  SelectClipRgn(dc, saved.had ? saved.region.Handle() : nullptr);
  saved.region.Reset();
}

// When measuring, only the width matters, since the bottom is computed from the rows. Drawing
// needs a rectangle with both a width and a height.
bool usableRect(const TRect& r, bool calcRect) {
  return calcRect ? r.right - r.left > 0 : (r.right > r.left && r.bottom > r.top);
}

}  // namespace

// Indents wider than the rectangle leave right at or before left; cxDrawTextForDC then finds the
// rectangle unusable and returns 0.
TRect cxInsetRectHorizontally(const TRect& R, Integer ALeft, Integer ARight) {
  return TRect{R.left + ALeft, R.top, R.right - ARight, R.bottom};
}

TRect cxExpandRectHorizontally(const TRect& R, Integer ALeft, Integer ARight) {
  return TRect{R.left - ALeft, R.top, R.right + ARight, R.bottom};
}

void cxInitTextLayoutForDC(HDC DC, TcxTextLayoutFlags AFlags, TcxTextParams& AParams) {
  // Starting from defaults drops whatever an earlier layout left behind, including a RowHeight
  // raised by spreading.
  AParams = TcxTextParams();
  TEXTMETRICA tm{};
  GetTextMetricsA(DC, &tm);
  AParams.ExternalLeadingUsed = AFlags & tlfExternalLeading;
  AParams.TextHeight = tm.tmHeight;
  AParams.ExternalLeading = AParams.ExternalLeadingUsed ? tm.tmExternalLeading : 0;
  AParams.RowHeight = AParams.TextHeight + AParams.ExternalLeading;
  AParams.EndEllipsis = AFlags & tlfEndEllipsis;
  AParams.EllipsisWidth = AParams.EndEllipsis ? runExtent(DC, kEllipsis, ellipsisLength, false).cx : 0;
  // Word breaks fall on blanks. The metrics of some fonts here report a printing character
  // as their break character; a break character that is not a blank is not trusted.
  TEXTMETRICW tmw{};
  GetTextMetricsW(DC, &tmw);
  AParams.BreakChar = tmw.tmBreakChar > 0 && tmw.tmBreakChar <= ' ' ? static_cast<char>(tmw.tmBreakChar) : ' ';
  // Values 5 to 7 match no alignment branch and come out left aligned.
  AParams.HorzAlignment = static_cast<Integer>(AFlags & 7);
  // The vertical code is shifted down to 0..3, so tlfAlignBottom, 0x20, becomes 2.
  AParams.VertAlignment = static_cast<Integer>((AFlags >> 4) & 3);
  AParams.WordBreak = AFlags & tlfWordBreak;
  AParams.SingleLine = AFlags & tlfSingleLine;
  AParams.ExpandTabs = AFlags & tlfExpandTabs;
  AParams.WholeRowsOnly = AFlags & tlfWholeRowsOnly;
  AParams.NoClip = AFlags & tlfNoClip;
  AParams.PreventLeftExceed = AFlags & tlfPreventLeftExceed;
  AParams.PreventTopExceed = AFlags & tlfPreventTopExceed;
  // On a multi-byte system rows may break between characters even without the flag, as text there
  // can run on without blanks.
  AParams.CharBreak = (AFlags & tlfCharBreak) || multiByteSystem();
  AParams.ReturnRowCount = AFlags & tlfReturnRowCount;
  AParams.CalcRect = AFlags & tlfCalcRect;
}

void cxInitTextLayout(TCanvas* ACanvas, TcxTextLayoutFlags AFlags, TcxTextParams& AParams) {
  // The handle and font must be ready before the metrics are read, or the layout would be measured
  // with the wrong font.
  ACanvas->RequiredState({csHandleValid, csFontValid});
  cxInitTextLayoutForDC(ACanvas->Handle(), AFlags, AParams);
}

void cxBreakTextRow(HDC DC, const char*& ACursor, Integer& ARemaining, TcxTextRow& ARow, const TcxTextParams& AParams,
                    bool AIsLastRow, Integer AWidth) {
  ARow = TcxTextRow();
  if (ARemaining <= 0) return;
  const TcxTextParams& p = AParams;
  const bool justify = isJustify(p);
  // Justified text wraps even without tlfWordBreak, while tlfSingleLine rules out wrapping
  // altogether.
  const bool canBreak = !p.SingleLine && (p.WordBreak || justify);
  const bool breakWords = canBreak && p.CharBreak;
  // The last visible row may run on past its width, and through line breaks, so that
  // cxDrawPlacedRows sees it is too wide and trims it to make room for the ellipsis.
  const bool cutAtWidth = p.EndEllipsis && AIsLastRow && !p.WholeRowsOnly && !p.NoClip && !justify;
  // When nothing depends on the width, the scan makes no GDI calls per character, and rows end
  // only at line breaks.
  const bool measuring = canBreak || cutAtWidth || p.SingleLine;
  const char* text = ACursor;
  ARow.Text = text;

  Integer length = 0;       // the row so far
  Integer lastBreak = -1;   // row length just after the last break character
  Integer breaksAtLast = 0; // the break count at that point
  Integer width = 0;
  Integer i = 0;
  while (i < ARemaining) {
    const char c = text[i];
    const Integer n = charLength(text, i, ARemaining);
    // In a single line or a row to be cut with an ellipsis, line breaks are treated as ordinary
    // characters. Otherwise they end the row and are not part of it.
    if ((c == kCarriageReturn || c == kLineFeed) && !cutAtWidth && !p.SingleLine) {
      if (p.HorzAlignment == 3) ARow.BreakCount = 0;
      break;
    }
    if (isBreak(c, p)) {
      ++ARow.BreakCount;
      lastBreak = i + n;
      breaksAtLast = ARow.BreakCount;
    }
    if (measuring) {
      // A tab's width depends on where it falls, so with tabs the whole prefix is measured again
      // for each character. Without tabs the character widths are simply added up.
      if (p.ExpandTabs)
        width = runExtent(DC, text, i + n, true).cx;
      else
        width += runExtent(DC, text + i, n, false).cx;
      if (width > AWidth) {
        if (cutAtWidth || p.SingleLine) {
          // The character that crosses the edge is kept, which leaves the row measurably wider
          // than the rectangle.
          length = i + n;
          break;
        }
        // With no break so far and character breaks off, the scan goes on: a word too long for the
        // width stays whole, and the row ends after the next break character or at a line break.
        if (lastBreak < 0) {
          if (breakWords) {
            length = std::max<Integer>(i, n);  // the row keeps at least one character
            break;
          }
        } else {
          length = lastBreak;
          ARow.BreakCount = breaksAtLast;
          break;
        }
      }
    }
    i += n;
    length = i;
  }

  ARow.TextLength = length;
  // Trailing separators would take a share of the justification space and leave the right edge
  // ragged. "ab cd " with two breaks becomes "ab cd" with one, so the single inner gap takes all
  // the extra width.
  if (justify)
    while (ARow.TextLength > 0 && isBreak(text[ARow.TextLength - 1], p)) {
      --ARow.TextLength;
      if (ARow.BreakCount > 0) --ARow.BreakCount;
    }
  measureRow(DC, ARow, p);

  // Past the row, then past the separators that end it: leading break characters of the
  // next row, one tab, a carriage return and a line feed.
  Integer consumed = length;
  while (consumed < ARemaining && text[consumed] == p.BreakChar) ++consumed;
  if (consumed < ARemaining && text[consumed] == kTabChar) ++consumed;
  bool hardBreak = false;
  // At most one carriage return and one line feed are taken, so blank lines survive: "ab", CR LF,
  // CR LF, "cd" gives the rows "ab", an empty one and "cd".
  if (consumed < ARemaining && text[consumed] == kCarriageReturn) {
    ++consumed;
    hardBreak = true;
  }
  if (consumed < ARemaining && text[consumed] == kLineFeed) ++consumed;
  // Each call on remaining text consumes at least one byte, because an empty row arises only at a
  // line break, which is then skipped. The loop in cxSplitTextIntoRowsForDC relies on this to end.
  ACursor = text + consumed;
  ARemaining -= consumed;
  if ((hardBreak || ARemaining == 0) && p.HorzAlignment == 3) ARow.BreakCount = 0;
}

bool cxSplitTextIntoRowsForDC(HDC DC, const std::string& AText, const TRect& R, Integer ARowLimit,
                              Integer& ARowCount, TcxTextRows& ARows, TcxTextParams& AParams) {
  ARowCount = 0;
  ARows.clear();
  if (AText.empty()) return true;
  const TcxTextParams& p = AParams;
  // Measuring a single line takes the whole text as one row, whatever the width, with any line
  // breaks left inside it.
  if (p.CalcRect && p.SingleLine) {
    TcxTextRow row;
    row.Text = AText.data();
    row.TextLength = static_cast<Integer>(AText.size());
    measureRow(DC, row, p);
    ARows.push_back(row);
    ARowCount = 1;
    return true;
  }
  const Integer width = R.right - R.left, height = R.bottom - R.top;
  const char* cursor = AText.data();
  Integer remaining = static_cast<Integer>(AText.size());
  Integer total = 0;
  bool stop = false;
  // The decision to stop is made before the row is broken, because cxBreakTextRow must know
  // whether it is the last. Top-aligned rows stop at the height: with height 50 and rows of 20,
  // three rows are made, the third partly visible, but only two with whole rows only. Other
  // alignments and measuring look at the row limit instead.
  while (remaining > 0 && !stop) {
    ++ARowCount;
    if (static_cast<Integer>(ARows.capacity()) < ARowCount) ARows.reserve(ARows.capacity() + kRowCapacityStep);
    ARows.emplace_back();
    total += p.RowHeight;
    if (p.SingleLine)
      stop = true;
    else if (p.VertAlignment != 0 || p.CalcRect)
      stop = ARowLimit > 0 && ARowCount == ARowLimit;
    else if (!p.WholeRowsOnly || p.NoClip)
      stop = total > height;
    else
      stop = total + p.RowHeight > height;
    const char* start = cursor;
    cxBreakTextRow(DC, cursor, remaining, ARows.back(), p, stop, width);
    ARows.back().StartOffset = static_cast<Integer>(start - AText.data());
    if (!stop) stop = remaining == 0;
  }
  ARows.shrink_to_fit();
  return !(!p.SingleLine && !p.CalcRect && ARowLimit >= 1 && ARowCount == ARowLimit && remaining > 0);
}

bool cxSplitTextIntoRows(TCanvas* ACanvas, const std::string& AText, const TRect& R, Integer ARowLimit,
                         Integer& ARowCount, TcxTextRows& ARows, TcxTextParams& AParams) {
  ACanvas->RequiredState({csHandleValid, csFontValid});
  return cxSplitTextIntoRowsForDC(ACanvas->Handle(), AText, R, ARowLimit, ARowCount, ARows, AParams);
}

void cxPlaceTextRows(HDC, const TRect& R, TcxTextParams& AParams, Integer ARowCount, TcxTextRows& ARows) {
  const Integer n = std::min<Integer>(ARowCount, static_cast<Integer>(ARows.size()));
  Integer spread = 0;
  if (AParams.VertAlignment == 3 && n > 1) {
    const Integer gap = R.bottom - R.top - AParams.TextHeight;
    // The real division matters when the gap is only just enough: with text height 16, a gap of 49
    // over three steps is 16.33 and passes, where 16 would not. Rows that would overlap are not
    // spread and start at the top with their normal height.
    if (AParams.TextHeight < static_cast<double>(gap) / (n - 1)) {
      AParams.RowHeight = gap / (n - 1);
      // The leftover pixels go one each to the first steps. For height 102, text height 16 and
      // four rows, the gap is 86, the step 28 and the rest 2, so rows start at 0, 29, 58 and 86,
      // and the last ends at 102.
      spread = gap % (n - 1);
    }
  }
  Integer y;
  if (AParams.VertAlignment == 1)
    y = R.top + (R.bottom - R.top - n * AParams.RowHeight) / 2;
  else if (AParams.VertAlignment == 2)
    y = R.bottom - n * AParams.RowHeight + AParams.ExternalLeading;
  else
    y = R.top;
  // Centred or bottom rows taller than the rectangle would otherwise start above it and lose their
  // first lines.
  if (AParams.PreventTopExceed) y = std::max(y, static_cast<Integer>(R.top));
  for (Integer i = 0; i < n; ++i) {
    TcxTextRow& row = ARows[static_cast<size_t>(i)];
    Integer x;
    if (AParams.HorzAlignment == 1)
      x = R.left + (R.right - R.left - row.TextWidth) / 2;
    else if (AParams.HorzAlignment == 2)
      x = R.right - row.TextWidth;
    else
      x = R.left;
    if (AParams.PreventLeftExceed) x = std::max(x, static_cast<Integer>(R.left));
    row.TextOriginX = x;
    row.TextOriginY = y;
    y += AParams.RowHeight;
    if (spread > 0) {
      ++y;
      --spread;
    }
  }
}

void cxDrawPlacedRows(HDC DC, const TRect& R, const TcxTextParams& AParams, bool AEllipsisOnLastRow,
                      TColor ASelTextColor, TColor ASelBkColor, Integer ASelLength, Integer ASelStart,
                      Integer ARowCount, TcxTextRows& ARows) {
  const TcxTextParams& p = AParams;
  const Integer n = std::min<Integer>(ARowCount, static_cast<Integer>(ARows.size()));
  const Integer rectWidth = R.right - R.left;
  const int oldBkMode = SetBkMode(DC, TRANSPARENT);
  GdiBrush selBrush(ASelLength > 0 ? CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(ASelBkColor))) : nullptr);

  for (Integer i = 0; i < n; ++i) {
    TcxTextRow& row = ARows[static_cast<size_t>(i)];
    const bool last = i == n - 1;
    const Integer x = row.TextOriginX, y = row.TextOriginY;
    if (row.TextLength == 0) {
      // An empty last row still shows the dots when the caller reports that more text follows.
      if (last && p.EndEllipsis && AEllipsisOnLastRow) outputRun(DC, x, y, kEllipsis, ellipsisLength, false);
      continue;
    }
    const TRect band{R.left, y, R.right, y + p.RowHeight};
    const bool ellipsisHere = p.EndEllipsis && last && (AEllipsisOnLastRow || rectWidth < row.TextWidth);

    bool justified = false;
    if (isJustify(p) && !ellipsisHere) {
      const Integer extra = rectWidth - row.TextWidth;
      if (extra > 0 && row.BreakCount > 0) {
        // The extra width is DC state shared by later text calls. It stays set while the selection
        // is measured and redrawn, so both match the stretched row, and is cleared at the end of
        // the row.
        SetTextJustification(DC, extra, row.BreakCount);
        justified = true;
      }
    }

    const bool fits = row.TextWidth <= rectWidth && band.top >= R.top && band.bottom <= R.bottom;
    const bool clipping = !p.NoClip && !fits;
    SavedClip clip;
    if (clipping)
      clip = intersectClip(DC, TRect{R.left, std::max(band.top, R.top), R.right, std::min(band.bottom, R.bottom)});

    if (ellipsisHere) {
      const Integer available = std::max<Integer>(rectWidth - p.EllipsisWidth, 0);
      Integer keep = 1;
      // Searches from the full length down for the longest prefix that leaves room for the dots;
      // if none does, one byte is kept. The row itself is shortened, so the selection below cannot
      // cover text that was cut.
      for (Integer k = row.TextLength; k >= 1; --k)
        if (runExtent(DC, row.Text, k, p.ExpandTabs).cx <= available) {
          keep = k;
          break;
        }
      row.TextLength = keep;
      measureRow(DC, row, p);
    }

    outputRun(DC, x, y, row.Text, row.TextLength, p.ExpandTabs);

    // The selection's part of this row, drawn again in the selection colours.
    const Integer selFrom = std::max(ASelStart, row.StartOffset);
    const Integer selTo = std::min(ASelStart + ASelLength, row.StartOffset + row.TextLength);
    if (ASelLength > 0 && selFrom < selTo) {
      const Integer left = x + runExtent(DC, row.Text, selFrom - row.StartOffset, p.ExpandTabs).cx;
      const Integer right = x + runExtent(DC, row.Text, selTo - row.StartOffset, p.ExpandTabs).cx;
      const TRect selRect{left, band.top, right, band.bottom};
      FillRect(DC, &selRect, selBrush.Handle());
      const COLORREF oldColor = SetTextColor(DC, static_cast<COLORREF>(ColorToRGB(ASelTextColor)));
      SavedClip selClip = intersectClip(DC, selRect);
      // The whole row is drawn again under a clip instead of only the selected part, so the glyphs
      // land exactly where they were before.
      outputRun(DC, x, y, row.Text, row.TextLength, p.ExpandTabs);
      restoreClip(DC, selClip);
      SetTextColor(DC, oldColor);
    }

    if (ellipsisHere) {
      const Integer ex = x + row.TextWidth;
      if (ex < R.right) {
        SavedClip ellipsisClip;
        const bool clipEllipsis = !p.NoClip && ex + p.EllipsisWidth > R.right;
        if (clipEllipsis) ellipsisClip = intersectClip(DC, R);
        outputRun(DC, ex, y, kEllipsis, ellipsisLength, false);
        if (clipEllipsis) restoreClip(DC, ellipsisClip);
      }
    }

    if (clipping) restoreClip(DC, clip);
    if (justified) SetTextJustification(DC, 0, 0);
  }
  SetBkMode(DC, oldBkMode);
}

Integer cxGetMaxRowWidth(const TcxTextRows& ARows, Integer ACount) {
  const Integer n = std::min<Integer>(ACount, static_cast<Integer>(ARows.size()));
  Integer result = 0;
  for (Integer i = 0; i < n; ++i) result = std::max(result, ARows[static_cast<size_t>(i)].TextWidth);
  return result;
}

Integer cxDrawTextForDC(HDC DC, const std::string& AText, TRect& R, TcxTextLayoutFlags AFlags, Integer ASelStart,
                        Integer ASelLength, TColor ASelBkColor, TColor ASelTextColor, Integer ARowLimit,
                        Integer ALeftIndent, Integer ARightIndent) {
  const Integer length = static_cast<Integer>(AText.size());
  if (length == 0) return 0;
  TcxTextParams params;
  cxInitTextLayoutForDC(DC, AFlags, params);
  TRect work = cxInsetRectHorizontally(R, ALeftIndent, ARightIndent);
  if (!usableRect(work, params.CalcRect)) return 0;

  Integer count = 0;
  TcxTextRows rows;
  const bool fitted = cxSplitTextIntoRowsForDC(DC, AText, work, ARowLimit, count, rows, params);
  if (count == 0) return 0;

  if (params.CalcRect) {
    if (ARowLimit > 0 && ARowLimit < count) count = ARowLimit;
    work.right = work.left + cxGetMaxRowWidth(rows, count);
    // A word wider than the given width can make the extent wider than asked, say 80 instead of
    // 50. The second split lets the other rows use that width too.
    if (!params.SingleLine) {
      cxSplitTextIntoRowsForDC(DC, AText, work, ARowLimit, count, rows, params);
      if (ARowLimit > 0 && ARowLimit < count) count = ARowLimit;
    }
    cxPlaceTextRows(DC, work, params, count, rows);
    work.bottom = rows[static_cast<size_t>(count - 1)].TextOriginY + params.TextHeight;
    R = cxExpandRectHorizontally(work, ALeftIndent, ARightIndent);
  } else {
    bool ellipsisOnLastRow = false;
    if (ARowLimit > 0 && count >= ARowLimit) {
      count = ARowLimit;
      // With whole rows only, the last row is not run past its width, so its width cannot show
      // that text was cut; this flag tells cxDrawPlacedRows instead.
      ellipsisOnLastRow = !fitted && params.EndEllipsis && params.WholeRowsOnly && !params.SingleLine;
    }
    cxPlaceTextRows(DC, work, params, count, rows);
    // A start outside the text, such as the -1 from cxDrawTextInRect, means no selection. One that
    // runs past the end is shortened: start 3 and length 10 in 8 bytes gives 5.
    if (ASelStart < 0 || ASelStart >= length)
      ASelLength = 0;
    else if (ASelStart + ASelLength > length)
      ASelLength = length - ASelStart;
    cxDrawPlacedRows(DC, work, params, ellipsisOnLastRow, ASelTextColor, ASelBkColor, ASelLength, ASelStart, count,
                     rows);
  }
  // Measured from the top of the rectangle, so for centred or bottom-aligned rows the space above
  // them is included. The leading below the last row is not.
  const Integer height = rows[static_cast<size_t>(count - 1)].TextOriginY + params.TextHeight - work.top;
  return params.ReturnRowCount || height == 0 ? count : height;
}

Integer cxDrawTextOnCanvas(TCanvas* ACanvas, const std::string& AText, TRect& R, TcxTextLayoutFlags AFlags,
                           Integer ASelStart, Integer ASelLength, TColor ASelBkColor, TColor ASelTextColor,
                           Integer ARowLimit, Integer ALeftIndent, Integer ARightIndent) {
  ACanvas->RequiredState({csHandleValid, csFontValid});
  return cxDrawTextForDC(ACanvas->Handle(), AText, R, AFlags, ASelStart, ASelLength, ASelBkColor, ASelTextColor,
                         ARowLimit, ALeftIndent, ARightIndent);
}

Integer cxDrawTextInRect(TCanvas* ACanvas, const std::string& AText, TRect& R, TcxTextLayoutFlags AFlags,
                         Integer ARowLimit, Integer ALeftIndent, Integer ARightIndent) {
  return cxDrawTextOnCanvas(ACanvas, AText, R, AFlags, -1, 0, clNone, clNone, ARowLimit, ALeftIndent, ARightIndent);
}

namespace cxDrawTextUtilsUnit {
// sizeof counts the terminating zero, so 4 - 1 gives 3, the same as the initial value.
void Initialize() { ellipsisLength = static_cast<Integer>(sizeof(kEllipsis) - 1); }
void Finalize() {}
}  // namespace cxDrawTextUtilsUnit
