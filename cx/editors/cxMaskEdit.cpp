/*
 * Lets a text editor accept input against a mask, either a fixed layout of positions or a regular
 * expression. The properties object holds the mask and its kind and makes a mode object for it;
 * the editor hands keys, pastes and values to that mode. A mode reads the inner edit's text and
 * selection, works out the result and either writes it back or answers true, which leaves the key
 * to the inner edit. A change of properties replaces or refills the mode in PropertiesChanged,
 * with a flag against re-entry. Modes are also made without an editor, to test a mask before it is
 * stored and to convert values for display.
 */
#include "cx/editors/cxMaskEdit.h"

#include <algorithm>

#include "cx/editors/cxEditRepository.h"
#include "cx/editors/cxRegExpr.h"
#include "cx/foundation/cxEditConsts.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/GuiPublish.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

namespace {

// One change notice for the work inside the bracket, also when a step fails.
struct PropertiesUpdateScope {
  TcxCustomEditProperties* P;
  // Number of exceptions in flight on entry. A higher count at the end means the scope is being
  // unwound, when letting a second exception out would terminate the program.
  int ExceptionsAtStart = std::uncaught_exceptions();
  explicit PropertiesUpdateScope(TcxCustomEditProperties* AP) : P(AP) { P->BeginUpdate(); }
  // The change notice updates the editors, and its failure is the bracket's.
  ~PropertiesUpdateScope() noexcept(false) {
    auto end = [this] { P->EndUpdate(true); };
    scoped_detail::runAtScopeEnd(end, ExceptionsAtStart);
  }
  // A copy would call EndUpdate a second time for a single BeginUpdate.
  PropertiesUpdateScope(const PropertiesUpdateScope&) = delete;
  PropertiesUpdateScope& operator=(const PropertiesUpdateScope&) = delete;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// TcxMaskEditCustomMode.

RTL_IMPLEMENT_CLASS(TcxMaskEditCustomMode)

TcxMaskEditCustomMode::TcxMaskEditCustomMode(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties)
    : FEdit(AEdit), FProperties(AProperties) {}

// Refreshes the inner edit's text. Once the user has modified it, that text is the newest state
// and is merely formatted again; otherwise the text is rebuilt from the edit value, so a pending
// entry is not overwritten by the older value.
void TcxMaskEditCustomMode::SyncEditValue() {
  if (!Attached()) return;
  std::string text;
  if (FEdit->ModifiedAfterEnter()) {
    text = FormatText(InnerText());
  } else {
    Variant display;
    FProperties->ConvertEditToDisplayValue(FEdit->EditValue(), display, FEdit->IsFocusedForDisplay());
    text = VarToStr(display);
  }
  FEdit->InnerEditIntf()->SetEditValue(Variant(text));
}

// The qualified call reaches the global Beep; an unqualified one would call this method again
// without end.
void TcxMaskEditCustomMode::Beep() {
  if (FProperties && FProperties->BeepOnError()) ::Beep();
}

// False for a mode made with a null edit, as SetEditMask and ConvertEditToDisplayValue do, and
// while the editor is going down. The caret and text helpers test it, so a detached mode can still
// format and validate.
bool TcxMaskEditCustomMode::Attached() { return FEdit && !FEdit->IsDestroyingOrInnerEditMissing(); }

void TcxMaskEditCustomMode::SetSelStart(Integer Value) {
  if (Attached() && FEdit->GetInnerTextEdit()) FEdit->GetInnerTextEdit()->SetSelStart(Value);
}

void TcxMaskEditCustomMode::SetSelLength(Integer Value) {
  if (Attached() && FEdit->GetInnerTextEdit()) FEdit->GetInnerTextEdit()->SetSelLength(Value);
}

// Answers 0 without an inner text edit, which callers cannot tell from a caret at the start.
Integer TcxMaskEditCustomMode::SelStart() {
  return Attached() && FEdit->GetInnerTextEdit() ? FEdit->GetInnerTextEdit()->GetSelStart() : 0;
}

Integer TcxMaskEditCustomMode::SelLength() {
  return Attached() && FEdit->GetInnerTextEdit() ? FEdit->GetInnerTextEdit()->GetSelLength() : 0;
}

std::string TcxMaskEditCustomMode::InnerText() {
  return Attached() ? VarToStr(FEdit->InnerEditIntf()->GetEditValue()) : std::string();
}

// ---------------------------------------------------------------------------------------
// TcxMaskEditStandardMode.

RTL_IMPLEMENT_CLASS(TcxMaskEditStandardMode)

void TcxMaskEditStandardMode::SetMask(const std::string& AMask) {
  // The mask is recorded even when blank, because PropertiesChanged compares Mask() with the
  // properties to detect a change.
  FMask = AMask;
  if (TcxCustomMaskEditProperties::IsBlankMask(AMask)) {
    FStandardMask.Clear();
    return;
  }
  FStandardMask.SetMask(AMask);
  // Without an inner edit the empty value cannot be shown yet; ApplyPendingEmptyValue makes up for
  // it later.
  if (!Attached()) FPendingEmptyValue = true;
}

// Lays the text over the mask. FitText rewrites its argument, hence the copy.
std::string TcxMaskEditStandardMode::FormatText(const std::string& AText) {
  std::string text = AText;
  FStandardMask.FitText(text, true);
  return text;
}

// Turns shown text into the value to store: the text is first fitted to the mask, then
// ExtractValue reduces it. With no mask items the text comes back unchanged.
std::string TcxMaskEditStandardMode::UnformatText(const std::string& AText) {
  if (FStandardMask.Count() == 0) return AText;
  std::string text = AText;
  // Unlike FormatText, which passes true, the flag here depends on the character case and is true
  // for ecNormal alone.
  FStandardMask.FitText(text, FCharCase == ecNormal);
  FStandardMask.ExtractValue(text);
  return text;
}

// Complete text is valid. With IgnoreMaskBlank an entry in which nothing was typed, equal to the
// formatted empty string, passes too; a partly filled one still fails.
bool TcxMaskEditStandardMode::IsValidText(const std::string& AText) {
  std::string text = AText;
  if (FStandardMask.IsComplete(text)) return true;
  return FProperties && FProperties->IgnoreMaskBlank() && AText == FormatText(std::string());
}

bool TcxMaskEditStandardMode::IsLiteral(Integer APos) const {
  // Positions outside the mask count as editable, so the loops that walk over literals stop at
  // either end without a range check of their own.
  if (APos < 0 || APos >= FStandardMask.Count()) return false;
  return dynamic_cast<TcxStandardMaskLiteralItem*>(FStandardMask.Items(APos)) != nullptr;
}

// Reads the flag that DoEditKeyDown stored with the last key other than Tab, not the keyboard
// itself.
bool TcxMaskEditStandardMode::ShiftHeld() { return FEdit && FEdit->ShiftFlag(); }

// Needed before PressRight is called as a helper: with the flag set PressRight leaves the caret
// alone, so typing a capital letter with Shift would not advance.
void TcxMaskEditStandardMode::ClearShift() {
  if (FEdit) FEdit->SetShiftFlag(false);
}

// Turns a plain caret into the overwrite caret by selecting the one character to its right. A
// longer selection is left as it is.
void TcxMaskEditStandardMode::CaretMoved() {
  if (!Attached() || !FEdit->HandleAllocated() || !FEdit->IsMasked()) return;
  if (SelLength() == 0) SetSelLength(1);
}

void TcxMaskEditStandardMode::SyncEditValue() {
  TcxMaskEditCustomMode::SyncEditValue();
  CaretMoved();
}

// Shows the empty mask once, for a mask that was set while no inner edit was there.
void TcxMaskEditStandardMode::ApplyPendingEmptyValue() {
  if (!FPendingEmptyValue) return;
  // Cleared before the value is set, so a nested call finds nothing to do, and cleared even when
  // the mode is detached.
  FPendingEmptyValue = false;
  if (Attached()) FEdit->SetInternalEditValue(Variant(EmptyValue()));
}

// True when Left has no editable character to go to. With one leading literal, leading is 1, so
// carets 0 and 1 are at the edge and 2 is not.
bool TcxMaskEditStandardMode::AtLeftEdge() {
  Integer leading = 0;
  while (leading < FStandardMask.Count() && IsLiteral(leading)) ++leading;
  const Integer start = SelStart();
  if (start > leading) return false;
  // In a longer selection the caret end must lie at the start; with the caret at the right end the
  // edge is not reached.
  return SelLength() <= 1 || FEdit->GetCaretCharIndex() == start;
}

bool TcxMaskEditStandardMode::AtRightEdge() { return SelStart() == static_cast<Integer>(InnerText().size()); }

// The caret is placed after the text, since its position refers to the new text. The selection
// ends up empty, so callers that want the overwrite caret call CaretMoved or one of the moves
// afterwards.
void TcxMaskEditStandardMode::PutText(const std::string& AText, Integer ACaret) {
  if (!Attached()) return;
  FEdit->InnerEditIntf()->SetEditValue(Variant(AText));
  SetSelStart(ACaret);
  SetSelLength(0);
}

// Overwrites the character at the caret, so the text keeps its length. The answer is always false:
// the inner edit must not type the character as well.
bool TcxMaskEditStandardMode::PressChar(char& AChar) {
  std::string text = InnerText();
  const Integer length = static_cast<Integer>(text.size());
  const Integer pos = SelStart();
  if (length == 0 || pos >= length) return false;
  // On a literal the caret first goes past the run of literals and the character is tried there.
  // With a literal at 2, typing at 2 moves to 3 and writes at 3. If the caret could not move, the
  // recursion stops.
  if (IsLiteral(pos)) {
    ClearShift();
    // A longer selection would send PressRight to the selection's end instead of to the next
    // position.
    if (SelLength() > 1) SetSelLength(1);
    PressRight();
    if (SelStart() != pos) PressChar(AChar);
    return false;
  }
  // Matches works on a copy, and that copy is what goes into the text; AChar stays as typed.
  char c = AChar;
  if (pos < FStandardMask.Count() && FStandardMask.Items(pos)->Matches(c)) {
    text[static_cast<size_t>(pos)] = c;
    PutText(text, pos);
    ClearShift();
    PressRight();
  } else {
    Beep();
  }
  CaretMoved();
  return false;
}

// Replaces characters with the mask's blank instead of removing them, so what follows keeps its
// position. Literals are skipped: a selection of 1 to 3 with a literal at 2 blanks 1 and 3.
bool TcxMaskEditStandardMode::PressDelete() {
  std::string text = InnerText();
  const Integer length = static_cast<Integer>(text.size());
  const Integer start = SelStart();
  // A plain caret deletes the character to its right, just as the one-character overwrite caret
  // does.
  const Integer count = std::max<Integer>(SelLength(), 1);
  bool changed = false;
  for (Integer i = start; i < start + count && i < length; ++i)
    if (i < FStandardMask.Count() && !IsLiteral(i) && text[static_cast<size_t>(i)] != FStandardMask.Blank()) {
      text[static_cast<size_t>(i)] = FStandardMask.Blank();
      changed = true;
    }
  // Text that was already blank is not written again, so the inner edit gets no needless new
  // value.
  if (changed) PutText(text, start);
  else {
    SetSelStart(start);
    SetSelLength(0);
  }
  CaretMoved();
  return false;
}

bool TcxMaskEditStandardMode::PressBackspace() {
  // The overwrite caret has length 1 and counts as no selection: the caret steps left and
  // PressDelete blanks the character there. A longer selection is blanked where it stands.
  if (SelLength() <= 1) PressLeft();
  return PressDelete();
}

bool TcxMaskEditStandardMode::PressHome() {
  // With Shift held the inner edit extends the selection itself.
  if (ShiftHeld()) return true;
  SetSelStart(0);
  SetSelLength(0);
  // Goes on past leading literals, to the first position that can be typed in.
  if (IsLiteral(0)) PressRight();
  CaretMoved();
  return false;
}

bool TcxMaskEditStandardMode::PressEnd() {
  if (ShiftHeld()) return true;
  SetSelStart(static_cast<Integer>(InnerText().size()));
  SetSelLength(0);
  return false;
}

// Moves to the previous editable position. True leaves the key to the inner edit, which happens
// with Shift held.
bool TcxMaskEditStandardMode::PressLeft() {
  const Integer start = SelStart();
  const Integer length = SelLength();
  if (ShiftHeld()) {
    // The overwrite caret covers the character right of the caret: a selection made with
    // Shift grows leftwards from that character's right edge.
    if (length == 1 && Attached() && FEdit->InnerEdit() && FEdit->InnerEdit()->HandleAllocated())
      SendMessageA(FEdit->InnerEdit()->WindowHandle(), EM_SETSEL, static_cast<WPARAM>(start + 1),
                   static_cast<LPARAM>(start));
    // The inner edit now moves the caret end. From caret 4 the message above sets anchor 5 and
    // caret 4, and the key then extends the selection to 3..5.
    return true;
  }
  const Integer textLength = static_cast<Integer>(InnerText().size());
  Integer caret = start;
  if (length >= 2) {
    // A selection collapses to its first editable character: start 2, length 4 and literals at 2
    // and 3 give 4. If it holds nothing but literals, the caret goes to its start, or to its end
    // when it reaches the end of the text.
    Integer leading = 0;
    while (leading < length && IsLiteral(start + leading)) ++leading;
    if (leading == length)
      caret = start + length >= textLength ? start + length : start;
    else
      caret = start + leading;
  } else {
    // Steps back over literals: with a literal at 2, caret 3 goes to 1. If only literals lie to
    // the left, p ends at -1 and the caret stays.
    Integer p = start - 1;
    while (p >= 0 && IsLiteral(p)) --p;
    if (p >= 0) caret = p;
  }
  SetSelStart(caret);
  SetSelLength(0);
  CaretMoved();
  return false;
}

bool TcxMaskEditStandardMode::PressRight() {
  const Integer start = SelStart();
  const Integer length = SelLength();
  if (ShiftHeld()) {
    // Drops the overwrite caret's one-character selection first, so that the inner edit extends
    // from the caret's left side and takes in that character.
    if (length == 1 && FEdit->GetCaretCharIndex() == start) SetSelLength(0);
    return true;
  }
  const Integer textLength = static_cast<Integer>(InnerText().size());
  Integer caret = start;
  if (length >= 2) {
    const Integer end = start + length;
    // Collapses to the last editable character of the selection. Start 2 and length 4 give end 6;
    // with a literal at 5, closing is 1 and the caret goes to 4. A selection of literals alone
    // gives end - 1, and one that reaches the end of the text puts the caret there.
    Integer closing = 0;
    while (closing < length && IsLiteral(end - 1 - closing)) ++closing;
    caret = closing == length ? end - 1 : end - closing - 1;
    if (end >= textLength) caret = textLength;
  } else {
    // Skips literals to the next editable position or the end of the text: with a literal at 2,
    // caret 1 goes to 3. At the end already, p exceeds the length and the caret stays.
    Integer p = start + 1;
    while (p < textLength && IsLiteral(p)) ++p;
    if (p <= textLength) caret = p;
  }
  SetSelStart(caret);
  SetSelLength(0);
  CaretMoved();
  return false;
}

// Selects as many characters as will be pasted, so the paste replaces them instead of pushing the
// rest along. InsertText must have set the paste length before.
void TcxMaskEditStandardMode::BeforePaste() {
  FPasteStart = SelStart();
  SetSelLength(FPasteLength);
}

void TcxMaskEditStandardMode::AfterPaste() {
  const Integer textLength = static_cast<Integer>(InnerText().size());
  // Puts the caret behind the pasted characters, but no further than the last one. In a text of
  // 10, start 2 and length 3 give 5, while length 12 gives 9. An empty text would give -1, which
  // the next line raises to 0.
  Integer caret = std::min(FPasteStart + FPasteLength, textLength - 1);
  caret = std::max<Integer>(caret, 0);
  SetSelStart(caret);
  SetSelLength(0);
  if (IsLiteral(caret)) {
    // A shift flag left from the key that pasted would keep PressRight from moving off the
    // literal.
    ClearShift();
    PressRight();
  }
  CaretMoved();
}

// ---------------------------------------------------------------------------------------
// TcxMaskEditRegExprMode.
//
// Every key works on the text as it is in the inner edit: the expression is run from the
// start over the text before the selection, then asked about the key's character and about
// the text after the selection. Nothing of the text is kept between keys, so a caret placed
// by the mouse, a paste or a value set from outside needs no resynchronising.

RTL_IMPLEMENT_CLASS(TcxMaskEditRegExprMode)

TcxMaskEditRegExprMode::TcxMaskEditRegExprMode(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties)
    : TcxMaskEditCustomMode(AEdit, AProperties), FRegExpr(New<TcxRegExpr>()) {
  if (AProperties) FRegExpr->SetCaseInsensitive(AProperties->CaseInsensitive());
}

TcxMaskEditRegExprMode::~TcxMaskEditRegExprMode() = default;

// Builds one message from the general heading and a line for each compile error; without an error
// list the heading stands alone.
std::string TcxMaskEditRegExprMode::CompileErrorsText(const EcxRegExprError& AError) {
  std::string message = cxGetResourceString(&scxRegExprErrors);
  if (TcxRegExprErrors* errors = AError.Errors())
    for (Integer i = 0; i < errors->Count(); ++i) message += "\r\n" + errors->Item(i)->Text();
  return message;
}

void TcxMaskEditRegExprMode::SetMask(const std::string& AMask) {
  FMask = AMask;
  // The old expression goes first, so a blank mask leaves nothing compiled. The other methods test
  // Compiled() for that case.
  FRegExpr->ClearAll();
  if (TcxCustomMaskEditProperties::IsBlankMask(AMask)) return;
  TStringStream source(AMask);
  try {
    FRegExpr->Compile(&source);
  } catch (const EcxRegExprError& e) {
    // The exception refers to the expression's own error list: read it before anything
    // else touches the expression.
    throw EcxMaskEditError(CompileErrorsText(e));
  }
}

// Runs the expression from its start over AText and returns how many characters it took. Advance
// may alter a character, and the altered one is stored back. Callers depend on the side effect:
// the expression is left standing just behind the last accepted character.
Integer TcxMaskEditRegExprMode::Feed(std::string& AText) {
  if (!Compiled()) return 0;
  FRegExpr->Restart();
  for (size_t i = 0; i < AText.size(); ++i) {
    char c = AText[i];
    if (!FRegExpr->Advance(c)) return static_cast<Integer>(i);
    AText[i] = c;
  }
  return static_cast<Integer>(AText.size());
}

// Asks whether ATail can follow the current position and leaves that position unchanged. If the
// third of four characters is refused, two were accepted, two steps are taken back and the answer
// is false. An empty tail fits. True does not mean that the whole text is complete.
bool TcxMaskEditRegExprMode::Fits(const std::string& ATail) {
  size_t accepted = 0;
  for (; accepted < ATail.size(); ++accepted) {
    char c = ATail[accepted];
    if (!FRegExpr->Advance(c)) break;
  }
  for (size_t i = 0; i < accepted; ++i) FRegExpr->StepBack();
  return accepted == ATail.size();
}

void TcxMaskEditRegExprMode::PutText(const std::string& AText, Integer ACaret) {
  if (!Attached()) return;
  FEdit->InnerEditIntf()->SetEditValue(Variant(AText));
  SetSelStart(ACaret);
  SetSelLength(0);
}

// Keeps the characters the expression takes and drops the others, going on after a refusal: for an
// expression that takes digits only, "12a3" becomes "123".
std::string TcxMaskEditRegExprMode::FormatText(const std::string& AText) {
  if (!Compiled()) return std::string();
  FRegExpr->Restart();
  std::string result;
  for (char c : AText)
    if (FRegExpr->Advance(c)) result += c;
  return result;
}

void TcxMaskEditRegExprMode::SyncEditValue() {
  TcxMaskEditCustomMode::SyncEditValue();
  // A value shown anew is edited from its end.
  if (Attached()) {
    SetSelStart(static_cast<Integer>(InnerText().size()));
    SetSelLength(0);
  }
}

bool TcxMaskEditRegExprMode::AtLeftEdge() { return SelStart() == 0; }

bool TcxMaskEditRegExprMode::AtRightEdge() { return SelStart() == static_cast<Integer>(InnerText().size()); }

// Empty text is valid whatever the expression says. Other text must be taken whole and end in an
// accepting state; with IgnoreMaskBlank an unfinished but possible beginning is enough.
bool TcxMaskEditRegExprMode::IsValidText(const std::string& AText) {
  if (AText.empty()) return true;
  if (!Compiled()) return false;
  std::string text = AText;
  if (Feed(text) != static_cast<Integer>(text.size())) return false;
  return (FProperties && FProperties->IgnoreMaskBlank()) || FRegExpr->IsAccepting();
}

// True lets the inner edit type AChar over the selection; false means that the expression refused
// it.
bool TcxMaskEditRegExprMode::PressChar(char& AChar) {
  if (!Compiled() || !Attached()) return true;
  const std::string text = InnerText();
  const Integer length = static_cast<Integer>(text.size());
  // Both ends are clamped to the text, because substr throws when it starts beyond the end.
  const Integer start = std::min(SelStart(), length);
  const Integer end = std::min(start + SelLength(), length);
  std::string head = text.substr(0, static_cast<size_t>(start));
  Feed(head);
  char c = AChar;
  if (!FRegExpr->Advance(c)) {
    Beep();
    return false;
  }
  // Hands back the character as the expression changed it, since the inner edit types whatever
  // AChar holds.
  AChar = c;
  // A rest that cannot follow the new character is cut off; the inner edit then types the
  // character at the new end.
  if (!Fits(text.substr(static_cast<size_t>(end)))) PutText(text.substr(0, static_cast<size_t>(start)), start);
  return true;
}

// Lets the inner edit delete when the text that remains still follows the expression. Otherwise
// the part behind the deletion is given up.
bool TcxMaskEditRegExprMode::PressBackspace() {
  if (!Compiled() || !Attached()) return true;
  const std::string text = InnerText();
  const Integer length = static_cast<Integer>(text.size());
  const Integer start = std::min(SelStart(), length);
  const Integer end = std::min(start + SelLength(), length);
  if (end > start) {
    std::string head = text.substr(0, static_cast<size_t>(start));
    Feed(head);
    if (Fits(text.substr(static_cast<size_t>(end)))) return true;
    // The cut removes the selection together with the rest, so nothing is left for the inner edit
    // to delete and the answer is false.
    PutText(text.substr(0, static_cast<size_t>(start)), start);
    return false;
  }
  if (start == 0) return true;
  std::string head = text.substr(0, static_cast<size_t>(start - 1));
  Feed(head);
  // The inner edit removes the character before the caret; a rest that cannot follow what
  // stays before it goes first.
  if (!Fits(text.substr(static_cast<size_t>(start)))) PutText(text.substr(0, static_cast<size_t>(start)), start);
  return true;
}

bool TcxMaskEditRegExprMode::PressDelete() {
  if (!Compiled() || !Attached()) return true;
  const std::string text = InnerText();
  const Integer length = static_cast<Integer>(text.size());
  const Integer start = std::min(SelStart(), length);
  // Removing a selection is the same work for both keys.
  if (SelLength() > 0) return PressBackspace();
  if (start >= length) return true;
  std::string head = text.substr(0, static_cast<size_t>(start));
  Feed(head);
  if (Fits(text.substr(static_cast<size_t>(start + 1)))) return true;
  // The character to be deleted goes with the cut rest. Answering true here would pass on a key
  // whose work is already done.
  PutText(text.substr(0, static_cast<size_t>(start)), start);
  return false;
}

// ---------------------------------------------------------------------------------------
// TcxMaskEditRegExprExMode.
//
// The expression never types on its own here (its auto-insertion stays off): the mode asks
// for the forced characters where it needs them and writes the text itself.

RTL_IMPLEMENT_CLASS(TcxMaskEditRegExprExMode)

void TcxMaskEditRegExprExMode::SetMask(const std::string& AMask) {
  // The base class throws on a bad expression, so the pending flag is not reached in that case.
  TcxMaskEditRegExprMode::SetMask(AMask);
  if (Compiled() && !Attached()) FPendingEmptyValue = true;
}

// Collects the characters that leave the user no choice and moves the expression past them. For an
// expression demanding "(", three digits and ")", it gives "(" at the start, nothing before a
// digit and ")" after the third. The expression must already stand at the right position, through
// Restart or Feed.
std::string TcxMaskEditRegExprExMode::TakeForced() {
  std::string forced;
  TcxRegExprAutomat* automat = FRegExpr->Automat();
  if (!automat) return forced;
  // A forced continuation ends at an accepting state or where a choice opens; the bound
  // only guards against a pattern that would run on without either.
  for (Integer guard = 0; guard < 4096 && !automat->IsAccepting(); ++guard) {
    char c = 0;
    if (!automat->Candidates()->AllSameLiteral(c)) break;
    if (!FRegExpr->Advance(c)) break;
    forced += c;
  }
  return forced;
}

// Marks the characters that were the only possible continuation where they stand. They belong to
// the typed character before them and are moved over and deleted with it. In "(123)", with the
// expression just described, the first and last characters are marked.
std::vector<bool> TcxMaskEditRegExprExMode::ForcedMarks(const std::string& AText) {
  std::vector<bool> marks(AText.size(), false);
  if (!Compiled()) return marks;
  FRegExpr->Restart();
  TcxRegExprAutomat* automat = FRegExpr->Automat();
  for (size_t i = 0; i < AText.size(); ++i) {
    char only = 0;
    // Must be asked before Advance: it concerns the position in front of the character.
    const bool forced = !automat->IsAccepting() && automat->Candidates()->AllSameLiteral(only);
    char c = AText[i];
    // Whatever follows a refused character stays unmarked and is treated as typed.
    if (!FRegExpr->Advance(c)) break;
    marks[i] = forced && c == only;
  }
  return marks;
}

// Says where the caret may stand: at both ends and before any unmarked character. In "(123)" that
// rules out 4 alone. As both ends qualify, the loops that search for a boundary are sure to stop.
bool TcxMaskEditRegExprExMode::IsBoundary(const std::vector<bool>& AForced, Integer APos) {
  return APos <= 0 || APos >= static_cast<Integer>(AForced.size()) || !AForced[static_cast<size_t>(APos)];
}

// Restarts the expression, so a caller has to feed its text again afterwards.
std::string TcxMaskEditRegExprExMode::EmptyValue() {
  if (!Compiled()) return std::string();
  FRegExpr->Restart();
  return TakeForced();
}

std::string TcxMaskEditRegExprExMode::FormatText(const std::string& AText) {
  if (!Compiled()) return std::string();
  std::string text = TcxMaskEditRegExprMode::FormatText(AText);
  // The base method leaves the expression behind the last character it took, so the forced
  // characters continue from there: "(123" becomes "(123)".
  return text + TakeForced();
}

bool TcxMaskEditRegExprExMode::IsValidText(const std::string& AText) {
  // The forced beginning alone counts as an empty entry. EmptyValue moves the expression, which
  // does no harm because Feed restarts it.
  if (AText == EmptyValue()) return true;
  if (!Compiled()) return false;
  std::string text = AText;
  if (Feed(text) != static_cast<Integer>(text.size())) return false;
  return (FProperties && FProperties->IgnoreMaskBlank()) || FRegExpr->IsAccepting();
}

void TcxMaskEditRegExprExMode::ApplyPendingEmptyValue() {
  if (!FPendingEmptyValue) return;
  FPendingEmptyValue = false;
  if (Attached()) FEdit->SetInternalEditValue(Variant(EmptyValue()));
}

// Writes AHead, then ATail if it can still follow, then the forced characters, with the caret
// behind AHead. A tail that does not fit is dropped whole: taking "2" out of "(123)" gives head
// "(1" and tail "3)", whose ")" comes a digit too early, so "(1" remains.
void TcxMaskEditRegExprExMode::PutHeadAndTail(const std::string& AHead, const std::string& ATail) {
  std::string head = AHead;
  Feed(head);
  std::string text = AHead;
  if (Fits(ATail)) {
    // Fits took its steps back, so the tail has to be run again before TakeForced can continue
    // from its end.
    for (char c : ATail) FRegExpr->Advance(c);
    text += ATail;
  }
  text += TakeForced();
  PutText(text, static_cast<Integer>(AHead.size()));
}

// Widens the selection to whole units before removing it. In "(123)" selecting "3" alone moves the
// end from 4 to 5, so ")" goes too and "(12" remains.
void TcxMaskEditRegExprExMode::DeleteSelection() {
  const std::string text = InnerText();
  const Integer length = static_cast<Integer>(text.size());
  Integer start = std::min(SelStart(), length);
  Integer end = std::min(start + SelLength(), length);
  const std::vector<bool> marks = ForcedMarks(text);
  while (!IsBoundary(marks, start)) --start;
  while (!IsBoundary(marks, end)) ++end;
  // The forced beginning stays: it is no unit of its own.
  const std::string prefix = EmptyValue();
  // With everything selected in "(123)", start moves from 0 to 1 and "(" is kept. The end is
  // raised as well, for a selection that lies wholly inside the forced beginning.
  if (start < static_cast<Integer>(prefix.size()) && text.compare(0, prefix.size(), prefix) == 0) {
    start = static_cast<Integer>(prefix.size());
    end = std::max(end, start);
  }
  PutHeadAndTail(text.substr(0, static_cast<size_t>(start)), text.substr(static_cast<size_t>(end)));
}

// Builds the new text itself and so answers false, even for an accepted character. True is left
// for the case without an expression or inner edit.
bool TcxMaskEditRegExprExMode::PressChar(char& AChar) {
  if (!Compiled() || !Attached()) return true;
  const std::string text = InnerText();
  const Integer length = static_cast<Integer>(text.size());
  Integer start = std::min(SelStart(), length);
  Integer end = std::min(start + SelLength(), length);
  const std::vector<bool> marks = ForcedMarks(text);
  while (!IsBoundary(marks, start)) --start;
  while (!IsBoundary(marks, end)) ++end;
  std::string head = text.substr(0, static_cast<size_t>(start));
  std::string tail = text.substr(static_cast<size_t>(end));
  // Typing before or inside the forced beginning types after it.
  const std::string prefix = EmptyValue();
  // With the caret at 0 in "(123)", head becomes "(" and tail starts at 1, so the "(" is not
  // doubled. If the text lacks the forced beginning, the tail is kept as it was cut.
  if (head.size() < prefix.size()) {
    if (text.compare(0, prefix.size(), prefix) == 0)
      tail = text.substr(std::max(static_cast<size_t>(end), prefix.size()));
    head = prefix;
  }
  std::string fed = head;
  Feed(fed);
  char c = AChar;
  if (!FRegExpr->Advance(c)) {
    Beep();
    return false;
  }
  // The forced characters join the head, which puts the caret behind them: typing 3 after "(12"
  // gives "(123)" with the caret at 5.
  PutHeadAndTail(head + c + TakeForced(), tail);
  return false;
}

// Deletes the selection, or else the whole unit before the caret. At the end of "(123)" unit goes
// from 4 past the forced ")" to 3, and "(12" remains.
bool TcxMaskEditRegExprExMode::PressBackspace() {
  if (!Compiled() || !Attached()) return true;
  if (SelLength() > 0) {
    DeleteSelection();
    return false;
  }
  const std::string text = InnerText();
  const std::vector<bool> marks = ForcedMarks(text);
  Integer caret = std::min(SelStart(), static_cast<Integer>(text.size()));
  while (!IsBoundary(marks, caret)) --caret;
  // The unit before the caret: its typed character and the forced ones after it.
  Integer unit = caret - 1;
  while (unit >= 0 && marks[static_cast<size_t>(unit)]) --unit;
  if (unit < 0) {
    // Only the forced beginning (or nothing) lies before the caret.
    if (caret > 0) Beep();
    return false;
  }
  PutHeadAndTail(text.substr(0, static_cast<size_t>(unit)), text.substr(static_cast<size_t>(caret)));
  return false;
}

bool TcxMaskEditRegExprExMode::PressDelete() {
  if (!Compiled() || !Attached()) return true;
  if (SelLength() > 0) {
    DeleteSelection();
    return false;
  }
  const std::string text = InnerText();
  const Integer length = static_cast<Integer>(text.size());
  const std::vector<bool> marks = ForcedMarks(text);
  Integer caret = std::min(SelStart(), length);
  while (!IsBoundary(marks, caret)) --caret;
  if (caret >= length) return false;
  // After the walk back, position 0 is the only one that can still be marked, since an inner
  // boundary is unmarked by definition.
  if (marks[static_cast<size_t>(caret)]) {
    // The forced beginning cannot be deleted.
    Beep();
    return false;
  }
  // The forced characters behind the deleted one go with it: at caret 3 in "(123)" next runs from
  // 4 to 5.
  Integer next = caret + 1;
  while (next < length && marks[static_cast<size_t>(next)]) ++next;
  PutHeadAndTail(text.substr(0, static_cast<size_t>(caret)), text.substr(static_cast<size_t>(next)));
  return false;
}

// Moves the selection's caret end by one unit for the arrow keys with Shift. At either end of the
// text, or without a window, it answers true and leaves the key to the inner edit.
bool TcxMaskEditRegExprExMode::ExtendSelection(bool AForward) {
  if (!FEdit->InnerEdit() || !FEdit->InnerEdit()->HandleAllocated()) return true;
  const std::string text = InnerText();
  const Integer length = static_cast<Integer>(text.size());
  const std::vector<bool> marks = ForcedMarks(text);
  const Integer start = std::min(SelStart(), length);
  const Integer end = std::min(start + SelLength(), length);
  Integer caret = std::min(FEdit->GetCaretCharIndex(), length);
  // The end opposite the caret is the anchor. With an empty selection both ends are equal, so the
  // anchor is the caret itself.
  const Integer anchor = caret == start ? end : start;
  if (AForward) {
    if (caret >= length) return true;
    ++caret;
    while (!IsBoundary(marks, caret)) ++caret;
  } else {
    if (caret <= 0) return true;
    --caret;
    while (!IsBoundary(marks, caret)) --caret;
  }
  // The anchor stays where the selection began; the caret end moves by a whole unit.
  SendMessageA(FEdit->InnerEdit()->WindowHandle(), EM_SETSEL, static_cast<WPARAM>(anchor),
               static_cast<LPARAM>(caret));
  return false;
}

bool TcxMaskEditRegExprExMode::PressLeft() {
  if (!Compiled() || !Attached()) return true;
  if (FEdit->ShiftFlag()) return ExtendSelection(false);
  // The inner edit collapses an existing selection by itself.
  if (SelLength() > 0) return true;
  const std::string text = InnerText();
  const std::vector<bool> marks = ForcedMarks(text);
  Integer caret = std::min(SelStart(), static_cast<Integer>(text.size()));
  while (!IsBoundary(marks, caret)) --caret;
  if (caret == 0) return true;
  // One step left, then on to the nearest boundary: in "(123)" caret 5 goes to 4, which lies
  // before the forced ")", and so to 3.
  --caret;
  while (!IsBoundary(marks, caret)) --caret;
  SetSelStart(caret);
  SetSelLength(0);
  return false;
}

bool TcxMaskEditRegExprExMode::PressRight() {
  if (!Compiled() || !Attached()) return true;
  if (FEdit->ShiftFlag()) return ExtendSelection(true);
  if (SelLength() > 0) return true;
  const std::string text = InnerText();
  const Integer length = static_cast<Integer>(text.size());
  const std::vector<bool> marks = ForcedMarks(text);
  Integer caret = std::min(SelStart(), length);
  while (!IsBoundary(marks, caret)) --caret;
  if (caret >= length) return true;
  // The mirror of PressLeft: in "(123)" caret 3 goes to 4 and on to 5.
  ++caret;
  while (!IsBoundary(marks, caret)) ++caret;
  SetSelStart(caret);
  SetSelLength(0);
  return false;
}

// ---------------------------------------------------------------------------------------
// TcxCustomMaskEditProperties.

RTL_IMPLEMENT_CLASS(TcxCustomMaskEditProperties)

TcxCustomMaskEditProperties::TcxCustomMaskEditProperties(TPersistent* AOwner) : TcxCustomTextEditProperties(AOwner) {
  // Agrees with the default published for ValidateOnEnter below; change both together.
  SetValidateOnEnter(true);
}

TcxCustomMaskEditProperties::~TcxCustomMaskEditProperties() = default;

// An empty string is blank as well, since all_of is true for an empty range.
bool TcxCustomMaskEditProperties::IsBlankMask(const std::string& AMask) {
  return std::all_of(AMask.begin(), AMask.end(), [](char c) {
    return c == '\0' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
  });
}

// Returns the mask in effect, not always the stored one: a blank standard mask is replaced by the
// default of the values provider, or by an empty string without a provider.
std::string TcxCustomMaskEditProperties::GetEditMask() {
  if (FMaskKind == emkStandard && IsBlankMask(FEditMask)) {
    std::string mask;
    if (IcxEditDefaultValuesProvider* provider = DefaultValuesProvider()) provider->DefaultEditMask(mask);
    return mask;
  }
  return FEditMask;
}

bool TcxCustomMaskEditProperties::IsMasked() { return !IsBlankMask(GetEditMask()); }

// AEdit may be null, which gives a detached mode for testing a mask or converting values.
std::unique_ptr<TcxMaskEditCustomMode> TcxCustomMaskEditProperties::CreateMode(TcxEditMaskKind AKind,
                                                                                TcxCustomMaskEdit* AEdit) {
  switch (AKind) {
    case emkRegExpr:
      return std::make_unique<TcxMaskEditRegExprMode>(AEdit, this);
    case emkRegExprEx:
      return std::make_unique<TcxMaskEditRegExprExMode>(AEdit, this);
    default:
      return std::make_unique<TcxMaskEditStandardMode>(AEdit, this);
  }
}

void TcxCustomMaskEditProperties::SetEditMask(const std::string& Value) {
  // Compares with the mask in effect. A value equal to the provider's default is thus stored
  // explicitly, but without a notice, because nothing visible changes.
  if (Value == GetEditMask()) {
    FEditMask = Value;
    return;
  }
  // A mode of the current kind takes the mask first: a bad expression is refused there with
  // the compiler's located messages, and the mask stays.
  CreateMode(FMaskKind, nullptr)->SetMask(Value);
  FEditMask = Value;
  Changed();
}

void TcxCustomMaskEditProperties::SetMaskKind(TcxEditMaskKind Value) {
  if (Value == FMaskKind) return;
  // The stored mask is not tested against the new kind here; the editor's PropertiesChanged deals
  // with a mask that no longer suits.
  FMaskKind = Value;
  Changed();
}

void TcxCustomMaskEditProperties::SetCaseInsensitive(bool Value) {
  // Cannot be switched off while a character case is forced.
  FCaseInsensitive = Value || CharCase() != ecNormal;
  Changed();
}

void TcxCustomMaskEditProperties::SetAlwaysShowBlanksAndLiterals(bool Value) {
  if (Value == FAlwaysShowBlanksAndLiterals) return;
  FAlwaysShowBlanksAndLiterals = Value;
  Changed();
}

void TcxCustomMaskEditProperties::SetCharCase(TEditCharCase Value) {
  // Set before the base class takes the case, so whoever reacts to that change finds both settings
  // consistent.
  if (Value == ecUpperCase || Value == ecLowerCase) FCaseInsensitive = true;
  TcxCustomTextEditProperties::SetCharCase(Value);
}

void TcxCustomMaskEditProperties::SetMaxLength(Integer Value) {
  // A mask bounds the text itself, so the limit is held at 0 while there is one.
  TcxCustomTextEditProperties::SetMaxLength(IsMasked() ? 0 : Value);
}

void TcxCustomMaskEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomMaskEditProperties*>(Source);
  // A source of another class, or the object itself, has no mask settings to copy and is left to
  // the base class.
  if (!source || source == this) {
    TcxCustomTextEditProperties::Assign(Source);
    return;
  }
  PropertiesUpdateScope update(this);
  TcxCustomTextEditProperties::Assign(Source);
  FMaskKind = source->MaskKind();
  // Takes the mask in effect, so a provider's default at the source becomes a stored mask here.
  // The field is written directly, which avoids compiling the mask and sending a notice halfway
  // through.
  FEditMask = source->GetEditMask();
  FCaseInsensitive = source->CaseInsensitive();
  FIgnoreMaskBlank = source->IgnoreMaskBlank();
  FAlwaysShowBlanksAndLiterals = source->AlwaysShowBlanksAndLiterals();
  Changed();
}

TClass TcxCustomMaskEditProperties::GetEditClass() { return TcxMaskEdit::StaticClass(); }

bool TcxCustomMaskEditProperties::IsEditValueValid(Variant& AEditValue) {
  // With a mask the text is judged in ValidateDisplayValue instead.
  return IsMasked() || TcxCustomTextEditProperties::IsEditValueValid(AEditValue);
}

void TcxCustomMaskEditProperties::ConvertEditToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                            bool AFocused) {
  if (!IsMasked()) {
    TcxCustomTextEditProperties::ConvertEditToDisplayValue(AEditValue, ADisplayValue, AFocused);
    return;
  }
  const std::string mask = GetEditMask();
  // The detached mode is kept between calls, because parsing or compiling a mask for every value
  // shown would be wasteful. It is rebuilt when the kind or the mask in effect differs.
  if (!FConversionMode || FConversionMode->ModeKind() != FMaskKind || FConversionMode->Mask() != mask) {
    FConversionMode = CreateMode(FMaskKind, nullptr);
    FConversionMode->SetMask(mask);
  }
  const std::string text = VarIsNull(AEditValue) || VarIsEmpty(AEditValue) ? std::string() : VarToStr(AEditValue);
  // Blanks and literals are shown while focused or on request. An unfocused standard mask shows
  // the bare value; the expression kinds are formatted in either case.
  if (AFocused || FConversionMode->ModeKind() != emkStandard || FAlwaysShowBlanksAndLiterals)
    ADisplayValue = Variant(FConversionMode->FormatText(text));
  else
    ADisplayValue = Variant(FConversionMode->UnformatText(text));
}

void TcxCustomMaskEditProperties::ValidateDisplayValue(Variant& ADisplayValue, std::string& AErrorText, bool& AError,
                                                       TcxCustomEdit* AEdit) {
  auto* edit = dynamic_cast<TcxCustomMaskEdit*>(AEdit);
  // Judges the text in the inner edit where there is one, not ADisplayValue, and skips the check
  // if an error is already set. The base class is called either way and sees the result.
  if (!AError && edit && edit->IsMasked() && edit->Mode() &&
      !edit->Mode()->IsValidText(VarToStr(edit->InnerEditIntf() ? edit->InnerEditIntf()->GetEditValue() : ADisplayValue))) {
    AError = true;
    AErrorText = cxGetResourceString(&scxMaskInvalidEditValue);
  }
  TcxCustomTextEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

RTL_BEGIN_CLASS(TcxMaskEditProperties)
  using T = TcxMaskEditProperties;
  b.Property("Alignment", &T::HorzAlignment, &T::SetHorzAlignment).Stored(&T::IsHorzAlignmentStored);
  PUBLISH(AlwaysShowBlanksAndLiterals).Default(false);
  PUBLISH(AutoSelect).Default(true);
  PUBLISH(BeepOnError).Default(false);
  PUBLISH(CaseInsensitive).Default(true);
  PUBLISH(CharCase).Default(ecNormal);
  PUBLISH(EchoMode).Default(eemNormal);
  PUBLISH(HideSelection).Default(true);
  PUBLISH(IgnoreMaskBlank).Default(false);
  PUBLISH(LookupItems);
  b.Property("LookupItemsSorted", &T::GetLookupItemsSorted, &T::SetLookupItemsSorted).Default(false);
  // Set ahead of EditMask when properties are applied in this order: SetEditMask tests a mask in a
  // mode of the current kind.
  PUBLISH(MaskKind).Default(emkStandard);
  b.Property("EditMask", &T::GetEditMask, &T::SetEditMask).Stored(&T::IsEditMaskStored);
  b.Property("MaxLength", &T::GetMaxLength, &T::SetMaxLength).Stored(&T::IsMaxLengthStored);
  PUBLISH(OEMConvert).Default(false);
  b.Property("ReadOnly", &T::GetReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  PUBLISH(UseLeftAlignmentOnEditing).Stored(&T::IsUseLeftAlignmentOnEditingStored);
  PUBLISH(ValidateOnEnter).Default(true);
  PUBLISH(OnChange);
  PUBLISH(OnEditValueChanged);
  PUBLISH(OnNewLookupDisplayText);
  PUBLISH(OnValidate);
RTL_END_CLASS

namespace cxMaskEditUnit {

void Initialize() {
  cxGetEditorRegistry()->Register(TcxMaskEditProperties::StaticClass(), cxGetResourceString(&scxEditRegMaskEdit));
}

void Finalize() {
  if (cxEditPropertiesList) cxGetEditorRegistry()->Unregister(TcxMaskEditProperties::StaticClass());
}

}  // namespace cxMaskEditUnit

// ---------------------------------------------------------------------------------------
// TcxCustomMaskEdit.

RTL_IMPLEMENT_CLASS(TcxCustomMaskEdit)

TcxCustomMaskEdit::TcxCustomMaskEdit(TComponent* AOwner) : TcxCustomTextEdit(AOwner) {}

// Until the mode is made here, FMode is null. Base class code can call the overrides before that,
// which is why they test FMode and fall back to the inherited behaviour.
void TcxCustomMaskEdit::AfterConstruction() {
  TcxCustomTextEdit::AfterConstruction();
  TcxCustomMaskEditProperties* properties = GetActiveMaskProperties();
  // Starts with a blank standard mode whatever the properties say, so that the PropertiesChanged
  // call below sees the real kind and mask as changes.
  FMode = properties->CreateMode(emkStandard, this);
  FMode->SetMask(std::string());
  properties->SetEmptyMaskText(FMode->EmptyValue());
  // A mask set before the mode existed is taken now.
  PropertiesChanged(properties);
}

TcxCustomMaskEdit::~TcxCustomMaskEdit() = default;

TClass TcxCustomMaskEdit::GetPropertiesClass() { return TcxMaskEditProperties::StaticClass(); }

// Sends a key to the inner edit past the mask. Without FOwnKey, KeyDown would pass it on to the
// mask handling again. The guard restores the flag even if the key's handling throws.
void TcxCustomMaskEdit::SendOwnKey(Word AKey) {
  ScopedRestore<bool> guard(FOwnKey);
  FOwnKey = true;
  cxSendKeyDown(InnerEdit(), AKey);
}

void TcxCustomMaskEdit::SendOwnChar(char AChar) {
  ScopedRestore<bool> guard(FOwnKey);
  FOwnKey = true;
  cxSendChar(InnerEdit(), AChar);
}

void TcxCustomMaskEdit::InternalSetDisplayValue(const Variant& Value) {
  // While loading, properties may still be incomplete; Loaded formats the text afterwards.
  if (!FMode || !IsMasked() || ComponentState().Contains(csLoading)) {
    TcxCustomTextEdit::InternalSetDisplayValue(Value);
    return;
  }
  const std::string text = VarIsNull(Value) || VarIsEmpty(Value) ? std::string() : VarToStr(Value);
  std::string shown;
  // The same choice as in ConvertEditToDisplayValue; keep the two in step, or the editor and its
  // unfocused display would differ.
  if (IsFocusedForDisplay() || FMode->ModeKind() != emkStandard ||
      GetActiveMaskProperties()->AlwaysShowBlanksAndLiterals())
    shown = FMode->FormatText(text);
  else
    shown = FMode->UnformatText(text);
  TcxCustomTextEdit::InternalSetDisplayValue(Variant(shown));
  // The mode is told the text the editor really holds now, which the base class may have altered.
  FMode->TextSet(GetDisplayText());
}

std::string TcxCustomMaskEdit::GetControlText() {
  if (!FMode || !IsMasked()) return TcxCustomTextEdit::GetControlText();
  return FMode->UnformatText(GetDisplayText());
}

bool TcxCustomMaskEdit::SetControlText(const std::string& AText) {
  if (!FMode || !IsMasked()) return TcxCustomTextEdit::SetControlText(AText);
  SetInternalEditValue(Variant(AText));
  const std::string shown = GetControlText();
  // If the mask changed the text, the value is set again from what is shown, so value and display
  // agree.
  if (shown != AText) SetInternalEditValue(Variant(shown));
  return true;
}

void TcxCustomMaskEdit::InnerEditChanged(TObject* Sender) { TcxCustomTextEdit::InnerEditChanged(Sender); }

void TcxCustomMaskEdit::SyncDisplayFromEditValue() {
  TcxCustomTextEdit::SyncDisplayFromEditValue();
  if (FMode && IsMasked()) FMode->TextSet(GetDisplayText());
}

void TcxCustomMaskEdit::SetSelectionStart(Integer Value) {
  TcxCustomTextEdit::SetSelectionStart(Value);
  // An empty selection left by the new start becomes the overwrite caret again.
  if (FMode && IsMasked()) FMode->CaretMoved();
}

void TcxCustomMaskEdit::SetSelectionLength(Integer Value) {
  TcxCustomTextEdit::SetSelectionLength(Value);
  if (FMode && IsMasked()) FMode->CaretMoved();
}

void TcxCustomMaskEdit::CutToClipboard() {
  if (!FMode || !IsMasked()) {
    TcxCustomTextEdit::CutToClipboard();
    return;
  }
  // Copies first, as the deletion takes the selected text away.
  CopyToClipboard();
  // A mode that lets the inner edit delete the selection itself answers true.
  if (FMode->PressDelete()) SendOwnKey(VK_DELETE);
}

void TcxCustomMaskEdit::PasteFromClipboard() {
  if (!FMode || !IsMasked()) {
    TcxCustomTextEdit::PasteFromClipboard();
    return;
  }
  // Pastes text only, and by way of InsertText, so the mode can prepare for it and place the
  // caret.
  if (!Clipboard()->HasFormat(CF_TEXT)) return;
  InsertText(Clipboard()->AsText());
}

void TcxCustomMaskEdit::InsertText(const std::string& AText) {
  if (!FMode || !IsMasked()) {
    TcxCustomTextEdit::InsertText(AText);
    return;
  }
  // The length must be known before BeforePaste, which selects that many characters, and must last
  // until AfterPaste has computed the caret. It is then reset to 0.
  FMode->SetPasteLength(static_cast<Integer>(AText.size()));
  FMode->BeforePaste();
  TcxCustomTextEdit::InsertText(AText);
  FMode->AfterPaste();
  FMode->SetPasteLength(0);
}

void TcxCustomMaskEdit::ConvertDisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AFocused) {
  if (!FMode || !IsMasked()) {
    TcxCustomTextEdit::ConvertDisplayToEditValue(ADisplayValue, AEditValue, AFocused);
    return;
  }
  AEditValue = Variant(FMode->UnformatText(VarToStr(ADisplayValue)));
}

void TcxCustomMaskEdit::PropertiesChanged(TObject* Sender) {
  // The changes made below to the properties can send notices back here; those go to the base
  // class alone.
  if (!FMode || FChangingProperties) {
    TcxCustomTextEdit::PropertiesChanged(Sender);
    return;
  }
  TcxCustomMaskEditProperties* properties = GetActiveMaskProperties();
  bool kindChanged = false;
  bool maskChanged = false;
  bool caseChanged = false;
  {
    ScopedRestore<bool> lock(FChangingProperties);
    FChangingProperties = true;
    // Read before ClearStoredEditMask can drop it; the mask step below still needs it.
    const std::string mask = properties->GetEditMask();
    const Integer oldKind = FMode->ModeKind();
    // The three comparisons come first, because a change of kind replaces the mode they are made
    // against.
    kindChanged = oldKind != properties->MaskKind();
    maskChanged = FMode->Mask() != mask;
    caseChanged = FMode->CharCase() != properties->CharCase();
    bool cleared = false;
    if (kindChanged) {
      FMode = properties->CreateMode(properties->MaskKind(), this);
      // Standard masks and expressions use different notations, so crossing between them drops the
      // stored mask. A switch between the two expression kinds keeps it.
      if ((oldKind == emkStandard) != (properties->MaskKind() == emkStandard)) {
        properties->ClearStoredEditMask();
        cleared = true;
      }
      FMode->SetCharCase(properties->CharCase());
      FMode->SetMask(properties->GetEditMask());
      if (IsMasked()) FMode->SyncEditValue();
      properties->SetEmptyMaskText(FMode->EmptyValue());
    }
    // If the kind alone changed, maskChanged is false and a cleared mask stays cleared. If both
    // changed, the new mask is tried in the new mode and, once taken, stored again. The step is
    // skipped when the new mode already holds that very mask.
    if (maskChanged && !(kindChanged && cleared && FMode->Mask() == mask)) {
      if (properties->GetMaxLength() != 0) properties->TcxCustomTextEditProperties::SetMaxLength(0);
      bool taken = true;
      try {
        FMode->SetMask(mask);
      } catch (const EcxMaskEditError&) {
        // A mask changed together with the kind, written for the other notation, means
        // nothing here: the editor stays unmasked rather than fail inside a change notice.
        FMode->SetMask(std::string());
        taken = false;
      }
      if (cleared && taken) properties->RestoreStoredEditMask(mask);
      // Without a mask, the one-character selection left by the overwrite caret is undone, or the
      // next key would replace that character.
      if (IsMasked())
        FMode->SyncEditValue();
      else if (GetInnerTextEdit() && GetInnerTextEdit()->GetSelLength() == 1)
        GetInnerTextEdit()->SetSelLength(0);
      properties->SetEmptyMaskText(FMode->EmptyValue());
    }
    if (caseChanged) {
      if (properties->CharCase() == ecNormal && GetInnerTextEdit()) {
        GetInnerTextEdit()->SetCharCase(ecNormal);
        FMode->SyncEditValue();
      }
      FMode->SetCharCase(properties->CharCase());
    }
    if (IsMasked()) {
      // A null value stays null instead of turning into the text of an empty mask. Without an
      // inner edit the call merely drops the pending flag.
      if (IsDestroyingOrInnerEditMissing() || !EditValue().IsNull()) FMode->ApplyPendingEmptyValue();
    }
  }
  // Passed on with every notice handled here, as none of the three change flags covers it.
  if (auto* expressionMode = dynamic_cast<TcxMaskEditRegExprMode*>(FMode.get()))
    expressionMode->SetCaseInsensitive(properties->CaseInsensitive());
  TcxCustomTextEdit::PropertiesChanged(Sender);
  FMode->SetEchoMode(properties->EchoMode());
  if ((kindChanged || maskChanged || caseChanged) && IsMasked()) FMode->TextSet(GetDisplayText());
}

void TcxCustomMaskEdit::Loaded() {
  // Comes first: it ends the loading state, in which InternalSetDisplayValue would bypass the
  // mask.
  TcxCustomTextEdit::Loaded();
  if (!FMode || !IsMasked()) return;
  // Formatting the loaded text is no edit by the user, so change events stay locked; the scope
  // exit unlocks them even after a failure.
  LockChangeEvents(true);
  ScopeExit unlock([this] { LockChangeEvents(false, false); });
  InternalSetDisplayValue(Variant(GetDisplayText()));
}

void TcxCustomMaskEdit::KeyDown(Word& Key, TShiftState Shift) {
  // Keys the editor sends itself reach the inner edit unfiltered.
  if (FOwnKey) return;
  TcxCustomTextEdit::KeyDown(Key, Shift);
}

void TcxCustomMaskEdit::KeyPress(char& Key) {
  if (FOwnKey) return;
  TcxCustomTextEdit::KeyPress(Key);
}

void TcxCustomMaskEdit::KeyUp(Word& Key, TShiftState Shift) {
  if (FOwnKey) return;
  TcxCustomTextEdit::KeyUp(Key, Shift);
}

void TcxCustomMaskEdit::DoEditKeyUp(Word& Key, TShiftState Shift) { TcxCustomTextEdit::DoEditKeyUp(Key, Shift); }

// Translates keys into calls on the mode. A false answer means the mode has finished the key,
// which is then set to 0; a key still set at the end goes to the base class.
void TcxCustomMaskEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  if (!FMode || !IsMasked()) {
    TcxCustomTextEdit::DoEditKeyDown(Key, Shift);
    return;
  }
  // A key that may not modify the text is swallowed, but DoAfterKeyDown still gets to see it.
  if (!CanKeyDownModify(Key, Shift)) {
    DoAfterKeyDown(Key, Shift);
    Key = 0;
    return;
  }
  // Stored for the modes, which read it while handling the key. Tab leaves the flag as it was, so
  // Shift+Tab does not set it.
  if (Key != VK_TAB) FShiftFlag = Shift.Contains(ssShift);
  const bool ctrl = Shift.Contains(ssCtrl);
  switch (Key) {
    case VK_UP:
    case VK_DOWN:
      if (!HasPopupWindow()) {
        DoAfterKeyDown(Key, Shift);
        Key = 0;
      }
      break;
    case VK_LEFT:
      // Ctrl+Left acts as Home: the inner edit moves first, then the mode settles the caret by its
      // own rules.
      if (ctrl) {
        SendOwnKey(VK_HOME);
        if (!FMode->PressHome()) Key = 0;
      } else {
        // Asked before PressLeft, which may move the caret to the edge. DoAfterKeyDown is thus
        // called for a key pressed at the edge, not for the one that arrives there.
        const bool atEdge = FMode->AtLeftEdge();
        if (!FMode->PressLeft()) {
          if (atEdge) DoAfterKeyDown(Key, Shift);
          Key = 0;
        }
      }
      break;
    case VK_RIGHT:
      if (ctrl) {
        SendOwnKey(VK_END);
        if (!FMode->PressEnd()) Key = 0;
      } else {
        const bool atEdge = FMode->AtRightEdge();
        if (!FMode->PressRight()) {
          if (atEdge) DoAfterKeyDown(Key, Shift);
          Key = 0;
        }
      }
      break;
    case VK_DELETE:
      // Shift+Delete without a selection acts as Backspace; with one the key goes on to the base
      // class.
      if (!Shift.Contains(ssShift)) {
        if (!FMode->PressDelete()) Key = 0;
      } else if (GetSelectionLength() == 0) {
        if (!FMode->PressBackspace()) Key = 0;
      }
      break;
    case VK_HOME:
      if (!FMode->PressHome()) Key = 0;
      break;
    case VK_END:
      if (!FMode->PressEnd()) Key = 0;
      break;
    default:
      break;
  }
  if (Key != 0) TcxCustomTextEdit::DoEditKeyDown(Key, Shift);
}

void TcxCustomMaskEdit::DoEditKeyPress(char& Key) {
  if (!FMode || !IsMasked()) {
    TcxCustomTextEdit::DoEditKeyPress(Key);
    return;
  }
  // Tab and Escape are no input for a mask and are dropped here.
  if (Key == '\t' || Key == '\x1b') {
    Key = 0;
    return;
  }
  // Enter passes unchanged and reaches neither the mode nor the base class from here.
  if (Key == '\r') return;
  // The characters of Ctrl+C, Ctrl+V and Ctrl+X are commands; matched against the mask they would
  // be refused as input.
  if (Key == '\x03' || Key == '\x16' || Key == '\x18') {
    TcxCustomTextEdit::DoEditKeyPress(Key);
    return;
  }
  ValidateKeyPress(Key);
  // ValidateKeyPress refuses a character by setting it to 0.
  if (Key == 0) return;
  if (Key == '\b') {
    if (!FMode->PressBackspace()) Key = 0;
    return;
  }
  // Key goes by reference: an expression may replace it, and the inner edit then types the
  // replaced character.
  if (!FMode->PressChar(Key)) Key = 0;
}

void TcxCustomMaskEdit::DoEnter() {
  TcxCustomTextEdit::DoEnter();
  if (FMode && IsMasked()) {
    if (GetActiveMaskProperties()->AutoSelect()) FMode->SelectOnEnter();
    // Comes after the selection is made: a longer selection is kept, and an empty one becomes the
    // overwrite caret in the standard mode.
    FMode->CaretMoved();
  }
}

void TcxCustomMaskEdit::DblClick() {
  if (FMode && IsMasked()) FMode->SelectOnEnter();
  TcxCustomTextEdit::DblClick();
}

void TcxCustomMaskEdit::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomTextEdit::MouseUp(Button, Shift, X, Y);
  // A click placed the caret: show it as the overwrite caret again.
  if (Button == mbLeft && FMode && IsMasked()) FMode->CaretMoved();
}

RTL_BEGIN_CLASS(TcxMaskEdit)
  publishTextEditControl(b);
RTL_END_CLASS
