/*
 * Holds a filter as a tree of and/or lists with conditions as leaves, and can test a record
 * against it, render it as expression text or as a caption for the user, and write it to or read
 * it from a stream. Each condition owns an operator object, chosen from its operator kind and
 * value, which does the comparing and supplies the wording. A change to a node climbs through its
 * parents to the criteria, which drops remembered answers, prepares the operators again and fires
 * one notification once no update lock is held. Field access, captions and the mapping between
 * item links and stream IDs raise an abstract error here, so descendants have to supply them. A
 * separate value list keeps the choices offered for a filter, with its plain values sorted at the
 * end so that they can be searched by halving.
 */
#include "cx/data/cxFilter.h"

#include <algorithm>
#include <string>
#include <typeinfo>

#include "cx/foundation/cxClasses.h"
#include "cx/foundation/cxDataConsts.h"
#include "cx/foundation/cxDataUtils.h"
#include "cx/foundation/cxFilterConsts.h"
#include "cx/foundation/cxVariants.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

// =======================================================================================
// LIKE matching
// =======================================================================================

bool cxLike(const std::string& AText, const std::string& APattern, char AManyChar, char AOneChar) {
  // The escape character is passed as 0, which switches escaping off. Note the order: this
  // function takes the many-char wildcard first, cxLikeMatch takes the one-char wildcard first.
  return cxLikeMatch(AText.data(), static_cast<Integer>(AText.size()), APattern.data(), 0, AOneChar, AManyChar,
                     static_cast<Integer>(APattern.size()));
}

// Compares char by char and must use up both text and pattern. With '%' as the many-char wildcard,
// "abcbd" against "a%bd" first tries 'b' at offset 1, fails on 'd' against 'c', grows the run past
// 'b' and 'c', and then matches "bd" at offset 3.
bool cxLikeMatch(const char* AText, Integer ATextLength, const char* APattern, char AEscapeChar, char AOneChar,
                 char AManyChar, Integer APatternLength) {
  // Left to right with one resume point: the pattern position after the last many-char
  // wildcard met and the text position that wildcard's run currently ends at. On a
  // mismatch the run grows by one character and matching resumes there. Going back to an
  // earlier wildcard never helps (the later one can absorb whatever the earlier one would
  // have), so one resume point is enough and no pattern makes the matcher exponential.
  Integer t = 0, p = 0;
  // -1 means that no many-char wildcard has been met yet, so the first mismatch is final.
  Integer resumePattern = -1, resumeText = 0;
  for (;;) {
    if (p < APatternLength) {
      char c = APattern[p];
      Integer next = p + 1;
      bool escaped = false;
      if (AEscapeChar != 0 && c == AEscapeChar) {
        if (next >= APatternLength) {
          p = next;  // a trailing escape character matches nothing
          continue;
        }
        // The escaped character is taken literally: the flag keeps it from being read as either
        // wildcard below, and next now points behind both characters.
        c = APattern[next++];
        escaped = true;
      }
      if (!escaped && c == AManyChar) {
        // The run starts empty: the rest of the pattern is tried here first, also when no
        // text is left, so that '%%' matches the empty text as '%' does.
        resumePattern = next;
        resumeText = t;
        p = next;
        continue;
      }
      if (t < ATextLength && ((!escaped && c == AOneChar) || AText[t] == c)) {
        ++t;
        p = next;
        continue;
      }
    } else if (t == ATextLength) {
      return true;
    }
    // Reached on a mismatch, and also when the pattern is used up while text remains. Once the run
    // already reaches the end of the text it cannot grow, so the match fails.
    if (resumePattern < 0 || resumeText >= ATextLength) return false;
    t = ++resumeText;
    p = resumePattern;
  }
}

// Reduces each run of the wildcard to a single one, so "a%%%b" becomes "a%b". The set of texts
// matched stays the same, since one many-char wildcard already takes any number of characters.
void cxFoldDoubledWildcards(std::string& AText, char AWildcard) {
  std::string folded;
  folded.reserve(AText.size());
  for (char c : AText)
    if (c != AWildcard || folded.empty() || folded.back() != AWildcard) folded += c;
  AText = std::move(folded);
}

// Takes one wildcard off each end and returns where they were: 1 for the end ("ab%"), 2 for the
// start ("%ab"), 3 for both ("%ab%"), 0 for neither. Wildcards inside the pattern stay, so "a%b%"
// gives "a%b" and 1. The doubled wildcards are folded in APattern even when the result is 0.
Byte cxStripLikeWildcards(std::string& APattern, char AManyChar) {
  cxFoldDoubledWildcards(APattern, AManyChar);
  // A pattern that is only wildcards has been folded to a single one and is kept as it is. From
  // here on the first and last characters are different positions, so both can be removed.
  if (APattern.size() < 2) return 0;
  Byte result = 0;
  bool trailing = APattern.back() == AManyChar;
  if (APattern.front() == AManyChar) {
    APattern.erase(0, 1);
    result = 2;
  }
  if (trailing) {
    APattern.pop_back();
    result += 1;
  }
  return result;
}

// APos is a 1-based position and moves to just behind the semicolon found. For "a; b" the first
// call returns "a" and sets APos to 3, the second returns "b" and sets it to 6, past the end,
// which stops the callers' loops. A position out of range gives an empty string and leaves APos
// alone.
std::string cxExtractSemicolonItem(const std::string& AText, Integer& APos) {
  if (APos < 1 || static_cast<size_t>(APos) > AText.size()) return std::string();
  size_t start = static_cast<size_t>(APos) - 1;
  size_t semicolon = AText.find(';', start);
  size_t end = semicolon == std::string::npos ? AText.size() : semicolon;
  // end is 0-based, so adding 1 gives the semicolon's 1-based position and adding 2 the one behind
  // it. Without a semicolon this lands beyond the text.
  APos = static_cast<Integer>(end) + 2;
  return Trim(AText.substr(start, end - start));
}

namespace {

// Stands in for the abstract methods of this unit: calling one that a descendant has not
// overridden raises EAbstractError.
[[noreturn]] void abstractError() { throw EAbstractError("Abstract Error"); }

[[noreturn]] void streamReadError() { throw EReadError(cxGetResourceString(&scxDataStreamReadError)); }

std::string filterText(const TResStringRec& AText) { return cxGetFilterResourceString(&AText); }

// An ordering of two values that raises EVariantError when the values have none (a text
// that is no number beside a number ...). The shared three-way comparison gives such pairs
// an arbitrary fixed order, which suits sorting but would let "less than 5" pick out every
// text; a filter condition must rather fail, so that fcoSoftCompare decides. Null comes
// first and equals only Null; arrays compare element by element as in the shared comparison.
Integer compareForFilter(const Variant& A, const Variant& B) {
  // Arrays are handled first, so the equality and Null tests below see single values only.
  if (VarIsArray(A) || VarIsArray(B)) return cxCompareVariants(A, B);
  if (A == B) return 0;
  // As Null sorts before everything else, a Null record value satisfies "less than 5" and fails
  // "greater than 5".
  if (VarIsNull(A)) return -1;
  if (VarIsNull(B)) return 1;
  // Equality and Null have been dealt with, so this one comparison decides the order, and it is
  // where a pair without an order raises.
  return A >= B ? 1 : -1;
}

// A text between single quotes, its own quotes doubled, as the expression syntax reads it.
std::string quotedText(const std::string& S) {
  // For example O'Brien becomes 'O''Brien'.
  std::string result = "'";
  for (char c : S) {
    if (c == '\'') result += '\'';
    result += c;
  }
  return result + "'";
}

bool isNotKind(TcxFilterBoolOperatorKind AKind) { return AKind == fboNotAnd || AKind == fboNotOr; }

// Arrays of this system start at 0; the elements from the low to the high bound.
std::vector<Variant> arrayElements(const Variant& V) {
  // Reads one dimension only. An array whose high bound lies below its low bound gives an empty
  // vector.
  std::vector<Variant> result;
  Integer low = VarArrayLowBound(V, 1), high = VarArrayHighBound(V, 1);
  for (Integer i = low; i <= high; ++i) result.push_back(VarArrayGet(V, {i}));
  return result;
}

// The ';'-separated items of a display value, trimmed.
std::vector<std::string> semicolonItems(const std::string& AText) {
  // A semicolon at the very end adds no empty item ("a;" gives one item), but one at the start or
  // a doubled one does.
  std::vector<std::string> result;
  Integer pos = 1;
  while (static_cast<size_t>(pos) <= AText.size()) result.push_back(cxExtractSemicolonItem(AText, pos));
  return result;
}

// A list's stream nesting is bounded so that a crafted stream cannot exhaust the stack.
constexpr Integer kMaxListNesting = 256;

}  // namespace

// =======================================================================================
// The tree
// =======================================================================================

RTL_IMPLEMENT_CLASS(TcxCustomFilterCriteriaItem)

void TcxCustomFilterCriteriaItem::BeforeDestruction() {
  // Detaches the node before it goes. The parent owns its children, so without this its list would
  // keep a pointer to a freed node and free it a second time.
  if (FParent) FParent->RemoveItem(this);
  TObject::BeforeDestruction();
}

// A node outside any criteria has nobody to tell and stays silent.
void TcxCustomFilterCriteriaItem::Changed() {
  if (TcxFilterCriteria* criteria = GetCriteria()) criteria->Changed();
}

// Climbs from parent to parent up to the root list, which knows the criteria itself.
TcxFilterCriteria* TcxCustomFilterCriteriaItem::GetCriteria() { return FParent ? FParent->GetCriteria() : nullptr; }

// Nothing to read at this level: readNodes has already consumed the tag and the standard fields. A
// descendant that writes more in WriteData reads it back here.
void TcxCustomFilterCriteriaItem::ReadData(TStream*) {}

// Writes the tag with which every node below the root starts: 1 for a list, 0 for a condition.
// readNodes branches on it.
void TcxCustomFilterCriteriaItem::WriteData(TStream* AStream) { cxStreamWriteByte(AStream, IsItemList() ? 1 : 0); }

RTL_IMPLEMENT_CLASS(TcxFilterCriteriaItemList)

TcxFilterCriteriaItemList::TcxFilterCriteriaItemList(TcxFilterCriteriaItemList* AParent, TcxFilterCriteria* ACriteria,
                                                     TcxFilterBoolOperatorKind ABoolOperatorKind)
    : TcxCustomFilterCriteriaItem(AParent), FCriteria(ACriteria), FBoolOperatorKind(ABoolOperatorKind) {}

// FreeObject takes each child out of FItems through RemoveItem, and that is what ends the loop.
// Going from the back avoids shifting the remaining entries.
TcxFilterCriteriaItemList::~TcxFilterCriteriaItemList() {
  // Each child takes itself out of the list as it goes (see BeforeDestruction).
  while (!FItems.empty()) FreeObject(FItems.back().get());
}

// Only a root list uses its own FCriteria. AddItemList gives nested lists a null one, so they
// depend on the chain of parents and lose their criteria as soon as they are detached.
TcxFilterCriteria* TcxFilterCriteriaItemList::GetCriteria() {
  return Parent() ? TcxCustomFilterCriteriaItem::GetCriteria() : FCriteria;
}

// The order is tag, kind, count, then the children, each writing itself in the same way. readNodes
// relies on exactly this order.
void TcxFilterCriteriaItemList::WriteData(TStream* AStream) {
  TcxCustomFilterCriteriaItem::WriteData(AStream);
  cxStreamWriteByte(AStream, static_cast<Byte>(FBoolOperatorKind));
  cxStreamWriteInt32(AStream, Count());
  for (auto& item : FItems) item->WriteData(AStream);
}

// Creation is left to the criteria, because its GetItemClass decides which class of condition is
// made.
TcxFilterCriteriaItem* TcxFilterCriteriaItemList::AddItem(TObject* AItemLink, TcxFilterOperatorKind AOperatorKind,
                                                          const Variant& AValue, const std::string& ADisplayValue) {
  TcxFilterCriteria* criteria = GetCriteria();
  // Only a list taken out of its tree has no criteria to make conditions.
  if (!criteria) throw EInvalidOperation("The filter list belongs to no criteria");
  return criteria->AddItem(this, AItemLink, AOperatorKind, AValue, ADisplayValue);
}

// The new list goes to the end and belongs to this one; the pointer returned is only a reference
// to it.
TcxFilterCriteriaItemList* TcxFilterCriteriaItemList::AddItemList(TcxFilterBoolOperatorKind ABoolOperatorKind) {
  FItems.emplace_back(New<TcxFilterCriteriaItemList>(this, nullptr, ABoolOperatorKind));
  auto* list = static_cast<TcxFilterCriteriaItemList*>(FItems.back().get());
  Changed();
  return list;
}

void TcxFilterCriteriaItemList::Clear() {
  // Each child freed reports its removal. The lock folds those reports into one notification.
  UpdateLock<TcxFilterCriteria> lock(GetCriteria());
  while (!FItems.empty()) FreeObject(FItems.back().get());
}

// Hands the node over to the caller: it leaves the list without being freed. A node that is not in
// this list is ignored, with no notification.
void TcxFilterCriteriaItemList::RemoveItem(TcxCustomFilterCriteriaItem* AItem) {
  auto it = std::find_if(FItems.begin(), FItems.end(), [AItem](const auto& p) { return p.get() == AItem; });
  if (it == FItems.end()) return;
  (void)it->release();
  // The entry has let go of the node above, so erasing it removes only an empty slot. Otherwise
  // the erase would free a node that may be in the middle of its own destruction.
  FItems.erase(it);
  // The node no longer belongs here: it must not reach back into this list (which may be
  // freed before it) when it is freed or moved later.
  AItem->FParent = nullptr;
  Changed();
}

void TcxFilterCriteriaItemList::SetBoolOperatorKind(TcxFilterBoolOperatorKind Value) {
  if (FBoolOperatorKind == Value) return;
  FBoolOperatorKind = Value;
  Changed();
}

// An index out of range gives a null pointer rather than an exception.
TcxCustomFilterCriteriaItem* TcxFilterCriteriaItemList::Items(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) return nullptr;
  return FItems[static_cast<size_t>(AIndex)].get();
}

// Moves a node, with everything below it, to the end of this list. The old parent has to release
// it first, or two lists would own the same node.
void TcxFilterCriteriaItemList::adopt(TcxCustomFilterCriteriaItem* AItem) {
  if (AItem->FParent) AItem->FParent->RemoveItem(AItem);
  AItem->FParent = this;
  FItems.emplace_back(AItem);
  Changed();
}

RTL_IMPLEMENT_CLASS(TcxFilterCriteriaItem)

TcxFilterCriteriaItem::TcxFilterCriteriaItem(const TCreateArgs* Args)
    : TcxCustomFilterCriteriaItem(Args->Parent),
      FItemLink(Args->ItemLink),
      FOperatorKind(Args->OperatorKind),
      FValue(Args->Value),
      FDisplayValue(Args->DisplayValue) {}

TcxFilterCriteriaItem::~TcxFilterCriteriaItem() = default;

// Runs with parent, kind and value already set, which the choice of operator needs. The change
// reported here comes before the node is in its parent's list, so the criteria's AddItem keeps a
// lock around it.
void TcxFilterCriteriaItem::AfterConstruction() {
  TcxCustomFilterCriteriaItem::AfterConstruction();
  RecreateOperator();
  // A condition on Null made without a display text gets the caption for blanks, so there is
  // something to show the user.
  if (FDisplayValue.empty() && Is<TcxFilterNullOperator>(FOperator.get()))
    FDisplayValue = filterText(scxFilterBlankCaption);
}

// The fields follow the tag in the order in which readNodes reads them. The item link is stored as
// the criteria's ID for it, since a pointer means nothing in a stream; without criteria the ID is
// -1.
void TcxFilterCriteriaItem::WriteData(TStream* AStream) {
  TcxCustomFilterCriteriaItem::WriteData(AStream);
  cxStreamWriteByte(AStream, static_cast<Byte>(FOperatorKind));
  cxStreamWriteString(AStream, FDisplayValue);
  TcxFilterCriteria* criteria = GetCriteria();
  cxStreamWriteInt32(AStream, criteria ? criteria->GetIDByItemLink(ItemLink()) : -1);
  cxStreamWriteVariant(AStream, FValue);
}

Variant TcxFilterCriteriaItem::GetDataValue(Integer) { abstractError(); }

// The stored text goes through the operator, which may turn "1;5" into a range or drop wildcards.
// FDisplayValue itself stays as entered.
std::string TcxFilterCriteriaItem::GetDisplayValue() { return FOperator->PrepareDisplayValue(FDisplayValue); }

std::string TcxFilterCriteriaItem::GetValueText(bool ACaption) {
  return ACaption ? GetDisplayValue() : FOperator->ValueToFilterText(FValue);
}

std::string TcxFilterCriteriaItem::GetFieldCaption() { abstractError(); }

std::string TcxFilterCriteriaItem::GetFieldName() { abstractError(); }

// Equal or Like with a null value becomes the null test, and their negations the not-null test.
// The operator kind is left alone, so a condition "= Null" is still streamed as foEqual and gets
// the null operator again when read.
TClass TcxFilterCriteriaItem::GetOperatorClass() {
  switch (FOperatorKind) {
    case foEqual:
    case foLike:
      if (IsNullValue()) return cxFilterNullOperatorClass();
      break;
    case foNotEqual:
    case foNotLike:
      if (IsNullValue()) return cxFilterNotNullOperatorClass();
      break;
    default:
      break;
  }
  return cxFilterOperatorClass(FOperatorKind);
}

TObject* TcxFilterCriteriaItem::GetItemLink() { return FItemLink; }

// Has to run whenever the kind or the null state of the value is to take effect, since both decide
// the class. The item passes itself as the creation argument, and the operator later reads value
// and field name from it.
void TcxFilterCriteriaItem::RecreateOperator() {
  FOperator.reset();
  TObject* made = GetOperatorClass()->CreateInstance(this);
  FOperator.reset(As<TcxFilterOperator>(made));
  Changed();
}

// The criteria decides because fcoSoftNull widens what counts as null. A detached item falls back
// to a real Null only.
bool TcxFilterCriteriaItem::IsNullValue() {
  TcxFilterCriteria* criteria = GetCriteria();
  return criteria ? criteria->IsNullValue(FValue) : VarIsNull(FValue);
}

// =======================================================================================
// Operators
// =======================================================================================

RTL_IMPLEMENT_CLASS(TcxFilterOperator)

TcxFilterCriteria* TcxFilterOperator::Criteria() const { return FCriteriaItem->GetCriteria(); }

// The operator base supplies neutral answers where a descendant may do without: no expression
// text, unchanged display text, nothing to prepare. Evaluate and GetSymbol have no such default
// and raise.
std::string TcxFilterOperator::GetExpressionText(const Variant&) { return std::string(); }

// Renders a value for the expression: Null becomes NULL, 5 stays 5, a text or a date goes between
// quotes. An operator with its own form, such as a list or a range, answers first and calls back
// here for each element.
std::string TcxFilterOperator::ValueToFilterText(const Variant& AValue) {
  std::string text;
  if (GetCustomValueText(AValue, text)) return text;
  TcxFilterCriteria* criteria = Criteria();
  if (VarIsNull(AValue))
    text = "NULL";
  else if (cxIsDateTimeVariant(AValue))
    text = quotedText(criteria->DateTimeToText(AValue));
  else if (VarIsStr(AValue))
    text = quotedText(AValue.AsString());
  else if (VarType(AValue) == varBoolean)
    text = criteria->ValueToText(AValue);
  else
    text = VarToStr(AValue);
  // Comes last, so the criteria can adjust the finished text in place. Texts from
  // GetCustomValueText return earlier, but their elements have passed through here one at a time.
  criteria->FormatFilterTextValue(FCriteriaItem, AValue, text);
  return text;
}

std::string TcxFilterOperator::PrepareDisplayValue(const std::string& AText) { return AText; }

void TcxFilterOperator::Prepare() {}

bool TcxFilterOperator::GetCustomValueText(const Variant&, std::string&) { return false; }

bool TcxFilterOperator::Evaluate(const Variant&, const Variant&) { abstractError(); }

std::string TcxFilterOperator::GetDescription() { return std::string(); }

std::string TcxFilterOperator::GetSymbol() { abstractError(); }

// --- Equal and NotEqual.

RTL_IMPLEMENT_CLASS(TcxFilterEqualOperator)

bool TcxFilterEqualOperator::Evaluate(const Variant& R, const Variant& V) { return cxCompareVariants(R, V) == 0; }

std::string TcxFilterEqualOperator::GetDescription() { return filterText(scxFilterOperatorEqual); }

// An array here means a condition over several fields, which a single "field = value" cannot
// express.
bool TcxFilterEqualOperator::UsesExpressionText() { return VarIsArray(CriteriaItem()->Value()); }

// Pairs the semicolon-separated field names with the elements by position: fields "a;b" with the
// values 1 and 2 give "(a = 1) AND (b = 2)".
std::string TcxFilterEqualOperator::GetExpressionText(const Variant& AValue) {
  std::vector<std::string> names;
  std::string fields = CriteriaItem()->GetFieldName();
  Integer pos = 1;
  while (static_cast<size_t>(pos) <= fields.size()) names.push_back(cxExtractSemicolonItem(fields, pos));
  std::string text;
  std::vector<Variant> values = arrayElements(AValue);
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += " AND ";
    text += "(" + (i < names.size() ? names[i] : std::string()) + " = " + ValueToFilterText(values[i]) + ")";
  }
  return text;
}

RTL_IMPLEMENT_CLASS(TcxFilterNotEqualOperator)

bool TcxFilterNotEqualOperator::Evaluate(const Variant& R, const Variant& V) {
  // Equality does not go through compareForFilter, so a text beside a number raises nothing. It
  // counts as unequal, and this operator accepts it.
  return !TcxFilterEqualOperator::Evaluate(R, V);
}

std::string TcxFilterNotEqualOperator::GetDescription() { return filterText(scxFilterOperatorNotEqual); }

std::string TcxFilterNotEqualOperator::GetExpressionText(const Variant& AValue) {
  // The whole conjunction is negated, so a record that differs in just one of the fields passes.
  return "NOT (" + TcxFilterEqualOperator::GetExpressionText(AValue) + ")";
}

// --- Ordering.

RTL_IMPLEMENT_CLASS(TcxFilterLessOperator)
bool TcxFilterLessOperator::Evaluate(const Variant& R, const Variant& V) { return compareForFilter(R, V) < 0; }
std::string TcxFilterLessOperator::GetDescription() { return filterText(scxFilterOperatorLess); }

RTL_IMPLEMENT_CLASS(TcxFilterLessEqualOperator)
bool TcxFilterLessEqualOperator::Evaluate(const Variant& R, const Variant& V) { return compareForFilter(R, V) <= 0; }
std::string TcxFilterLessEqualOperator::GetDescription() { return filterText(scxFilterOperatorLessEqual); }

RTL_IMPLEMENT_CLASS(TcxFilterGreaterOperator)
bool TcxFilterGreaterOperator::Evaluate(const Variant& R, const Variant& V) { return compareForFilter(R, V) > 0; }
std::string TcxFilterGreaterOperator::GetDescription() { return filterText(scxFilterOperatorGreater); }

RTL_IMPLEMENT_CLASS(TcxFilterGreaterEqualOperator)
bool TcxFilterGreaterEqualOperator::Evaluate(const Variant& R, const Variant& V) {
  return compareForFilter(R, V) >= 0;
}
std::string TcxFilterGreaterEqualOperator::GetDescription() { return filterText(scxFilterOperatorGreaterEqual); }

// --- Like and NotLike.

RTL_IMPLEMENT_CLASS(TcxFilterLikeOperator)

bool TcxFilterLikeOperator::Evaluate(const Variant& R, const Variant& V) {
  // Both sides are compared as text. Case is not looked at here: under fcoCaseInsensitive,
  // PrepareValue has already put both into upper case.
  TcxFilterCriteria* criteria = Criteria();
  return cxLike(VarToStr(R), VarToStr(V), criteria->PercentWildcard(), criteria->UnderscoreWildcard());
}

// Works on a copy, so the condition's value keeps its wildcards. The result from 0 to 3 indexes
// the description tables of Like and NotLike.
Byte TcxFilterLikeOperator::PatternKind() {
  std::string pattern = VarToStr(CriteriaItem()->Value());
  return cxStripLikeWildcards(pattern, Criteria()->PercentWildcard());
}

std::string TcxFilterLikeOperator::GetDescription() {
  // The order has to follow the codes of cxStripLikeWildcards: 0 plain, 1 begins with, 2 ends
  // with, 3 contains.
  static const TResStringRec* const texts[] = {&scxFilterOperatorLike, &scxFilterOperatorBeginsWith,
                                               &scxFilterOperatorEndsWith, &scxFilterOperatorContains};
  return filterText(*texts[PatternKind()]);
}

// When the description already says "begins with", the trailing wildcard would be noise, so "ab%"
// is shown as "ab". Without descriptions the pattern is shown in full.
std::string TcxFilterLikeOperator::PrepareDisplayValue(const std::string& AText) {
  TcxFilterCriteria* criteria = Criteria();
  if (!criteria->Options().Contains(fcoShowOperatorDescription)) return AText;
  std::string text = AText;
  cxStripLikeWildcards(text, criteria->PercentWildcard());
  return text;
}

RTL_IMPLEMENT_CLASS(TcxFilterNotLikeOperator)

bool TcxFilterNotLikeOperator::Evaluate(const Variant& R, const Variant& V) {
  return !TcxFilterLikeOperator::Evaluate(R, V);
}

std::string TcxFilterNotLikeOperator::GetDescription() {
  // Same index order as the table of the Like operator, with each text negated.
  static const TResStringRec* const texts[] = {&scxFilterOperatorNotLike, &scxFilterOperatorDoesNotBeginWith,
                                               &scxFilterOperatorDoesNotEndWith, &scxFilterOperatorDoesNotContain};
  return filterText(*texts[PatternKind()]);
}

// --- Between and NotBetween.

RTL_IMPLEMENT_CLASS(TcxFilterBetweenOperator)

bool TcxFilterBetweenOperator::Evaluate(const Variant& R, const Variant& V) {
  // Both bounds are included: with 5 and 10, the values 5 and 10 pass. V has to be an array of at
  // least two elements, low bound first; with reversed bounds nothing lies between. A Null record
  // value sorts below a real low bound and is left out.
  return compareForFilter(V[0], R) <= 0 && compareForFilter(R, V[1]) <= 0;
}

std::string TcxFilterBetweenOperator::GetDescription() { return filterText(scxFilterOperatorBetween); }

bool TcxFilterBetweenOperator::UsesExpressionText() { return Criteria()->TranslateBetween(); }

// Writes the range as two comparisons, for example "(1 <= F) AND (F <= 5)" for a field F.
std::string TcxFilterBetweenOperator::GetExpressionText(const Variant& AValue) {
  std::string field = CriteriaItem()->GetFieldName();
  return "(" + ValueToFilterText(AValue[0]) + " <= " + field + ") AND (" + field +
         " <= " + ValueToFilterText(AValue[1]) + ")";
}

// The standard form, "1 AND 5", which GetItemText puts behind the operator symbol. The elements
// are no arrays themselves, so the calls back into ValueToFilterText end there.
bool TcxFilterBetweenOperator::GetCustomValueText(const Variant& AValue, std::string& AText) {
  if (!VarIsArray(AValue)) return false;
  AText = ValueToFilterText(AValue[0]) + " AND " + ValueToFilterText(AValue[1]);
  return true;
}

// Expects the two bounds separated by a semicolon and joins them with the localized "and" word. A
// missing second bound comes out empty.
std::string TcxFilterBetweenOperator::PrepareDisplayValue(const std::string& AText) {
  Integer pos = 1;
  std::string low = cxExtractSemicolonItem(AText, pos);
  std::string high = cxExtractSemicolonItem(AText, pos);
  return low + " " + filterText(scxFilterAndCaption) + " " + high;
}

RTL_IMPLEMENT_CLASS(TcxFilterNotBetweenOperator)

bool TcxFilterNotBetweenOperator::Evaluate(const Variant& R, const Variant& V) {
  // A pair that cannot be compared raises out of the inner call before the negation. Under
  // fcoSoftCompare such a record therefore fails both Between and NotBetween.
  return !TcxFilterBetweenOperator::Evaluate(R, V);
}

std::string TcxFilterNotBetweenOperator::GetDescription() { return filterText(scxFilterOperatorNotBetween); }

std::string TcxFilterNotBetweenOperator::GetExpressionText(const Variant& AValue) {
  return "NOT (" + TcxFilterBetweenOperator::GetExpressionText(AValue) + ")";
}

// --- InList and NotInList.

RTL_IMPLEMENT_CLASS(TcxFilterInListOperator)

bool TcxFilterInListOperator::Evaluate(const Variant& R, const Variant& V) {
  // An element that cannot be compared with R (a text beside a number) is simply not R, as
  // for an equal condition; it must neither fail the whole list nor hide a later element
  // that is R.
  if (!VarIsArray(V)) return cxVariantsCompareEqual(R, V);
  // An empty array never enters the loop, so nothing is in the list and NotInList accepts every
  // value.
  Integer low = VarArrayLowBound(V, 1), high = VarArrayHighBound(V, 1);
  for (Integer i = low; i <= high; ++i)
    if (cxVariantsCompareEqual(R, VarArrayGet(V, {i}))) return true;
  return false;
}

std::string TcxFilterInListOperator::GetDescription() { return filterText(scxFilterOperatorInList); }

bool TcxFilterInListOperator::UsesExpressionText() { return Criteria()->TranslateIn(); }

// Spells the list out as "(F = 1) OR (F = 2)". A value that is no array is treated as a list of
// one.
std::string TcxFilterInListOperator::GetExpressionText(const Variant& AValue) {
  std::string field = CriteriaItem()->GetFieldName();
  std::vector<Variant> values = VarIsArray(AValue) ? arrayElements(AValue) : std::vector<Variant>{AValue};
  std::string text;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += " OR ";
    text += "(" + field + " = " + ValueToFilterText(values[i]) + ")";
  }
  return text;
}

// The compact form, "(1, 2)", used when lists are not translated into single comparisons.
bool TcxFilterInListOperator::GetCustomValueText(const Variant& AValue, std::string& AText) {
  if (!VarIsArray(AValue)) return false;
  AText = "(";
  std::vector<Variant> values = arrayElements(AValue);
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) AText += ", ";
    AText += ValueToFilterText(values[i]);
  }
  AText += ")";
  return true;
}

// Turns the stored "a;b" into "(a, b)" for the caption; an empty text gives "()".
std::string TcxFilterInListOperator::PrepareDisplayValue(const std::string& AText) {
  std::string text = "(";
  std::vector<std::string> items = semicolonItems(AText);
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += ", ";
    text += items[i];
  }
  return text + ")";
}

RTL_IMPLEMENT_CLASS(TcxFilterNotInListOperator)

bool TcxFilterNotInListOperator::Evaluate(const Variant& R, const Variant& V) {
  return !TcxFilterInListOperator::Evaluate(R, V);
}

std::string TcxFilterNotInListOperator::GetDescription() { return filterText(scxFilterOperatorNotInList); }

std::string TcxFilterNotInListOperator::GetExpressionText(const Variant& AValue) {
  // The inner text is a chain of OR terms, so the brackets are needed for NOT to cover all of
  // them.
  return "NOT (" + TcxFilterInListOperator::GetExpressionText(AValue) + ")";
}

// --- Null and NotNull.

RTL_IMPLEMENT_CLASS(TcxFilterNullOperator)

bool TcxFilterNullOperator::Evaluate(const Variant& R, const Variant&) { return Criteria()->IsNullValue(R); }

std::string TcxFilterNullOperator::GetDescription() { return filterText(scxFilterOperatorIsNull); }

// With descriptions switched on, the operator's own wording says it all. The empty text makes
// GetItemText leave the value out.
std::string TcxFilterNullOperator::PrepareDisplayValue(const std::string& AText) {
  return Criteria()->Options().Contains(fcoShowOperatorDescription) ? std::string() : AText;
}

RTL_IMPLEMENT_CLASS(TcxFilterNotNullOperator)

bool TcxFilterNotNullOperator::Evaluate(const Variant& R, const Variant& V) {
  return !TcxFilterNullOperator::Evaluate(R, V);
}

std::string TcxFilterNotNullOperator::GetDescription() { return filterText(scxFilterOperatorIsNotNull); }

// --- Date ranges.

RTL_IMPLEMENT_CLASS(TcxFilterDateOperator)

void TcxFilterDateOperator::Prepare() {
  // The time of day is cut off, so the range starts and ends at midnight. The day is remembered to
  // notice later when the range has gone stale.
  TDateTime today = cxDatePart(Criteria()->CurrentDate());
  CalculateRange(today, FRangeStart, FRangeEnd);
  FPreparedDate = today;
}

// Operators are prepared when the criteria change, but a filter may stay in use past midnight.
// Comparing the day on each use keeps "today" correct without a change notification.
void TcxFilterDateOperator::ensureCurrentRange() {
  if (cxDatePart(Criteria()->CurrentDate()) != FPreparedDate) Prepare();
}

// The range includes its start and excludes its end, so a time late on the last day still counts
// while midnight of the next day does not. Null values match no date range.
bool TcxFilterDateOperator::Evaluate(const Variant& R, const Variant&) {
  if (Criteria()->IsNullValue(R)) return false;
  ensureCurrentRange();
  return VarFromDateTime(FRangeStart) <= R && R < VarFromDateTime(FRangeEnd);
}

// Gives the range as fixed dates, "(start <= F) AND (F < end)". The text is therefore correct for
// the day on which it is made.
std::string TcxFilterDateOperator::GetExpressionText(const Variant&) {
  ensureCurrentRange();
  std::string field = CriteriaItem()->GetFieldName();
  return "(" + ValueToFilterText(VarFromDateTime(FRangeStart)) + " <= " + field + ") AND (" + field + " < " +
         ValueToFilterText(VarFromDateTime(FRangeEnd)) + ")";
}

namespace {

// Counts months from year 0 with January as 0, so that moving across a year needs no special case.
// One month back from January 2024 gives 2024 * 12 + 0 - 1 = 24287; divided by 12 that is 2023,
// remainder 11, hence 1 December 2023.
TDateTime firstOfMonth(TDateTime ADate, Integer AMonthsAhead) {
  Word year, month, day;
  DecodeDate(ADate, year, month, day);
  Integer index = Integer(year) * 12 + (month - 1) + AMonthsAhead;
  return EncodeDate(static_cast<Word>(index / 12), static_cast<Word>(index % 12 + 1), 1);
}

TDateTime firstOfYear(TDateTime ADate, Integer AYearsAhead) {
  Word year, month, day;
  DecodeDate(ADate, year, month, day);
  return EncodeDate(static_cast<Word>(year + AYearsAhead), 1, 1);
}

}  // namespace

// AStart is assigned before AEnd, so the end expression may refer to it, as the week ranges do
// with AStart + 7. The end is the first moment no longer in the range: Today runs from AToday to
// AToday + 1.
#define CX_FILTER_DATE_OPERATOR_IMPL(Name, Text, StartExpr, EndExpr)                                  \
  RTL_IMPLEMENT_CLASS(Name)                                                                           \
  std::string Name::GetDescription() { return filterText(Text); }                                     \
  void Name::CalculateRange(TDateTime AToday, TDateTime& AStart, TDateTime& AEnd) {                   \
    AStart = (StartExpr);                                                                             \
    AEnd = (EndExpr);                                                                                 \
  }
CX_FILTER_DATE_OPERATOR_IMPL(TcxFilterYesterdayOperator, scxFilterOperatorYesterday, AToday - 1, AToday)
CX_FILTER_DATE_OPERATOR_IMPL(TcxFilterTodayOperator, scxFilterOperatorToday, AToday, AToday + 1)
CX_FILTER_DATE_OPERATOR_IMPL(TcxFilterTomorrowOperator, scxFilterOperatorTomorrow, AToday + 1, AToday + 2)
CX_FILTER_DATE_OPERATOR_IMPL(TcxFilterLastWeekOperator, scxFilterOperatorLastWeek, cxStartOfWeek(AToday) - 7,
                             AStart + 7)
CX_FILTER_DATE_OPERATOR_IMPL(TcxFilterThisWeekOperator, scxFilterOperatorThisWeek, cxStartOfWeek(AToday), AStart + 7)
CX_FILTER_DATE_OPERATOR_IMPL(TcxFilterNextWeekOperator, scxFilterOperatorNextWeek, cxStartOfWeek(AToday) + 7,
                             AStart + 7)
CX_FILTER_DATE_OPERATOR_IMPL(TcxFilterLastMonthOperator, scxFilterOperatorLastMonth, firstOfMonth(AToday, -1),
                             firstOfMonth(AToday, 0))
CX_FILTER_DATE_OPERATOR_IMPL(TcxFilterThisMonthOperator, scxFilterOperatorThisMonth, firstOfMonth(AToday, 0),
                             firstOfMonth(AToday, 1))
CX_FILTER_DATE_OPERATOR_IMPL(TcxFilterNextMonthOperator, scxFilterOperatorNextMonth, firstOfMonth(AToday, 1),
                             firstOfMonth(AToday, 2))
CX_FILTER_DATE_OPERATOR_IMPL(TcxFilterLastYearOperator, scxFilterOperatorLastYear, firstOfYear(AToday, -1),
                             firstOfYear(AToday, 0))
CX_FILTER_DATE_OPERATOR_IMPL(TcxFilterThisYearOperator, scxFilterOperatorThisYear, firstOfYear(AToday, 0),
                             firstOfYear(AToday, 1))
CX_FILTER_DATE_OPERATOR_IMPL(TcxFilterNextYearOperator, scxFilterOperatorNextYear, firstOfYear(AToday, 1),
                             firstOfYear(AToday, 2))
#undef CX_FILTER_DATE_OPERATOR_IMPL

TClass cxFilterOperatorClass(TcxFilterOperatorKind AKind) {
  // Indexed by the operator kind, so the entries must stand in the order of the enumeration. The
  // assertion below catches a missing entry but not two that are swapped.
  static const TClass classes[] = {
      TcxFilterEqualOperator::StaticClass(),       TcxFilterNotEqualOperator::StaticClass(),
      TcxFilterLessOperator::StaticClass(),        TcxFilterLessEqualOperator::StaticClass(),
      TcxFilterGreaterOperator::StaticClass(),     TcxFilterGreaterEqualOperator::StaticClass(),
      TcxFilterLikeOperator::StaticClass(),        TcxFilterNotLikeOperator::StaticClass(),
      TcxFilterBetweenOperator::StaticClass(),     TcxFilterNotBetweenOperator::StaticClass(),
      TcxFilterInListOperator::StaticClass(),      TcxFilterNotInListOperator::StaticClass(),
      TcxFilterYesterdayOperator::StaticClass(),   TcxFilterTodayOperator::StaticClass(),
      TcxFilterTomorrowOperator::StaticClass(),    TcxFilterLastWeekOperator::StaticClass(),
      TcxFilterLastMonthOperator::StaticClass(),   TcxFilterLastYearOperator::StaticClass(),
      TcxFilterThisWeekOperator::StaticClass(),    TcxFilterThisMonthOperator::StaticClass(),
      TcxFilterThisYearOperator::StaticClass(),    TcxFilterNextWeekOperator::StaticClass(),
      TcxFilterNextMonthOperator::StaticClass(),   TcxFilterNextYearOperator::StaticClass(),
  };
  static_assert(sizeof(classes) / sizeof(classes[0]) == foNextYear + 1);
  // No range check is made here. Kinds that come from a stream are checked in readNodes before
  // they get this far.
  return classes[AKind];
}

// The two null tests have no entry in the table above, as they are picked by the value of a
// condition and not by its kind.
TClass cxFilterNullOperatorClass() { return TcxFilterNullOperator::StaticClass(); }
TClass cxFilterNotNullOperatorClass() { return TcxFilterNotNullOperator::StaticClass(); }

// =======================================================================================
// The criteria
// =======================================================================================

RTL_BEGIN_CLASS(TcxFilterCriteria)
  using T = TcxFilterCriteria;
  // The defaults given for the options and the two wildcards are the values RestoreDefaults sets,
  // so a change to one place belongs in the other too.
  b.Property("MaxValueListCount", &T::MaxValueListCount, &T::SetMaxValueListCount).Default(0);
  b.Property("Options", &T::Options, &T::SetOptions).Default(TcxFilterCriteriaOptions{});
  b.Property("PercentWildcard", &T::PercentWildcard, &T::SetPercentWildcard).Default(Int64('%'));
  b.Property("UnderscoreWildcard", &T::UnderscoreWildcard, &T::SetUnderscoreWildcard).Default(Int64('_'));
  b.Property("OnChanged", &T::OnChanged, &T::SetOnChanged);
RTL_END_CLASS

TcxFilterCriteria::TcxFilterCriteria() : FRoot(New<TcxFilterCriteriaItemList>(nullptr, this, fboAnd)) {}

TcxFilterCriteria::~TcxFilterCriteria() {
  // The nodes tell of their removal as they go; nobody is to hear of it any more.
  ++FLockCount;
  // Freed here, while the lock above is still in force and the members the nodes reach through
  // Changed still exist.
  FRoot.reset();
}

// Calls nest. Each one needs its EndUpdate, or notifications stay held back for good.
void TcxFilterCriteria::BeginUpdate() { ++FLockCount; }

// Only the outermost call brings the count back to 0 and lets a pending change through. If nothing
// changed in between, nothing fires.
void TcxFilterCriteria::EndUpdate() {
  --FLockCount;
  CheckChanges();
}

void TcxFilterCriteria::Clear() {
  UpdateLock<TcxFilterCriteria> lock(this);
  // The root is emptied and not replaced, so pointers to it stay valid.
  FRoot->Clear();
  FRoot->SetBoolOperatorKind(fboAnd);
}

// Override this to create conditions that can read data: the base class returned here raises in
// GetDataValue.
TClass TcxFilterCriteria::GetItemClass() { return TcxFilterCriteriaItem::StaticClass(); }

TcxFilterCriteriaItem* TcxFilterCriteria::AddItem(TcxFilterCriteriaItemList* AParent, TObject* AItemLink,
                                                  TcxFilterOperatorKind AOperatorKind, const Variant& AValue,
                                                  const std::string& ADisplayValue) {
  // While the item is being built it already reports a change. Without the lock, a handler could
  // run before the item is in the tree.
  UpdateLock<TcxFilterCriteria> lock(this);
  TcxFilterCriteriaItemList* parent = AParent ? AParent : FRoot.get();
  // The arguments live on the stack and are passed by address, so the constructor has to copy what
  // it keeps.
  TcxFilterCriteriaItem::TCreateArgs args{parent, AItemLink, AOperatorKind, AValue, ADisplayValue};
  TObjectPtr<TcxFilterCriteriaItem> item(As<TcxFilterCriteriaItem>(GetItemClass()->CreateInstance(&args)));
  // The constructor only notes the parent; ownership passes to the list here.
  parent->FItems.emplace_back(item.release());
  auto* result = static_cast<TcxFilterCriteriaItem*>(parent->FItems.back().get());
  parent->Changed();
  return result;
}

TClass TcxFilterCriteria::GetValueListClass() { return TcxFilterValueList::StaticClass(); }

// Searches depth first in the order of the children and returns the first condition with this
// link, or null. Further conditions on the same link are left to the caller.
TcxFilterCriteriaItem* TcxFilterCriteria::FindItemByItemLink(TObject* AItemLink) {
  std::function<TcxFilterCriteriaItem*(TcxFilterCriteriaItemList*)> find =
      [&](TcxFilterCriteriaItemList* AList) -> TcxFilterCriteriaItem* {
    for (Integer i = 0; i < AList->Count(); ++i) {
      TcxCustomFilterCriteriaItem* node = AList->Items(i);
      if (node->IsItemList()) {
        if (TcxFilterCriteriaItem* found = find(static_cast<TcxFilterCriteriaItemList*>(node))) return found;
      } else if (auto* item = static_cast<TcxFilterCriteriaItem*>(node); item->ItemLink() == AItemLink) {
        return item;
      }
    }
    return nullptr;
  };
  return find(FRoot.get());
}

void TcxFilterCriteria::RemoveItemByItemLink(TObject* AItemLink) {
  UpdateLock<TcxFilterCriteria> lock(this);
  // The search starts again from the root after each removal, since collapsing lists moves nodes
  // and would upset a running walk.
  while (TcxFilterCriteriaItem* item = FindItemByItemLink(AItemLink)) {
    // Has to be read before the item is freed, as it is gone with the item.
    TcxFilterCriteriaItemList* parent = item->Parent();
    FreeObject(item);
    // The root stays whatever is left in it; only nested lists are dropped or collapsed.
    if (parent == FRoot.get()) continue;
    if (parent->Count() == 0) {
      FreeObject(parent);
    } else if (parent->Count() == 1 && !isNotKind(parent->BoolOperatorKind())) {
      // A one-child And or Or list means its child: the child takes the list's place at
      // the end of the grandparent. A NotAnd or NotOr list negates its one child and stays.
      parent->Parent()->adopt(parent->Items(0));
      // The list is empty by now, its one child having been adopted. For example, removing X from
      // And(A, Or(X, B)) leaves And(A, B).
      FreeObject(parent);
    }
  }
}

bool TcxFilterCriteria::IsEmpty() const { return FRoot->Count() == 0; }

void TcxFilterCriteria::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxFilterCriteria*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  UpdateLock<TcxFilterCriteria> lock(this);
  // The settings come before the items, because whether a new condition gets a null operator
  // depends on the options in force when it is made.
  SetDateTimeFormat(source->DateTimeFormat());
  SetMaxValueListCount(source->MaxValueListCount());
  SetOptions(source->Options());
  SetPercentWildcard(source->PercentWildcard());
  SetTranslateBetween(source->TranslateBetween());
  SetTranslateIn(source->TranslateIn());
  SetSupportedLike(source->SupportedLike());
  SetUnderscoreWildcard(source->UnderscoreWildcard());
  AssignItems(source);
  CopyEventHandlers(source);
}

// Copies the tree by streaming it, so no node is shared. Item links travel as IDs: the source
// turns links into IDs and this object turns them back, so both must agree on the numbering.
void TcxFilterCriteria::AssignItems(TcxFilterCriteria* Source) {
  UpdateLock<TcxFilterCriteria> lock(this);
  TMemoryStream stream;
  Source->WriteData(&stream);
  // Writing leaves the position at the end, so the stream is rewound before it is read.
  stream.SetPosition(0);
  Clear();
  ReadData(&stream);
}

void TcxFilterCriteria::CopyEventHandlers(TcxFilterCriteria* Source) { FOnChanged = Source->OnChanged(); }

// The conditions, the date format, the value list limit and the event handler are left as they
// are.
void TcxFilterCriteria::RestoreDefaults() {
  UpdateLock<TcxFilterCriteria> lock(this);
  SetOptions(TcxFilterCriteriaOptions{});
  SetPercentWildcard('%');
  SetSupportedLike(true);
  SetTranslateBetween(false);
  SetTranslateIn(false);
  SetUnderscoreWildcard('_');
}

// This method and the one below must be inverses of each other, as streams and AssignItems store
// the ID in place of the link.
Integer TcxFilterCriteria::GetIDByItemLink(TObject*) { abstractError(); }

TObject* TcxFilterCriteria::GetItemLinkByID(Integer) { abstractError(); }

// A filter without conditions accepts every record.
bool TcxFilterCriteria::EvaluateRecord(Integer ARecordIndex) { return evaluateList(FRoot.get(), ARecordIndex); }

bool TcxFilterCriteria::evaluateList(TcxFilterCriteriaItemList* AList, Integer ARecordIndex) {
  // Every child is evaluated (no short cut), so that a descendant's value hooks see every
  // condition of every record.
  bool result = true;
  TcxFilterBoolOperatorKind kind = AList->BoolOperatorKind();
  for (Integer i = 0; i < AList->Count(); ++i) {
    TcxCustomFilterCriteriaItem* node = AList->Items(i);
    bool c = node->IsItemList() ? evaluateList(static_cast<TcxFilterCriteriaItemList*>(node), ARecordIndex)
                                : evaluateItem(static_cast<TcxFilterCriteriaItem*>(node), ARecordIndex);
    // The first child sets the starting value, negated for the not-kinds. After that NotAnd joins
    // the negated children with or, and NotOr with and: NotAnd over true and false gives false,
    // then false || true = true, which is the negation of (true and false).
    if (i == 0) {
      result = isNotKind(kind) ? !c : c;
      continue;
    }
    switch (kind) {
      case fboAnd: result = result && c; break;
      case fboOr: result = result || c; break;
      case fboNotAnd: result = result || !c; break;
      case fboNotOr: result = result && !c; break;
    }
  }
  return result;
}

// Remembered answers are used only while such a scope is open, meant to surround one pass over the
// records. Scopes may nest.
TcxFilterCriteria::EvaluationScope::EvaluationScope(TcxFilterCriteria* ACriteria) : FCriteria(ACriteria) {
  ++FCriteria->FEvaluationScopes;
}

TcxFilterCriteria::EvaluationScope::~EvaluationScope() {
  // The last scope to close drops the answers, so none carries over into a later pass in which
  // other things may hold.
  if (--FCriteria->FEvaluationScopes == 0) FCriteria->FTextAnswers.clear();
}

namespace {

// Whether the operator's answer follows from the two prepared values alone (the built-in
// comparisons and LIKE), so that equal record values get equal answers.
bool answersFromValues(TcxFilterOperator* AOperator) {
  // Compares the exact class, so a descendant with its own Evaluate is not taken for a built-in
  // operator and is asked every time.
  const std::type_info& type = typeid(*AOperator);
  return type == typeid(TcxFilterEqualOperator) || type == typeid(TcxFilterNotEqualOperator) ||
         type == typeid(TcxFilterLessOperator) || type == typeid(TcxFilterLessEqualOperator) ||
         type == typeid(TcxFilterGreaterOperator) || type == typeid(TcxFilterGreaterEqualOperator) ||
         type == typeid(TcxFilterLikeOperator) || type == typeid(TcxFilterNotLikeOperator);
}

}  // namespace

// Fetches the record's value, looks for an answer remembered for the same text, and otherwise
// prepares both sides, asks the operator and stores what it says.
bool TcxFilterCriteria::evaluateItem(TcxFilterCriteriaItem* AItem, Integer ARecordIndex) {
  try {
    Variant r = AItem->GetDataValue(ARecordIndex);
    // A text already answered in this pass: the same answer (comparing texts by the locale
    // is what costs, once per distinct text instead of once per record).
    Integer number = -1;
    // The lookup uses the raw text, before PrepareValue, so a hit also saves the conversion to
    // upper case.
    if (FEvaluationScopes > 0 && VarIsStr(r) && DistinctValues::CanHold(r) && answersFromValues(AItem->Operator())) {
      TextAnswers& answers = FTextAnswers[AItem];
      number = answers.Texts.Find(r);
      if (number >= 0 && answers.Answers[static_cast<size_t>(number)] >= 0)
        return answers.Answers[static_cast<size_t>(number)] != 0;
      // When the limit is reached, new texts are still evaluated but no longer remembered, which
      // bounds the memory used for each condition.
      if (number < 0 && answers.Texts.Count() < kMaxRememberedTexts) {
        bool added;
        number = answers.Texts.Add(r, added);
        // Keeps Answers parallel to Texts. -1 stands for "not answered yet" and remains if the
        // evaluation raises, so the next record with this text is evaluated again.
        answers.Answers.push_back(-1);
      }
    }
    // Both sides get the same treatment. Preparing only one of them would make 'ana' and 'ANA'
    // differ under fcoCaseInsensitive.
    r = PrepareValue(r);
    Variant v = PrepareValue(AItem->Value());
    const bool result = AItem->Operator()->Evaluate(r, v);
    // Looked up again: preparing and evaluating may have changed the criteria (which forgets).
    if (number >= 0)
      if (auto found = FTextAnswers.find(AItem);
          found != FTextAnswers.end() && static_cast<size_t>(number) < found->second.Answers.size())
        found->second.Answers[static_cast<size_t>(number)] = result ? 1 : 0;
    return result;
  } catch (const EVariantError&) {
    // The condition itself counts as not met, but a NotAnd or NotOr list above it still negates
    // that result.
    if (FOptions.Contains(fcoSoftCompare)) return false;
    throw;
  }
}

bool TcxFilterCriteria::IsNullValue(const Variant& AValue) {
  return FOptions.Contains(fcoSoftNull) ? cxIsVariantNullOrEmpty(AValue) : VarIsNull(AValue);
}

Variant TcxFilterCriteria::PrepareValue(const Variant& AValue) {
  // The values of a list, a range or a condition over several fields are prepared one by
  // one, so that "in ('Ana', 'Bruno')" finds 'ANA' under fcoCaseInsensitive as "= 'Ana'" does.
  if (VarIsArray(AValue)) {
    std::vector<Variant> elements = arrayElements(AValue);
    for (Variant& element : elements) element = PrepareValue(element);
    return VarArrayOf(elements);
  }
  TVarType type = VarType(AValue);
  // Currency is turned into a double, so such values are compared as ordinary floating-point
  // numbers.
  if (type == varCurrency) return Variant(AValue.AsDouble());
  if (VarIsStr(AValue) && FOptions.Contains(fcoCaseInsensitive)) {
    std::string upper = AnsiUpperCase(AValue.AsString());
    // Keeps the kind of string, so that preparing a value changes its letters and not its type.
    return type == varOleStr ? Variant::MakeOleStr(std::move(upper)) : Variant(std::move(upper));
  }
  return AValue;
}

// The date operators take today from here, both for their ranges and for noticing that the day has
// changed.
TDateTime TcxFilterCriteria::CurrentDate() { return Date(); }

// As in the other setters here, setting the value already held does nothing, so repeated
// assignments cause no notification.
void TcxFilterCriteria::SetOptions(TcxFilterCriteriaOptions Value) {
  if (FOptions == Value) return;
  FOptions = Value;
  Changed();
}

void TcxFilterCriteria::SetPercentWildcard(char Value) {
  if (FPercentWildcard == Value) return;
  FPercentWildcard = Value;
  Changed();
}

void TcxFilterCriteria::SetUnderscoreWildcard(char Value) {
  if (FUnderscoreWildcard == Value) return;
  FUnderscoreWildcard = Value;
  Changed();
}

void TcxFilterCriteria::SetDateTimeFormat(const std::string& Value) {
  if (FDateTimeFormat == Value) return;
  FDateTimeFormat = Value;
  Changed();
}

void TcxFilterCriteria::Changed() {
  // A condition, its value or an option changed: no answer given before holds any more.
  FTextAnswers.clear();
  // The flag outlives a lock: while one is held CheckChanges returns at once, and EndUpdate finds
  // the flag later.
  FChanged = true;
  CheckChanges();
}

void TcxFilterCriteria::CheckChanges() {
  if (FLockCount != 0 || !FChanged) return;
  // Cleared before the notification, so a change made by a handler sets it again and is reported
  // in its turn.
  FChanged = false;
  DoChanged();
}

void TcxFilterCriteria::DoChanged() {
  // The operators are prepared first, so a handler that evaluates records works with current date
  // ranges.
  RefreshOperators();
  if (FOnChanged) FOnChanged(this);
}

// Walks the whole tree, nested lists included, and lets each condition's operator compute what it
// needs in advance.
void TcxFilterCriteria::RefreshOperators() {
  std::function<void(TcxFilterCriteriaItemList*)> refresh = [&](TcxFilterCriteriaItemList* AList) {
    for (Integer i = 0; i < AList->Count(); ++i) {
      TcxCustomFilterCriteriaItem* node = AList->Items(i);
      if (node->IsItemList())
        refresh(static_cast<TcxFilterCriteriaItemList*>(node));
      else
        static_cast<TcxFilterCriteriaItem*>(node)->Operator()->Prepare();
    }
  };
  refresh(FRoot.get());
}

// --- Texts.

std::string TcxFilterCriteria::GetFilterText() { return BuildFilterText(false); }

std::string TcxFilterCriteria::GetFilterCaption() { return BuildFilterText(true); }

// False gives the expression with field names and fixed words, true the caption with field
// captions and localized words.
std::string TcxFilterCriteria::BuildFilterText(bool ACaption) { return listText(FRoot.get(), ACaption); }

// Puts every child in brackets, so the precedence of AND and OR never matters: And(A = 1, Or(B =
// 2, C = 3)) gives "(A = 1) AND ((B = 2) OR (C = 3))".
std::string TcxFilterCriteria::listText(TcxFilterCriteriaItemList* AList, bool ACaption) {
  bool andKind = AList->BoolOperatorKind() == fboAnd || AList->BoolOperatorKind() == fboNotAnd;
  std::string word = ACaption ? filterText(andKind ? scxFilterAndCaption : scxFilterOrCaption) : (andKind ? "AND" : "OR");
  std::string text;
  for (Integer i = 0; i < AList->Count(); ++i) {
    TcxCustomFilterCriteriaItem* node = AList->Items(i);
    std::string child;
    if (node->IsItemList()) {
      child = listText(static_cast<TcxFilterCriteriaItemList*>(node), ACaption);
      // An empty list says nothing; "()" would not be a valid expression.
      if (child.empty()) continue;
    } else {
      child = GetItemText(static_cast<TcxFilterCriteriaItem*>(node), ACaption);
    }
    // Tests the text and not the index, because skipped empty lists would otherwise leave a
    // connecting word at the front.
    if (!text.empty()) text += " " + word + " ";
    text += "(" + child + ")";
  }
  // Also for a not-kind: an empty list filters nothing out, and 'NOT ()' is no expression.
  if (text.empty() || !isNotKind(AList->BoolOperatorKind())) return text;
  return (ACaption ? filterText(scxFilterNotCaption) : std::string("NOT")) + " (" + text + ")";
}

// Builds "name operator value", unless the operator has a whole expression of its own. That form
// is for the filter text only; a caption takes the display value in every case.
std::string TcxFilterCriteria::GetItemText(TcxFilterCriteriaItem* AItem, bool ACaption) {
  if (!ACaption && AItem->Operator()->UsesExpressionText()) return AItem->Operator()->GetExpressionText(AItem->Value());
  std::string value = GetValueText(AItem, ACaption);
  std::string text = GetItemLinkName(AItem, ACaption) + " " + GetOperatorText(AItem, ACaption);
  // Without a value, as for a described null test, no trailing blank is left.
  if (!value.empty()) text += " " + value;
  return text;
}

std::string TcxFilterCriteria::GetItemLinkName(TcxFilterCriteriaItem* AItem, bool ACaption) {
  return ACaption ? AItem->GetFieldCaption() : AItem->GetFieldName();
}

// The symbol is the rule and the description the exception, used in captions only: when the
// operator insists on it or the option asks for it.
std::string TcxFilterCriteria::GetOperatorText(TcxFilterCriteriaItem* AItem, bool ACaption) {
  TcxFilterOperator* op = AItem->Operator();
  if (ACaption && (op->AlwaysUseDescription() || FOptions.Contains(fcoShowOperatorDescription)))
    return op->GetDescription();
  return op->GetSymbol();
}

std::string TcxFilterCriteria::GetValueText(TcxFilterCriteriaItem* AItem, bool ACaption) {
  return AItem->GetValueText(ACaption);
}

std::string TcxFilterCriteria::ValueToText(const Variant& AValue) { return VarToStr(AValue); }

// Without a format the text follows the default conversion of variants, with one it is the same
// wherever the filter is shown.
std::string TcxFilterCriteria::DateTimeToText(const Variant& AValue) {
  if (FDateTimeFormat.empty()) return VarToStr(AValue);
  return FormatDateTime(FDateTimeFormat, VarToDateTime(AValue));
}

// Does nothing here. Descendants may change the text of a value in place before it goes into the
// expression.
void TcxFilterCriteria::FormatFilterTextValue(TcxFilterCriteriaItem*, const Variant&, std::string&) {}

// --- Streams.

void TcxFilterCriteria::WriteData(TStream* AStream) {
  // The -1 tells ReadData that the kind of the root list follows. The root has no tag byte, as it
  // cannot be anything but a list.
  cxStreamWriteInt32(AStream, -1);
  cxStreamWriteByte(AStream, static_cast<Byte>(FRoot->BoolOperatorKind()));
  cxStreamWriteInt32(AStream, FRoot->Count());
  for (Integer i = 0; i < FRoot->Count(); ++i) FRoot->Items(i)->WriteData(AStream);
}

void TcxFilterCriteria::ReadData(TStream* AStream) {
  UpdateLock<TcxFilterCriteria> lock(this);
  // The tree is read aside, under a detached root, and takes the place of the current one
  // only when the whole stream has been read: a short or corrupt stream leaves the criteria
  // as they were (and unchanged as far as the change notification is concerned).
  bool wasChanged = FChanged;
  // Declared after the lock and before the scratch tree, so on failure the scratch tree goes
  // first, its removals set the flag, this puts the old value back, and only then does the lock
  // end and check it.
  ScopeExit restoreFlag([&] { FChanged = wasChanged; });
  TObjectPtr<TcxFilterCriteriaItemList> scratch(New<TcxFilterCriteriaItemList>(nullptr, this, fboAnd));
  Integer count = cxStreamReadInt32(AStream);
  // Any other number is already the count of children, and the root then stays an And list.
  if (count == -1) {
    Byte kind = cxStreamReadByte(AStream);
    if (kind > fboNotOr) streamReadError();
    scratch->FBoolOperatorKind = static_cast<TcxFilterBoolOperatorKind>(kind);
    count = cxStreamReadInt32(AStream);
  }
  readNodes(AStream, scratch.get(), count, 0);
  // Everything has been read, so the changes from here on are real and are to be reported.
  restoreFlag.Dismiss();

  Clear();
  // Comes after Clear, which resets the kind to And. Below, adopting the first child each time
  // takes it out of the scratch list and appends it here, which keeps the order.
  FRoot->SetBoolOperatorKind(scratch->BoolOperatorKind());
  while (scratch->Count() > 0) FRoot->adopt(scratch->Items(0));
}

void TcxFilterCriteria::readNodes(TStream* AStream, TcxFilterCriteriaItemList* AList, Integer ACount, Integer ADepth) {
  // The root's children are read at depth 0, so lists may nest 255 deep below it. A negative count
  // can only come from a damaged stream.
  if (ACount < 0 || ADepth >= kMaxListNesting) streamReadError();
  for (Integer i = 0; i < ACount; ++i) {
    TcxCustomFilterCriteriaItem* node;
    if (cxStreamReadByte(AStream) != 0) {
      Byte kind = cxStreamReadByte(AStream);
      if (kind > fboNotOr) streamReadError();
      TcxFilterCriteriaItemList* list = AList->AddItemList(static_cast<TcxFilterBoolOperatorKind>(kind));
      // The list is already part of the scratch tree, so if reading its children raises, it is
      // freed along with that tree.
      readNodes(AStream, list, cxStreamReadInt32(AStream), ADepth + 1);
      node = list;
    } else {
      Byte kind = cxStreamReadByte(AStream);
      // The kind becomes an index into the class table, so it has to be checked before the cast.
      if (kind > foNextYear) streamReadError();
      // The fields are read in separate statements on purpose: as arguments of one call their
      // order would be unspecified, and it has to match WriteData.
      std::string displayValue = cxStreamReadString(AStream);
      TObject* itemLink = GetItemLinkByID(cxStreamReadInt32(AStream));
      Variant value = cxStreamReadVariant(AStream);
      node = AList->AddItem(itemLink, static_cast<TcxFilterOperatorKind>(kind), value, displayValue);
    }
    // Comes after the standard fields, and for a list after all its children, so any extra data of
    // a descendant has to be written at that same place.
    node->ReadData(AStream);
  }
}

// WriteComponent takes a component, so the criteria travel as a property of a temporary one.
void TcxFilterCriteria::SaveToStream(TStream* AStream) {
  TObjectPtr<TFilterWrapper> wrapper(New<TFilterWrapper>(nullptr));
  wrapper->SetFilter(this);
  AStream->WriteComponent(wrapper.get());
}

void TcxFilterCriteria::LoadFromStream(TStream* AStream) {
  // The properties and conditions read one after the other lead to a single notification at the
  // end.
  UpdateLock<TcxFilterCriteria> lock(this);
  TObjectPtr<TFilterWrapper> wrapper(New<TFilterWrapper>(nullptr));
  wrapper->SetFilter(this);
  AStream->ReadComponent(wrapper.get());
}

// =======================================================================================
// Value lists
// =======================================================================================

RTL_IMPLEMENT_CLASS(TcxFilterValueItem)
RTL_IMPLEMENT_CLASS(TcxFilterValueList)

void TcxFilterValueList::checkIndex(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) throw EListError(cxGetResourceString(&scxDataItemIndexOutOfRange));
}

const TcxFilterValueItem& TcxFilterValueList::Items(Integer AIndex) const {
  checkIndex(AIndex);
  return *FItems[static_cast<size_t>(AIndex)];
}

// FSeparatorCount has to follow every separator added or removed, since Find uses it to decide
// whether there is a top section to look through.
void TcxFilterValueList::Delete(Integer AIndex) {
  checkIndex(AIndex);
  if (FItems[static_cast<size_t>(AIndex)]->Kind == fviTopSeparator) --FSeparatorCount;
  FItems.erase(FItems.begin() + AIndex);
}

// APosition may equal the count, which appends. The position is not checked, so callers have to
// pass a valid one.
void TcxFilterValueList::insertItem(Integer APosition, TObjectPtr<TcxFilterValueItem> AItem) {
  if (AItem->Kind == fviTopSeparator) ++FSeparatorCount;
  FItems.insert(FItems.begin() + APosition, std::move(AItem));
}

// ANewIndex is the final position, counted after the item has been taken out: moving 0 to 2 in (a,
// b, c) gives (b, c, a). Find relies on the values being sorted, so moving one out of its place
// can make the search miss it.
void TcxFilterValueList::Move(Integer ACurIndex, Integer ANewIndex) {
  checkIndex(ACurIndex);
  checkIndex(ANewIndex);
  TObjectPtr<TcxFilterValueItem> item = std::move(FItems[static_cast<size_t>(ACurIndex)]);
  FItems.erase(FItems.begin() + ACurIndex);
  FItems.insert(FItems.begin() + ANewIndex, std::move(item));
}

Integer TcxFilterValueList::indexOfKind(TcxFilterValueItemKind AKind) const {
  for (Integer i = 0; i < Count(); ++i)
    if (FItems[static_cast<size_t>(i)]->Kind == AKind) return i;
  return -1;
}

void TcxFilterValueList::Clear() {
  FItems.clear();
  FSeparatorCount = 0;
}

// Negative if the item at APosition sorts before the given value, 0 if they count as the same,
// positive if it sorts after.
Integer TcxFilterValueList::Compare(Integer APosition, const Variant& AValue, const std::string& ADisplayText) {
  const TcxFilterValueItem& item = Items(APosition);
  return compareValues(item.Value, item.DisplayText, AValue, ADisplayText);
}

// Defines both the order of the list and what a duplicate is. Through PrepareValue, 'Ana' and
// 'ANA' are one entry when the criteria ignore case.
Integer TcxFilterValueList::compareValues(const Variant& AValue1, const std::string& AText1, const Variant& AValue2,
                                          const std::string& AText2) {
  if (FSortByDisplayText) {
    if (FCriteria && FCriteria->Options().Contains(fcoCaseInsensitive))
      return AnsiCompareStr(AnsiUpperCase(AText1), AnsiUpperCase(AText2));
    return AnsiCompareStr(AText1, AText2);
  }
  if (FCriteria) return cxCompareVariants(FCriteria->PrepareValue(AValue1), FCriteria->PrepareValue(AValue2));
  return cxCompareVariants(AValue1, AValue2);
}

// Returns true with the index of the match, or false with the place where the value belongs. With
// 10, 20, 30 at positions 3 to 5, searching 25 tries 4, then 5, and ends with AIndex 5, between 20
// and 30.
bool TcxFilterValueList::Find(const Variant& AValue, const std::string& ADisplayText, Integer& AIndex) {
  // The items above the separator are kept in the order they were added, so they are searched one
  // by one. Without a separator the limit is -1 and the loop is skipped.
  Integer separator = FSeparatorCount > 0 ? indexOfKind(fviTopSeparator) : -1;
  for (Integer i = 0; i < separator; ++i)
    if (Compare(i, AValue, ADisplayText) == 0) {
      AIndex = i;
      return true;
    }
  // From the first value to the end of the list everything has to be a sorted value, or halving
  // the range would go wrong. If there are no values, the range is empty and AIndex becomes the
  // count.
  Integer low = indexOfKind(fviValue);
  if (low == -1) low = Count();
  Integer high = Count() - 1;
  while (low <= high) {
    Integer middle = (low + high) / 2;
    Integer c = Compare(middle, AValue, ADisplayText);
    if (c < 0) {
      low = middle + 1;
    } else if (c > 0) {
      high = middle - 1;
    } else {
      AIndex = middle;
      return true;
    }
  }
  AIndex = low;
  return false;
}

void TcxFilterValueList::Add(TcxFilterValueItemKind AKind, const Variant& AValue, const std::string& ADisplayText,
                             bool AAppend) {
  Integer position;
  if (AKind == fviTop) {
    position = 0;
    while (position < Count() && FItems[static_cast<size_t>(position)]->Kind == fviTop) ++position;
    // No separator behind the top items means that there is no top section yet. The separator goes
    // to the front and the item before it; later top items land between the earlier ones and the
    // separator.
    if (position == Count() || FItems[static_cast<size_t>(position)]->Kind != fviTopSeparator) {
      insertItem(0, TObjectPtr<TcxFilterValueItem>(New<TcxFilterValueItem>(fviTopSeparator, Null(), std::string())));
      position = 0;
    }
  } else if (AKind == fviValue) {
    if (AAppend) {
      // Appending skips the limit, the duplicate check and the search. The caller has to deliver
      // values already sorted and distinct, otherwise Find stops working.
      position = Count();
    } else {
      // 0 means no limit. Count() covers all entries, so special items and separators use up part
      // of the limit too.
      Integer limit = FCriteria ? FCriteria->MaxValueListCount() : 0;
      if (limit != 0 && Count() >= limit) return;
      // A value already present is dropped without notice; otherwise Find has set position to the
      // sorted place.
      if (Find(AValue, ADisplayText, position)) return;
    }
  } else {
    // Special items go in front of the first value, in the order they are added, which keeps the
    // values together at the end as Find needs them.
    position = indexOfKind(fviValue);
    if (position == -1) position = Count();
  }
  insertItem(position, TObjectPtr<TcxFilterValueItem>(New<TcxFilterValueItem>(AKind, AValue, ADisplayText)));
}

// Finds the entry that represents a condition in the list. Null tests map to blanks or non-blanks,
// and an equality directly under the root maps to its value. Anything nested or with another
// operator counts as custom. The result is -1 for no item, or when the list lacks the entry.
Integer TcxFilterValueList::GetIndexByCriteriaItem(TcxFilterCriteriaItem* AItem) {
  if (!AItem) return -1;
  if (AItem->IsNullValue() && (AItem->OperatorKind() == foEqual || AItem->OperatorKind() == foNotEqual))
    return indexOfKind(AItem->OperatorKind() == foEqual ? fviBlanks : fviNonBlanks);
  if (!FCriteria || AItem->Parent() != FCriteria->Root() || AItem->OperatorKind() != foEqual)
    return indexOfKind(fviCustom);
  Integer position;
  if (Find(AItem->Value(), AItem->DisplayValue(), position)) return position;
  return indexOfKind(fviAll);
}

// =======================================================================================
// Component streaming
// =======================================================================================

RTL_BEGIN_CLASS(TFilterWrapper)
  b.Property("Filter", &TFilterWrapper::Filter, &TFilterWrapper::SetFilter);
// This one property is how SaveToStream and LoadFromStream reach the criteria.
RTL_END_CLASS
