// The filter-expression language of TDataSet::Filter.
#include "platform/data/DBFilter.h"

#include <cctype>
#include <cstdlib>

namespace dbfilter {

namespace {

// --- Tokens.

enum class Tok { End, Name, String, Number, Op };

// A default-constructed token has kind End, which is what tokenize appends as the terminator.
struct Token {
  Tok kind = Tok::End;
  // A numeric literal also keeps its source text here; parsePrimary converts it later.
  std::string text;      // the name (brackets removed), the string (quotes undone), the operator
  bool bracketed = false;  // [name]: never a keyword
};

// Bytes from 0x80 up count as letters, so a non-ASCII name needs no brackets. The parameter is
// unsigned because std::isalpha is undefined for negative values other than EOF.
bool isNameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
// The dot is part of a name so that Table.Field arrives as one token, which resolve() takes apart
// if it has to.
bool isNameChar(unsigned char c) { return isNameStart(c) || std::isdigit(c) || c == '.' || c == '$'; }

// Splits the text in one pass from left to right. Each branch below must move i past what it read,
// or the loop would not end. ds serves only to name the data set in the errors.
std::vector<Token> tokenize(const std::string& s, TDataSet* ds) {
  std::vector<Token> out;
  size_t i = 0, n = s.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // Blanks and control characters separate tokens. The comparison needs the unsigned c: as a
    // signed char, a byte from 0x80 up would be negative and vanish here.
    if (c <= ' ') {
      ++i;
      continue;
    }
    Token t;
    if (c == '\'' || c == '"') {
      // Quoted text; the quote doubled stands for itself.
      char q = static_cast<char>(c);
      ++i;
      // Needed because i == n after the loop holds both for text that was closed by the last
      // character and for text that was not closed.
      bool closed = false;
      while (i < n) {
        if (s[i] == q) {
          // For 'it''s' the second quote is followed by another, so one quote is added and i moves
          // by two, giving it's. The last quote has no twin and ends the text.
          if (i + 1 < n && s[i + 1] == q) {
            t.text += q;
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        t.text += s[i++];
      }
      if (!closed) DatabaseError(SExprStringError, ds);
      t.kind = Tok::String;
    } else if (c == '[') {
      // The first ] ends the name; there is no way to write a ] inside the brackets.
      size_t close = s.find(']', i + 1);
      if (close == std::string::npos) DatabaseError(SExprNameError, ds);
      t.kind = Tok::Name;
      t.text = s.substr(i + 1, close - i - 1);
      t.bracketed = true;
      i = close + 1;
    } else if (std::isdigit(c) || (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      size_t start = i;
      while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
      if (i < n && s[i] == '.') {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
      }
      // An exponent counts only if digits follow it. 1e+5 is read whole, while for 2e or 2e+ the
      // position returns to the e, so the number is 2 and the e starts the next token.
      if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        size_t save = i++;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        if (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) {
          while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
        } else {
          i = save;
        }
      }
      t.kind = Tok::Number;
      t.text = s.substr(start, i - start);
    } else if (isNameStart(c)) {
      size_t start = i;
      while (i < n && isNameChar(static_cast<unsigned char>(s[i]))) ++i;
      t.kind = Tok::Name;
      t.text = s.substr(start, i - start);
    } else {
      static const char* const twoChar[] = {"<>", "<=", ">=", "!="};
      t.kind = Tok::Op;
      // At most one entry can match. At the last character compare() sees just that one character,
      // so a final < is not mistaken for a longer operator.
      for (const char* op : twoChar)
        if (s.compare(i, 2, op) == 0) t.text = op;
      // Both spellings of inequality become <>, the one form that the parser and relation() know.
      if (t.text == "!=") t.text = "<>";
      if (t.text.empty()) {
        if (std::string("=<>()+-*/,").find(static_cast<char>(c)) == std::string::npos)
          DatabaseErrorFmt(SExprInvalidChar, {std::string(1, static_cast<char>(c))}, ds);
        t.text = std::string(1, static_cast<char>(c));
        ++i;
      } else {
        i += 2;
      }
    }
    out.push_back(std::move(t));
  }
  // The End token is the parser's stop mark: peek() relies on the list not being empty, and next()
  // does not step past it.
  out.push_back(Token{});
  return out;
}

// SQL's three-valued logic. Unknown has to be kept apart from False until the end, because NOT
// turns False into True but leaves Unknown as it is.
enum class Tri { False, True, Unknown };

Tri fromBool(bool b) { return b ? Tri::True : Tri::False; }

bool isTextField(const TField* f) {
  return dynamic_cast<const TStringField*>(f) || dynamic_cast<const TMemoField*>(f);
}

bool isDateField(const TField* f) {
  return dynamic_cast<const TDateTimeField*>(f) || dynamic_cast<const TSQLTimeStampField*>(f);
}

// Tests the common base class, so every field class derived from TNumericField counts.
bool isNumberField(const TField* f) { return dynamic_cast<const TNumericField*>(f) != nullptr; }

}  // namespace

// --- Nodes.

struct Expression::Node {
  // Const, FieldRef, Arith and Negate yield values; the other kinds yield conditions. truthOf and
  // valueOf divide the work along this line, so a new kind must be given a case in one of them.
  enum Kind { Const, FieldRef, Compare, Like, Between, In, IsNull, And, Or, Not, Arith, Negate };
  Kind kind;
  Variant value;            // Const
  // Not owned. The field is looked up once at compile time and read at each evaluation, so it must
  // outlive the expression.
  TField* field = nullptr;  // FieldRef
  std::string op;           // Compare: = <> < <= > >=; Arith: + - * /
  bool negated = false;     // NOT LIKE, NOT BETWEEN, NOT IN, IS NOT NULL
  bool partial = false;     // Compare = / <> of a text field with 'text*'
  // The layout depends on the kind: Compare, Like, And, Or and Arith hold left and right; Between
  // holds value, low, high; In holds the value and then the items; IsNull, Not and Negate hold one
  // node. The evaluator indexes these without checking.
  std::vector<std::unique_ptr<Node>> kids;

  explicit Node(Kind k) : kind(k) {}
};

using NodePtr = std::unique_ptr<Expression::Node>;

namespace {

NodePtr makeNode(Expression::Node::Kind k) { return std::make_unique<Expression::Node>(k); }

// Recursive descent with one method per precedence level, loosest first: OR, AND, NOT, predicate,
// + and -, * and /, sign, primary. Each method leaves pos_ on the first token it did not use, and
// errors leave by exception.
class Parser {
public:
  // toks_ is declared before ds_ and so is initialised first; tokenize therefore gets the
  // parameter ds, not the member.
  Parser(const std::string& text, TDataSet* ds) : toks_(tokenize(text, ds)), ds_(ds) {}

  NodePtr parse() {
    NodePtr root = parseOr();
    // Anything left over is an error. Comparisons do not chain, so A = B = C stops here at the
    // second =.
    if (peek().kind != Tok::End) DatabaseError(SExprTermination, ds_);
    return root;
  }

private:
  const Token& peek() const { return toks_[pos_]; }
  void next() {
    if (pos_ + 1 < toks_.size()) ++pos_;
  }
  // A bracketed name is excluded, so a field called Like can be written [Like].
  bool isKeyword(const char* word) const {
    const Token& t = peek();
    return t.kind == Tok::Name && !t.bracketed && SameText(t.text, word);
  }
  // The kind is compared too: the string '=' has the same text as the operator but must not act as
  // one.
  bool isOp(const char* op) const { return peek().kind == Tok::Op && peek().text == op; }
  std::string describe() const {
    const Token& t = peek();
    if (t.kind == Tok::End) return SExprNothing;
    return "'" + t.text + "'";
  }
  // Reports the token at pos_, so call it before next() moves past the offending one.
  [[noreturn]] void expected() const { DatabaseErrorFmt(SExprExpected, {describe()}, ds_); }

  NodePtr binary(Expression::Node::Kind k, NodePtr l, NodePtr r) {
    NodePtr n = makeNode(k);
    n->kids.push_back(std::move(l));
    n->kids.push_back(std::move(r));
    return n;
  }

  NodePtr parseOr() {
    NodePtr l = parseAnd();
    while (isKeyword("OR")) {
      next();
      // The tree so far becomes the left child, which makes the operator left-associative: A OR B
      // OR C is (A OR B) OR C.
      l = binary(Expression::Node::Or, std::move(l), parseAnd());
    }
    return l;
  }

  NodePtr parseAnd() {
    NodePtr l = parseNot();
    while (isKeyword("AND")) {
      next();
      l = binary(Expression::Node::And, std::move(l), parseNot());
    }
    return l;
  }

  // NOT binds looser than a comparison and tighter than AND: NOT A = 1 AND B = 2 reads as (NOT (A
  // = 1)) AND (B = 2). The recursion admits NOT NOT.
  NodePtr parseNot() {
    if (isKeyword("NOT")) {
      next();
      NodePtr n = makeNode(Expression::Node::Not);
      n->kids.push_back(parseNot());
      return n;
    }
    return parsePredicate();
  }

  // Reads one operand and then looks for a test after it: a comparison, IS, LIKE, BETWEEN or IN.
  // With none of these the operand stands as the condition itself, as in a lone boolean field.
  NodePtr parsePredicate() {
    NodePtr l = parseAdditive();
    static const char* const compareOps[] = {"=", "<>", "<", "<=", ">", ">="};
    for (const char* op : compareOps) {
      // Operators are whole tokens, so < does not match the start of <= and the order of the list
      // does not matter.
      if (!isOp(op)) continue;
      next();
      // Must come before parseAdditive(), since parsePrimary raises an error for a bare NULL.
      if (isKeyword("NULL")) {
        // "X = NULL" and "X <> NULL" test for null; no other comparison with NULL means anything.
        if (std::string(op) != "=" && std::string(op) != "<>") DatabaseError(SExprBadNullTest, ds_);
        next();
        NodePtr n = makeNode(Expression::Node::IsNull);
        n->negated = std::string(op) == "<>";
        n->kids.push_back(std::move(l));
        return n;
      }
      NodePtr n = binary(Expression::Node::Compare, std::move(l), parseAdditive());
      n->op = op;
      // coerce() needs op to be set already, because it decides there whether a trailing * means a
      // partial comparison.
      coerce(*n);
      return n;
    }
    if (isKeyword("IS")) {
      next();
      NodePtr n = makeNode(Expression::Node::IsNull);
      if (isKeyword("NOT")) {
        n->negated = true;
        next();
      }
      if (!isKeyword("NULL")) expected();
      next();
      n->kids.push_back(std::move(l));
      return n;
    }
    // A NOT in this place belongs to the LIKE, BETWEEN or IN after it; a leading NOT has been
    // taken by parseNot.
    bool negated = false;
    if (isKeyword("NOT")) {
      negated = true;
      next();
    }
    if (isKeyword("LIKE")) {
      next();
      NodePtr n = binary(Expression::Node::Like, std::move(l), parseAdditive());
      n->negated = negated;
      return n;
    }
    if (isKeyword("BETWEEN")) {
      next();
      NodePtr n = makeNode(Expression::Node::Between);
      n->negated = negated;
      n->kids.push_back(std::move(l));
      n->kids.push_back(parseAdditive());
      // This AND separates the bounds. They are read by parseAdditive, which stops at AND, so in A
      // BETWEEN 1 AND 5 AND B = 2 the first AND is used up here and the second is left for
      // parseAnd.
      if (!isKeyword("AND")) expected();
      next();
      n->kids.push_back(parseAdditive());
      coerce(*n);
      return n;
    }
    if (isKeyword("IN")) {
      next();
      if (!isOp("(")) expected();
      next();
      NodePtr n = makeNode(Expression::Node::In);
      n->negated = negated;
      n->kids.push_back(std::move(l));
      // At least one item is required: for IN () parsePrimary meets the closing parenthesis and
      // raises the error.
      n->kids.push_back(parseAdditive());
      while (isOp(",")) {
        next();
        n->kids.push_back(parseAdditive());
      }
      if (!isOp(")")) DatabaseErrorFmt(SExprNoRParen, {describe()}, ds_);
      next();
      coerce(*n);
      return n;
    }
    // A NOT was read but no LIKE, BETWEEN or IN followed, as in A NOT 5.
    if (negated) expected();
    return l;
  }

  NodePtr parseAdditive() {
    NodePtr l = parseTerm();
    while (isOp("+") || isOp("-")) {
      std::string op = peek().text;
      next();
      l = binary(Expression::Node::Arith, std::move(l), parseTerm());
      // l is the new Arith node by now, so op goes on it and not on the old left side. 10 - 4 - 3
      // becomes (10 - 4) - 3, which is 3.
      l->op = op;
    }
    return l;
  }

  NodePtr parseTerm() {
    NodePtr l = parseUnary();
    while (isOp("*") || isOp("/")) {
      std::string op = peek().text;
      next();
      l = binary(Expression::Node::Arith, std::move(l), parseUnary());
      l->op = op;
    }
    return l;
  }

  // A sign binds tighter than * and /, and signs may be repeated. A plus adds no node.
  NodePtr parseUnary() {
    if (isOp("-")) {
      next();
      NodePtr n = makeNode(Expression::Node::Negate);
      n->kids.push_back(parseUnary());
      return n;
    }
    if (isOp("+")) {
      next();
      return parseUnary();
    }
    return parsePrimary();
  }

  NodePtr parsePrimary() {
    // The reference points into toks_, which does not change after construction. It stays valid
    // across next() but goes on naming the old token.
    const Token& t = peek();
    switch (t.kind) {
      case Tok::Number: {
        NodePtr n = makeNode(Expression::Node::Const);
        Int64 i = 0;
        // A whole number stays an integer while it fits 64 bits: 42 becomes an Int64, while
        // 9223372036854775808 is one too large and becomes a double, as does 1.5 or 1e3.
        if (t.text.find_first_of(".eE") == std::string::npos && TryStrToInt64(t.text, i))
          n->value = Variant(static_cast<long long>(i));
        else
          n->value = Variant(std::strtod(t.text.c_str(), nullptr));
        next();
        return n;
      }
      case Tok::String: {
        NodePtr n = makeNode(Expression::Node::Const);
        n->value = Variant(t.text);
        next();
        return n;
      }
      case Tok::Name: {
        if (!t.bracketed && (SameText(t.text, "TRUE") || SameText(t.text, "FALSE"))) {
          NodePtr n = makeNode(Expression::Node::Const);
          n->value = Variant(SameText(t.text, "TRUE"));
          next();
          return n;
        }
        // NULL is accepted only after =, <> or IS, where parsePredicate handles it. Anywhere else,
        // IN (NULL) included, it is an error.
        if (!t.bracketed && SameText(t.text, "NULL")) DatabaseError(SExprBadNullTest, ds_);
        // A keyword where an operand belongs is a syntax error and not an unknown field; in
        // brackets it is looked up as a name.
        static const char* const reserved[] = {"AND", "OR", "NOT", "LIKE", "BETWEEN", "IN", "IS"};
        if (!t.bracketed)
          for (const char* word : reserved)
            if (SameText(t.text, word)) expected();
        NodePtr n = makeNode(Expression::Node::FieldRef);
        n->field = resolve(t.text);
        next();
        return n;
      }
      case Tok::Op:
        if (t.text == "(") {
          next();
          NodePtr inner = parseOr();
          if (!isOp(")")) DatabaseErrorFmt(SExprNoRParen, {describe()}, ds_);
          next();
          return inner;
        }
        expected();
      case Tok::End:
      default:
        expected();
    }
  }

  // A name is a field's name; "Table.Field" (as a field's Origin may read) also finds Field.
  TField* resolve(const std::string& name) {
    // The tries run from exact to loose: the full name as a field name, then a matching Origin,
    // then the part after the last dot. A field whose own name holds a dot thus wins over a
    // shorter one.
    if (TField* f = ds_->FindField(name)) return f;
    for (TField* f : ds_->Fields()->List())
      if (!f->Origin().empty() && AnsiSameText(f->Origin(), name)) return f;
    size_t dot = name.rfind('.');
    if (dot != std::string::npos)
      if (TField* f = ds_->FindField(name.substr(dot + 1))) return f;
    return ds_->FieldByName(name);  // raises "Field 'X' not found"
  }

  // Constants beside a field take the field's kind once, here: text beside a number or date
  // field becomes a number or a date (a text that is neither is a type mismatch), and text
  // ending in '*' beside a text field marks a partial comparison.
  void coerce(Expression::Node& n) {
    TField* field = nullptr;
    // Only direct children count, so in Price * 2 > '5' the text stays text. With several fields
    // among the children the last one decides the kind.
    for (auto& kid : n.kids)
      if (kid->kind == Expression::Node::FieldRef) field = kid->field;
    if (!field) return;
    for (auto& kid : n.kids) {
      if (kid->kind != Expression::Node::Const || !VarIsStr(kid->value)) continue;
      // Converting once here saves the work for every record and reports a bad constant when the
      // filter is compiled, not while records are being read.
      try {
        if (isDateField(field)) kid->value = VarFromDateTime(StrToDateTime(kid->value.AsString()));
        else if (isNumberField(field)) kid->value = Variant(static_cast<double>(StrToFloat(kid->value.AsString())));
        else if (dynamic_cast<TBooleanField*>(field)) kid->value = Variant(kid->value.AsBoolean());
      } catch (const Exception&) {
        DatabaseError(SExprTypeMis, ds_);
      }
    }
    // Only = and <> take partial matching; with <, BETWEEN or IN a trailing * is an ordinary
    // character.
    if (n.kind == Expression::Node::Compare && (n.op == "=" || n.op == "<>") && isTextField(field)) {
      for (auto& kid : n.kids)
        if (kid->kind == Expression::Node::Const && VarIsStr(kid->value)) {
          const std::string& s = kid->value.RawString();
          if (!s.empty() && s.back() == '*') n.partial = true;
        }
    }
  }

  std::vector<Token> toks_;
  size_t pos_ = 0;
  TDataSet* ds_;
};

// --- Evaluation.

bool isNullOrEmpty(const Variant& v) { return v.IsNull() || v.IsEmpty(); }

// The two evaluators call each other: truthOf asks valueOf for operands, and valueOf asks truthOf
// when a condition stands where a value is needed. Their default branches cover opposite kinds, so
// they do not call each other endlessly on one node.
Variant valueOf(const Expression::Node& n, TFilterOptions options);
Tri truthOf(const Expression::Node& n, TFilterOptions options);

// Returns exactly -1, 0 or 1. Callers rule out nulls first. Two texts are compared by the Ansi
// functions, and any other pair by Variant's own operators, where caseInsensitive has no effect.
int compareValues(const Variant& a, const Variant& b, bool caseInsensitive) {
  if (VarIsStr(a) && VarIsStr(b)) {
    int c = caseInsensitive ? AnsiCompareText(a.RawString(), b.RawString()) : AnsiCompareStr(a.RawString(), b.RawString());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  if (a == b) return 0;
  return a < b ? -1 : 1;
}

// The last line stands for >=, the only operator left that parsePredicate stores in a Compare
// node.
bool relation(int c, const std::string& op) {
  if (op == "=") return c == 0;
  if (op == "<>") return c != 0;
  if (op == "<") return c < 0;
  if (op == "<=") return c <= 0;
  if (op == ">") return c > 0;
  return c >= 0;
}

// A null on either side gives Unknown for each operator, <> included, so Name <> 'X' does not
// accept a record whose Name is null.
Tri compareNode(const Expression::Node& n, TFilterOptions options) {
  Variant a = valueOf(*n.kids[0], options), b = valueOf(*n.kids[1], options);
  if (isNullOrEmpty(a) || isNullOrEmpty(b)) return Tri::Unknown;
  bool ci = options.Contains(foCaseInsensitive);
  if (n.partial && !options.Contains(foNoPartialCompare) && VarIsStr(a) && VarIsStr(b)) {
    // The side written as 'text*' is the prefix; the other must start with it.
    bool leftIsPattern = n.kids[0]->kind == Expression::Node::Const;
    std::string prefix = (leftIsPattern ? a : b).AsString();
    // Drops the *. There is one to drop because coerce() sets partial only for a constant that
    // ends in it.
    prefix.pop_back();
    std::string value = (leftIsPattern ? b : a).AsString();
    // For Name = 'Ab*' the prefix is Ab: Abel is cut to Ab and matches, while A is shorter, stays
    // A and does not. A lone '*' leaves an empty prefix, which matches every non-null text.
    if (value.size() > prefix.size()) value.resize(prefix.size());
    bool same = ci ? AnsiSameText(value, prefix) : value == prefix;
    return fromBool(n.op == "=" ? same : !same);
  }
  return fromBool(relation(compareValues(a, b, ci), n.op));
}

Tri truthOf(const Expression::Node& n, TFilterOptions options) {
  using K = Expression::Node;
  // The handlers work per node, since nested conditions go through truthOf again. A conversion
  // error in one side of an OR makes that side Unknown, and the other side can still accept the
  // record.
  try {
    switch (n.kind) {
      case K::Compare: return compareNode(n, options);
      case K::Like: {
        Variant a = valueOf(*n.kids[0], options), p = valueOf(*n.kids[1], options);
        if (isNullOrEmpty(a) || isNullOrEmpty(p)) return Tri::Unknown;
        bool m = LikeMatches(a.AsString(), p.AsString(), options.Contains(foCaseInsensitive));
        return fromBool(m != n.negated);
      }
      case K::Between: {
        Variant a = valueOf(*n.kids[0], options), lo = valueOf(*n.kids[1], options), hi = valueOf(*n.kids[2], options);
        if (isNullOrEmpty(a) || isNullOrEmpty(lo) || isNullOrEmpty(hi)) return Tri::Unknown;
        bool ci = options.Contains(foCaseInsensitive);
        // Both bounds are included, so BETWEEN 1 AND 5 holds for 1 and for 5. If low is above
        // high, no value is inside.
        bool in = compareValues(lo, a, ci) <= 0 && compareValues(a, hi, ci) <= 0;
        return fromBool(in != n.negated);
      }
      case K::In: {
        Variant a = valueOf(*n.kids[0], options);
        if (isNullOrEmpty(a)) return Tri::Unknown;
        // A null item leaves open whether the value is in the list. With A = 3 and B null, A IN
        // (3, B) is True, but A IN (4, B) and A NOT IN (4, B) are both Unknown.
        bool sawNull = false;
        for (size_t i = 1; i < n.kids.size(); ++i) {
          Variant item = valueOf(*n.kids[i], options);
          if (isNullOrEmpty(item)) {
            sawNull = true;
            continue;
          }
          if (compareValues(a, item, options.Contains(foCaseInsensitive)) == 0) return fromBool(!n.negated);
        }
        return sawNull ? Tri::Unknown : fromBool(n.negated);
      }
      case K::IsNull: return fromBool(isNullOrEmpty(valueOf(*n.kids[0], options)) != n.negated);
      case K::And: {
        Tri l = truthOf(*n.kids[0], options);
        // False decides an AND whatever the right side is, so the right side is not evaluated. An
        // Unknown left side does not decide it, since False on the right still gives False.
        if (l == Tri::False) return Tri::False;
        Tri r = truthOf(*n.kids[1], options);
        if (r == Tri::False) return Tri::False;
        return l == Tri::True && r == Tri::True ? Tri::True : Tri::Unknown;
      }
      case K::Or: {
        Tri l = truthOf(*n.kids[0], options);
        // True decides an OR in the same way; after Unknown the right side must still be read.
        if (l == Tri::True) return Tri::True;
        Tri r = truthOf(*n.kids[1], options);
        if (r == Tri::True) return Tri::True;
        return l == Tri::False && r == Tri::False ? Tri::False : Tri::Unknown;
      }
      case K::Not: {
        Tri t = truthOf(*n.kids[0], options);
        return t == Tri::Unknown ? Tri::Unknown : fromBool(t == Tri::False);
      }
      // A value used as a condition: Const, FieldRef, Arith or Negate. Null is Unknown, and the
      // rest goes by AsBoolean.
      default: {
        Variant v = valueOf(n, options);
        if (isNullOrEmpty(v)) return Tri::Unknown;
        return fromBool(v.AsBoolean());
      }
    }
  } catch (const EVariantError&) {
    // A value that cannot take the other side's kind matches nothing.
    return Tri::Unknown;
  } catch (const EConvertError&) {
    return Tri::Unknown;
  } catch (const EMathError&) {
    return Tri::Unknown;
  }
}

// Computes an operand for the current record. It catches nothing itself: conversion and arithmetic
// errors travel up to the nearest truthOf.
Variant valueOf(const Expression::Node& n, TFilterOptions options) {
  using K = Expression::Node;
  switch (n.kind) {
    case K::Const: return n.value;
    case K::FieldRef: return n.field->Value();
    case K::Negate: return -valueOf(*n.kids[0], options);
    case K::Arith: {
      Variant a = valueOf(*n.kids[0], options), b = valueOf(*n.kids[1], options);
      if (n.op == "+") return a + b;
      if (n.op == "-") return a - b;
      if (n.op == "*") return a * b;
      return a / b;
    }
    default: {
      Tri t = truthOf(n, options);
      // Unknown becomes Null, so a nested condition such as (A = 1) = (B = 2) is Unknown again
      // once one part of it is.
      return t == Tri::Unknown ? Null() : Variant(t == Tri::True);
    }
  }
}

}  // namespace

// Defined here and not in the header because destroying root_ needs the complete Node type.
Expression::~Expression() = default;

std::shared_ptr<Expression> Expression::Compile(const std::string& text, TDataSet* dataSet) {
  auto e = std::make_shared<Expression>();
  // The parser is needed only during this call; the tree keeps no reference to it or to the text.
  // Empty text is an error, as parsePrimary finds no operand.
  Parser parser(text, dataSet);
  e->root_ = parser.parse();
  return e;
}

bool Expression::Accepts(TFilterOptions options) const {
  // With no tree every record passes. Otherwise only True does, so False and Unknown are told
  // apart no longer.
  return !root_ || truthOf(*root_, options) == Tri::True;
}

bool LikeMatches(const std::string& text, const std::string& pattern, bool caseInsensitive) {
  // Upper-casing both sides once lets the loop compare plain bytes.
  std::string t = caseInsensitive ? AnsiUpperCase(text) : text;
  std::string p = caseInsensitive ? AnsiUpperCase(pattern) : pattern;
  // Greedy matching with backtracking to the last any-text wildcard.
  size_t ti = 0, pi = 0, starP = std::string::npos, starT = 0;
  while (ti < t.size()) {
    if (pi < p.size() && (p[pi] == '%' || p[pi] == '*')) {
      // Notes where the wildcard stands and first lets it cover nothing. A later wildcard replaces
      // the noted one, so only the last is retried.
      starP = pi++;
      starT = ti;
    } else if (pi < p.size() && (p[pi] == '_' || p[pi] == t[ti])) {
      ++pi;
      ++ti;
    } else if (starP != std::string::npos) {
      // The last wildcard takes one more character and matching resumes after it. With abcb and
      // %b, the first b matches but leaves cb over, so the wildcard grows until it covers abc and
      // the final b matches.
      pi = starP + 1;
      ti = ++starT;
    } else {
      return false;
    }
  }
  while (pi < p.size() && (p[pi] == '%' || p[pi] == '*')) ++pi;
  // Pattern text left over means no match: ab does not match abc, though it does match ab%.
  return pi == p.size();
}

}  // namespace dbfilter
