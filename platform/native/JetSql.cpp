#include "platform/native/JetSql.h"

#include "platform/native/JetEngine.h"
#include "platform/native/JetText.h"
#include "platform/native/OleDate.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>
#include <vector>

namespace native::jetsql {
namespace {

enum class Tok { Space, Comment, String, QuotedText, Name, Date, Number, Word, Param, Op };

struct Token {
  Tok kind;
  size_t begin, end;
};

bool isWordStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool isWordChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80; }

// Scans a delimited token (quote doubled inside = literal quote). Returns the end offset; an
// unterminated token runs to the end of the text and SQLite reports it.
size_t scanQuoted(std::string_view s, size_t pos, char close, bool doubling) {
  ++pos;
  while (pos < s.size()) {
    if (s[pos] == close) {
      if (doubling && pos + 1 < s.size() && s[pos + 1] == close) {
        pos += 2;
        continue;
      }
      return pos + 1;
    }
    ++pos;
  }
  return pos;
}

std::vector<Token> tokenize(std::string_view s) {
  std::vector<Token> out;
  size_t pos = 0;
  while (pos < s.size()) {
    size_t start = pos;
    unsigned char c = static_cast<unsigned char>(s[pos]);
    Tok kind = Tok::Op;
    if (std::isspace(c)) {
      while (pos < s.size() && std::isspace(static_cast<unsigned char>(s[pos]))) ++pos;
      kind = Tok::Space;
    } else if (c == '-' && pos + 1 < s.size() && s[pos + 1] == '-') {
      while (pos < s.size() && s[pos] != '\n') ++pos;
      kind = Tok::Comment;
    } else if (c == '/' && pos + 1 < s.size() && s[pos + 1] == '*') {
      size_t close = s.find("*/", pos + 2);
      pos = close == std::string_view::npos ? s.size() : close + 2;
      kind = Tok::Comment;
    } else if (c == '\'') {
      pos = scanQuoted(s, pos, '\'', true);
      kind = Tok::String;
    } else if (c == '"') {
      pos = scanQuoted(s, pos, '"', true);
      kind = Tok::QuotedText;
    } else if (c == '[') {
      pos = scanQuoted(s, pos, ']', false);
      kind = Tok::Name;
    } else if (c == '`') {
      pos = scanQuoted(s, pos, '`', true);
      kind = Tok::Name;
    } else if (c == '#' && s.find('#', pos + 1) != std::string_view::npos) {
      pos = s.find('#', pos + 1) + 1;
      kind = Tok::Date;
    } else if (std::isdigit(c) || (c == '.' && pos + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[pos + 1])))) {
      if (c == '0' && pos + 1 < s.size() && (s[pos + 1] == 'x' || s[pos + 1] == 'X')) {
        pos += 2;
        while (pos < s.size() && std::isxdigit(static_cast<unsigned char>(s[pos]))) ++pos;
      } else {
        while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) ++pos;
        if (pos < s.size() && s[pos] == '.') {
          ++pos;
          while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) ++pos;
        }
        if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E')) {
          size_t e = pos + 1;
          if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
          if (e < s.size() && std::isdigit(static_cast<unsigned char>(s[e]))) {
            pos = e;
            while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) ++pos;
          }
        }
      }
      kind = Tok::Number;
    } else if (isWordStart(c)) {
      while (pos < s.size() && isWordChar(static_cast<unsigned char>(s[pos]))) ++pos;
      kind = Tok::Word;
    } else if (c == '?' || ((c == ':' || c == '@' || c == '$') && pos + 1 < s.size() &&
                            isWordChar(static_cast<unsigned char>(s[pos + 1])))) {
      ++pos;
      while (pos < s.size() && isWordChar(static_cast<unsigned char>(s[pos]))) ++pos;
      kind = Tok::Param;
    } else {
      static const char* const twoChar[] = {"<>", "<=", ">=", "!=", "==", "||", "<<", ">>", "->"};
      pos += 1;
      for (const char* op : twoChar)
        if (s.substr(start, 2) == op) pos = start + 2;
      if (s.substr(start, 3) == "->>") pos = start + 3;
    }
    out.push_back({kind, start, pos});
  }
  return out;
}

std::string upper(std::string_view word) {
  std::string u(word);
  for (char& ch : u) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return u;
}

bool significant(const Token& t) { return t.kind != Tok::Space && t.kind != Tok::Comment; }

// A name token's name in lower case: a bare word as written, a bracketed or back-quoted name
// without its delimiters.
std::string lowerName(std::string_view body, Tok kind) {
  if (kind == Tok::Name && body.size() >= 2) body = body.substr(1, body.size() - 2);
  std::string out(body);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

class Rewriter {
 public:
  Rewriter(std::string_view sql, const std::map<std::string, std::string>& readThrough)
      : s_(sql), toks_(tokenize(sql)), readThrough_(readThrough) {}

  Rewrite run() {
    Rewrite result;
    size_t verb = mainVerb();
    if (verb == npos) {
      result.sql = std::string(s_);
      return result;
    }
    planReadings(verb, result);
    std::vector<size_t> outAt(toks_.size() + 1);
    std::string& out = result.sql;
    out.reserve(s_.size() + 32);
    for (size_t i = 0; i < toks_.size(); ++i) {
      outAt[i] = out.size();
      out += before_[i];
      if (!opens_[i].empty()) out += (asInteger_[i] ? "CAST(" : "") + opens_[i] + "(";
      emit(i, out);
      if (closes_[i]) out += asInteger_[chainStart(i)] ? ") AS INTEGER)" : ")";
    }
    outAt[toks_.size()] = out.size();
    out += before_[toks_.size()];
    std::vector<Clause> clauses = sortClauses();
    for (const Clause& c : clauses)
      for (const Term& t : c.terms)
        if (!t.ownCollation) result.collateAt.push_back(outAt[t.last + 1]);
    if (wordAt(verb) == "SELECT") planOrder(verb, outAt, clauses, result);
    for (size_t i = 0; i < toks_.size(); ++i)
      if (wordAt(i) == "SELECT" && wordAt(nextSig(i)) == "DISTINCT" && !(i == verb && result.distinctGroupAt != Rewrite::none))
        groupInnerDistinct(i, outAt, result);
    return result;
  }

 private:
  static constexpr size_t npos = static_cast<size_t>(-1);

  bool isNameToken(size_t i) const { return i != npos && (toks_[i].kind == Tok::Word || toks_[i].kind == Tok::Name); }

  // The reading function of the column token i refers to as a value (not a function, a
  // qualifier, an alias being defined or a name a data statement writes); null when none.
  const std::string* readingOf(size_t i, const std::vector<bool>& valueZone) const {
    if (!isNameToken(i) || !valueZone[i]) return nullptr;
    if (toks_[i].kind == Tok::Word) {
      const std::string w = wordAt(i);
      if (w == "TRUE" || w == "FALSE") return nullptr;
    }
    auto found = readThrough_.find(lowerName(text(i), toks_[i].kind));
    if (found == readThrough_.end()) return nullptr;
    size_t n = nextSig(i);
    if (isOp(n, "(") || isOp(n, ".")) return nullptr;
    return wordAt(prevSig(i)) != "AS" ? &found->second : nullptr;
  }

  // The first token of the dotted name ending at c (t.c, s.t.c).
  size_t chainStart(size_t c) const {
    while (isOp(prevSig(c), ".") && isNameToken(prevSig(prevSig(c)))) c = prevSig(prevSig(c));
    return c;
  }

  // The last token of the parenthesis group opened at i, or npos.
  size_t closingOf(size_t i) const {
    int depth = 0;
    for (size_t j = i; j != npos; j = nextSig(j)) {
      if (isOp(j, "(")) ++depth;
      else if (isOp(j, ")") && --depth == 0) return j;
    }
    return npos;
  }

  // Marks the column references to read through their reading function, and the select-list
  // items that are such a column alone: they keep the column's name and are told as results.
  void planReadings(size_t verb, Rewrite& result) {
    const size_t n = toks_.size();
    opens_.assign(n, std::string());
    closes_.assign(n, false);
    asInteger_.assign(n, false);
    before_.assign(n + 1, std::string());
    if (readThrough_.empty()) return;
    // A query reads values everywhere; a data statement in its WHERE and in a SELECT it holds.
    std::vector<bool> valueZone(n, true);
    const std::string v = wordAt(verb);
    if (v != "SELECT" && v != "VALUES") {
      bool reading = false;
      for (size_t i = verb; i < n; ++i) {
        const std::string w = wordAt(i);
        if (w == "WHERE" || (w == "SELECT" && v != "UPDATE")) reading = true;
        valueZone[i] = reading;
      }
    }
    bool any = false;
    for (size_t i = 0; i < n; ++i) {
      const std::string* reading = readingOf(i, valueZone);
      if (!reading) continue;
      opens_[chainStart(i)] = *reading;
      // A Yes/No value compares as the whole number it is: a function's result has no type
      // SQLite compares by, and b = '0' would compare a number with a text and never match.
      // A cast takes the type of a column declared so.
      asInteger_[chainStart(i)] = *reading == kYesNoFunction;
      closes_[i] = true;
      any = true;
    }
    if (!any) return;
    for (size_t i = 0; i < n; ++i)
      if (wordAt(i) == "SELECT") nameSelectList(i, result);
  }

  void nameSelectList(size_t select, Rewrite& result) {
    size_t j = nextSig(select);
    if (wordAt(j) == "DISTINCT" || wordAt(j) == "ALL") j = nextSig(j);
    static const char* const ends[] = {"FROM", "WHERE", "GROUP", "HAVING", "ORDER", "LIMIT", "UNION",
                                       "INTERSECT", "EXCEPT", "WINDOW"};
    int depth = 0;
    size_t first = j, last = npos;
    for (; j != npos; j = nextSig(j)) {
      bool end = false;
      if (isOp(j, "(")) {
        ++depth;
      } else if (isOp(j, ")")) {
        if (depth == 0) end = true;
        else --depth;
      } else if (depth == 0) {
        if (isOp(j, ";")) end = true;
        for (const char* e : ends) end = end || wordAt(j) == e;
        if (isOp(j, ",")) {
          nameItem(first, last, result);
          first = nextSig(j);
          last = npos;
          continue;
        }
      }
      if (end) break;
      last = j;
    }
    nameItem(first, last, result);
  }

  // One select-list item from token first to token last.
  void nameItem(size_t first, size_t last, Rewrite& result) {
    if (first == npos || last == npos || last < first) return;
    size_t coreFirst = first, coreLast = last, alias = npos;
    if (isNameToken(last) && last != first) {
      const size_t p = prevSig(last);
      if (wordAt(p) == "AS") {
        alias = last;
        coreLast = prevSig(p);
      } else if (isNameToken(p) || isOp(p, ")")) {
        alias = last;  // an alias without AS
        coreLast = p;
      }
    }
    while (isOp(coreFirst, "(") && closingOf(coreFirst) == coreLast && coreLast != npos) {
      coreFirst = nextSig(coreFirst);
      coreLast = prevSig(coreLast);
    }
    if (coreLast == npos || coreFirst == npos || !closes_[coreLast] || chainStart(coreLast) != coreFirst) return;
    const std::string& reading = opens_[coreFirst];
    const std::string column = lowerName(text(coreLast), toks_[coreLast].kind);
    // The column alone is read as the function gives it: a stored value that is no Yes/No value
    // comes as stored, for the data layer to refuse (a cast would make a text 0).
    asInteger_[coreFirst] = false;
    if (alias != npos) {
      result.readResults.push_back({lowerName(text(alias), toks_[alias].kind), reading, column, {}});
      return;
    }
    result.readResults.push_back({column, reading, column, {}});
    before_[last + 1] += " AS " + std::string(text(coreLast));
  }

  std::string_view text(size_t i) const { return s_.substr(toks_[i].begin, toks_[i].end - toks_[i].begin); }
  std::string wordAt(size_t i) const {
    return i != npos && toks_[i].kind == Tok::Word ? upper(text(i)) : std::string();
  }
  bool isOp(size_t i, std::string_view op) const { return i != npos && toks_[i].kind == Tok::Op && text(i) == op; }

  // The next significant token after i (npos after the last one or when i is npos).
  size_t nextSig(size_t i) const {
    if (i == npos) return npos;
    for (size_t j = i + 1; j < toks_.size(); ++j)
      if (significant(toks_[j])) return j;
    return npos;
  }
  size_t prevSig(size_t i) const {
    if (i == npos) return npos;
    for (size_t j = i; j-- > 0;)
      if (significant(toks_[j])) return j;
    return npos;
  }

  // The token of the statement's main verb when the statement is one we rewrite, else npos.
  size_t mainVerb() const {
    size_t i = 0;
    while (i < toks_.size() && !significant(toks_[i])) ++i;
    if (i == toks_.size()) return npos;
    if (wordAt(i) == "EXPLAIN") {
      i = nextSig(i);
      if (i != npos && wordAt(i) == "QUERY") i = nextSig(nextSig(i));
      if (i == npos) return npos;
    }
    std::string first = wordAt(i);
    if (first == "SELECT" || first == "VALUES" || first == "INSERT" || first == "UPDATE" ||
        first == "DELETE" || first == "REPLACE")
      return i;
    if (first != "WITH") return npos;
    int depth = 0;
    for (size_t j = nextSig(i); j != npos; j = nextSig(j)) {
      if (isOp(j, "(")) ++depth;
      else if (isOp(j, ")")) --depth;
      else if (depth == 0) {
        std::string w = wordAt(j);
        if (w == "SELECT" || w == "VALUES" || w == "INSERT" || w == "UPDATE" || w == "DELETE" || w == "REPLACE")
          return j;
      }
    }
    return npos;
  }

  // Whether a text literal at token i can take a COLLATE clause: not where SQLite accepts a
  // quoted name instead of an expression (AS 'alias', FROM 'table', INTO 'table' ...).
  bool literalTakesCollation(size_t i) const {
    size_t p = prevSig(i);
    if (p != npos) {
      if (isOp(p, ".")) return false;
      static const char* const nameContexts[] = {"AS", "FROM", "INTO", "JOIN", "TABLE", "UPDATE", "INDEX",
                                                 "VIEW", "TRIGGER", "DATABASE", "COLLATE", "INDEXED"};
      std::string w = wordAt(p);
      for (const char* k : nameContexts)
        if (w == k) return false;
    }
    size_t n = nextSig(i);
    return !(isOp(n, ".") || isOp(n, "(") || wordAt(n) == "COLLATE");  // the writer's own collation wins
  }

  // A bare word used as a value or operator (not a qualified name, not a function call).
  bool bareWord(size_t i) const { return !isOp(prevSig(i), ".") && !isOp(nextSig(i), "("); }

  void emit(size_t i, std::string& out) const {
    const Token& t = toks_[i];
    std::string_view body = text(i);
    switch (t.kind) {
      case Tok::String: {
        out += body;
        bool closed = body.size() >= 2 && body.back() == '\'';
        if (closed && literalTakesCollation(i)) out += std::string(" COLLATE ") + kTextCollation;
        return;
      }
      case Tok::QuotedText: {
        out += '\'';
        bool closed = body.size() >= 2 && body.back() == '"';
        std::string_view inner = body.substr(1, body.size() - (closed ? 2 : 1));
        for (size_t k = 0; k < inner.size(); ++k) {
          if (inner[k] == '"' && k + 1 < inner.size() && inner[k + 1] == '"') ++k;
          if (inner[k] == '\'') out += '\'';
          out += inner[k];
        }
        if (closed) out += '\'';
        if (closed && literalTakesCollation(i)) out += std::string(" COLLATE ") + kTextCollation;
        return;
      }
      case Tok::Date: {
        double value;
        std::string_view inner = body.substr(1, body.size() - 2);
        if (!oledate::parseJetLiteral(inner, value))
          throw DatabaseError("invalid date literal " + text::utf8ToCp1252(body) +
                              " (write dates as #m/d/yyyy# or #yyyy-mm-dd#, optionally with a time)");
        char buf[40];
        std::snprintf(buf, sizeof buf, "(%.17g)", value);
        out += buf;
        return;
      }
      case Tok::Word: {
        std::string w = upper(body);
        if ((w == "TRUE" || w == "FALSE") && bareWord(i)) {
          out += w == "TRUE" ? "(-1)" : "(0)";
          return;
        }
        if (w == "MOD" && bareWord(i) && prevSig(i) != npos) {
          out += '%';
          return;
        }
        if ((w == "LEFT" || w == "RIGHT") && isOp(nextSig(i), "(")) {
          out += w == "LEFT" ? "jetleft" : "jetright";
          return;
        }
        out += body;
        return;
      }
      case Tok::Op:
        if (body == "/") {
          out += "*1.0/";
          return;
        }
        out += body;
        return;
      default:
        out += body;
        return;
    }
  }

  // One term of an ORDER BY or GROUP BY list: its first significant token, the last one of the
  // expression itself (before ASC, DESC, NULLS FIRST/LAST), and whether the writer named a
  // collation for it.
  struct Term {
    size_t first, last;
    bool ownCollation = false;
  };
  struct Clause {
    size_t keyword;  // the ORDER or GROUP token
    std::vector<Term> terms;
    size_t lastToken;  // the clause's last significant token
  };

  // Every ORDER BY and GROUP BY list of the statement, at any depth (subqueries, window
  // definitions, ordered aggregates).
  std::vector<Clause> sortClauses() const {
    std::vector<Clause> out;
    for (size_t i = 0; i < toks_.size(); ++i) {
      std::string w = wordAt(i);
      if ((w != "ORDER" && w != "GROUP") || wordAt(nextSig(i)) != "BY") continue;
      Clause c{i, {}, nextSig(i)};
      readTerms(nextSig(nextSig(i)), c);
      if (!c.terms.empty()) out.push_back(std::move(c));
    }
    return out;
  }

  void readTerms(size_t j, Clause& c) const {
    static const char* const ends[] = {"LIMIT", "UNION", "INTERSECT", "EXCEPT", "WINDOW", "RETURNING", "ON",
                                       "DO", "ROWS", "RANGE", "GROUPS", "HAVING", "ORDER", "OFFSET"};
    int depth = 0;
    size_t first = j, last = npos;
    auto closeTerm = [&] {
      if (last != npos) c.terms.push_back(term(first, last));
      last = npos;
    };
    for (; j != npos; j = nextSig(j)) {
      if (isOp(j, "(")) {
        ++depth;
      } else if (isOp(j, ")")) {
        if (depth == 0) break;
        --depth;
      } else if (depth == 0) {
        if (isOp(j, ";")) break;
        if (isOp(j, ",")) {
          closeTerm();
          first = nextSig(j);
          continue;
        }
        std::string w = wordAt(j);
        bool stop = false;
        for (const char* e : ends) stop = stop || w == e;
        if (stop) break;
      }
      last = j;
      c.lastToken = j;
    }
    closeTerm();
  }

  Term term(size_t first, size_t last) const {
    Term t{first, last};
    size_t e = last;
    if ((wordAt(e) == "FIRST" || wordAt(e) == "LAST") && wordAt(prevSig(e)) == "NULLS") e = prevSig(prevSig(e));
    if (e != npos && e >= first && (wordAt(e) == "ASC" || wordAt(e) == "DESC")) e = prevSig(e);
    if (e == npos || e < first) e = first;  // nothing but the modifiers: left as written
    t.last = e;
    int depth = 0;
    for (size_t k = first; k != npos && k <= e; k = nextSig(k)) {
      if (isOp(k, "(")) ++depth;
      else if (isOp(k, ")")) --depth;
      else if (depth == 0 && wordAt(k) == "COLLATE") t.ownCollation = true;
    }
    return t;
  }

  std::string outText(const std::vector<size_t>& outAt, const std::string& out, size_t first, size_t last) const {
    return out.substr(outAt[first], outAt[last + 1] - outAt[first]);
  }

  // The term that picks the row whose values a group shows when the statement's rows have no
  // row numbers (a join, a subquery, a view). Rows equal by '=' may differ in case (and a
  // stored text keeps its own), and SQLite reads a group's columns from any one of its rows,
  // by default the first it meets, which depends on the plan. Where the group's first stored
  // row cannot be named (kFirstStoredRow), a group shows the row of its smallest value in plain
  // binary order: of two case variants, the one with a capital where they first differ
  // ("AÇÃO" before "Ação" before "ação").
  // Both use SQLite's rule that, when a query holds a single min() or max() aggregate, its
  // other columns come from the row the minimum or maximum was found in; so nothing is added to
  // a statement that has a min() or max() of its own. ifnull/quote make a null count as a
  // value, so that a group of nulls still reads its row.
  static std::string representativeOf(const std::vector<std::string>& keys) {
    if (keys.empty()) return std::string();
    if (keys.size() == 1) return "min(ifnull(" + keys[0] + ", '') COLLATE BINARY)";
    std::string joined;
    for (const std::string& k : keys) joined += (joined.empty() ? "quote(" : " || quote(") + k + ")";
    return "min(" + joined + ")";
  }

  // The expressions of a select list between tokens from and to (exclusive); empty when an item
  // is * or table.*.
  std::vector<std::string> selectExpressions(size_t from, size_t to, const std::vector<size_t>& outAt,
                                             const std::string& out) const {
    std::vector<std::string> exprs;
    int depth = 0;
    size_t first = from, last = npos, alias = npos;
    bool star = false;
    auto closeItem = [&] {
      if (last == npos) return;
      size_t e = alias != npos ? prevSig(alias) : last;
      if (isOp(last, "*")) star = true;
      exprs.push_back(outText(outAt, out, first, e));
      last = alias = npos;
    };
    for (size_t j = from; j != npos && j != to; j = nextSig(j)) {
      if (isOp(j, "(")) ++depth;
      else if (isOp(j, ")")) --depth;
      else if (depth == 0 && isOp(j, ",")) {
        closeItem();
        first = nextSig(j);
        continue;
      } else if (depth == 0 && wordAt(j) == "AS" && alias == npos) {
        alias = j;
      }
      last = j;
    }
    closeItem();
    if (star) exprs.clear();
    return exprs;
  }

  // A SELECT DISTINCT inside the statement (a subquery, a member of a compound query) also
  // groups its rows, by its selected expressions. Its rows keep whatever order SQLite gives,
  // and a group shows the first row SQLite meets.
  void groupInnerDistinct(size_t select, const std::vector<size_t>& outAt, Rewrite& result) const {
    size_t distinct = nextSig(select), from = npos, stop = npos, last = distinct;
    int depth = 0;
    for (size_t j = nextSig(distinct); j != npos; j = nextSig(j)) {
      if (isOp(j, "(")) {
        ++depth;
      } else if (isOp(j, ")")) {
        if (depth == 0) {
          stop = j;
          break;
        }
        --depth;
      } else if (depth == 0) {
        if (isOp(j, ";")) {
          stop = j;
          break;
        }
        std::string w = wordAt(j);
        if (w == "GROUP" || w == "HAVING" || w == "OVER") return;
        if (w == "UNION" || w == "INTERSECT" || w == "EXCEPT" || w == "ORDER" || w == "LIMIT" || w == "WINDOW") {
          stop = j;
          break;
        }
        if (w == "FROM" && from == npos) from = j;
      }
      last = j;
    }
    size_t at = stop != npos ? outAt[stop] : outAt[last + 1];
    std::vector<std::string> exprs =
        selectExpressions(nextSig(distinct), from != npos ? from : stop, outAt, result.sql);
    if (exprs.empty()) return;
    std::string by;
    for (const std::string& e : exprs) by += (by.empty() ? "" : ", ") + e + " COLLATE " + kTextCollation;
    result.innerGroups.emplace_back(at, " GROUP BY " + by + " ");
  }

  // Decides what the top-level SELECT needs added: the ORDER BY of the ascending-order rule,
  // the grouping of a SELECT DISTINCT, the representative term.
  void planOrder(size_t verb, const std::vector<size_t>& outAt, const std::vector<Clause>& clauses,
                 Rewrite& result) const {
    size_t afterVerb = nextSig(verb);
    bool distinct = wordAt(afterVerb) == "DISTINCT";
    size_t groupStart = npos, limit = npos, last = verb, from = npos, order = npos;
    bool having = false, window = false;
    int depth = 0;
    for (size_t j = afterVerb; j != npos; j = nextSig(j)) {
      if (isOp(j, ";")) break;
      last = j;
      if (isOp(j, "(")) {
        ++depth;
        continue;
      }
      if (isOp(j, ")")) {
        --depth;
        continue;
      }
      if (depth != 0) continue;
      std::string w = wordAt(j);
      if (w == "UNION" || w == "INTERSECT" || w == "EXCEPT") return;
      if (w == "FROM" && from == npos) from = j;
      if (w == "HAVING") having = true;
      if (w == "OVER" || w == "WINDOW") window = true;
      if (w == "ORDER" && wordAt(nextSig(j)) == "BY" && order == npos) order = j;
      if (w == "GROUP" && wordAt(nextSig(j)) == "BY" && groupStart == npos) {
        j = nextSig(j);
        groupStart = nextSig(j);
        continue;
      }
      if (w == "LIMIT" && limit == npos) limit = j;
    }

    bool ownMinMax = false;
    for (size_t j = 0; j < toks_.size() && !ownMinMax; ++j)
      ownMinMax = (wordAt(j) == "MIN" || wordAt(j) == "MAX") && isOp(nextSig(j), "(");

    const Clause* group = nullptr;
    const Clause* written = nullptr;
    for (const Clause& c : clauses) {
      if (groupStart != npos && c.keyword == prevSig(prevSig(groupStart))) group = &c;
      if (order != npos && c.keyword == order) written = &c;
    }
    if (group)
      for (const Term& t : group->terms) {
        result.groupKeys.push_back(outText(outAt, result.sql, t.first, t.last));
        result.groupKeysCollated.push_back(!t.ownCollation);
      }
    size_t end = order != npos ? order : limit != npos ? limit : last + 1;
    if (distinct && groupStart == npos && !having && !window) {
      result.distinctGroupAt = outAt[end];
      size_t listEnd = from != npos ? from : end;
      result.representative = representativeOf(selectExpressions(nextSig(afterVerb), listEnd, outAt, result.sql));
    } else if (group && !distinct) {
      result.representative = representativeOf(result.groupKeys);
    }
    if (ownMinMax) result.representative.clear();
    if (written) result.representativeAt = outAt[written->lastToken + 1];

    if (order != npos) return;
    if (!distinct && groupStart == npos) return;
    result.orderAt = limit != npos ? outAt[limit] : outAt[last + 1];
    result.order = distinct ? Rewrite::Order::ByAllColumns : Rewrite::Order::ByGroupKeys;
  }

  std::string_view s_;
  std::vector<Token> toks_;
  const std::map<std::string, std::string>& readThrough_;
  // Per token: the reading function that opens before it (empty: none), whether one closes
  // after it; and text to put before it.
  std::vector<std::string> opens_;
  std::vector<bool> closes_;
  // Per token that opens a reading: the reading is cast to a whole number (Yes/No values in
  // expressions).
  std::vector<bool> asInteger_;
  std::vector<std::string> before_;
};

}  // namespace

Rewrite rewrite(std::string_view sql, const std::map<std::string, std::string>& readThrough) {
  return Rewriter(sql, readThrough).run();
}

std::set<std::string> namesIn(std::string_view sql) {
  std::set<std::string> out;
  for (const Token& t : tokenize(sql))
    if (t.kind == Tok::Word || t.kind == Tok::Name) out.insert(lowerName(sql.substr(t.begin, t.end - t.begin), t.kind));
  return out;
}

namespace {

// The choice of a group's row over one table: its first stored row, whose spelling of a text
// is the one the table shows first (the grid, a plain select).
const char* const kFirstStoredRow = "min(rowid)";

enum class Representative { FirstStoredRow, Written, None };

// One text of the statement: the additions kept are those the flags name. At one offset,
// collations go first, then the DISTINCT groupings, then the ORDER BY.
std::string form(const Rewrite& rw, int columns, bool collate, bool distinctGroups, Representative representative) {
  const std::string collation = std::string(" COLLATE ") + kTextCollation;
  std::vector<std::pair<size_t, std::string>> inserts;
  if (collate)
    for (size_t at : rw.collateAt) inserts.emplace_back(at, collation);
  if (distinctGroups) inserts.insert(inserts.end(), rw.innerGroups.begin(), rw.innerGroups.end());
  bool grouped = !rw.groupKeys.empty();
  if (distinctGroups && rw.distinctGroupAt != Rewrite::none && columns > 0) {
    std::string by;
    for (int c = 1; c <= columns; ++c) by += (c > 1 ? ", " : "") + std::to_string(c) + collation;
    inserts.emplace_back(rw.distinctGroupAt, " GROUP BY " + by + " ");
    grouped = true;
  }
  std::string chosen;
  if (grouped && !rw.representative.empty() && representative != Representative::None)
    chosen = representative == Representative::FirstStoredRow ? kFirstStoredRow : rw.representative;
  std::string clause;
  switch (rw.order) {
    case Rewrite::Order::Keep:
      break;
    case Rewrite::Order::ByGroupKeys:
      for (size_t k = 0; k < rw.groupKeys.size(); ++k)
        clause += (k ? ", " : "") + rw.groupKeys[k] + (collate && rw.groupKeysCollated[k] ? collation : "");
      break;
    case Rewrite::Order::ByAllColumns:
      for (int c = 1; c <= columns; ++c) clause += (c > 1 ? ", " : "") + std::to_string(c) + (collate ? collation : "");
      break;
  }
  if (!clause.empty()) {
    if (!chosen.empty()) clause += ", " + chosen;
    inserts.emplace_back(rw.orderAt, " ORDER BY " + clause + " ");
  } else if (!chosen.empty() && rw.representativeAt != Rewrite::none) {
    inserts.emplace_back(rw.representativeAt, ", " + chosen);
  }
  std::stable_sort(inserts.begin(), inserts.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string out;
  out.reserve(rw.sql.size() + 64);
  size_t at = 0;
  for (const auto& [offset, piece] : inserts) {
    out.append(rw.sql, at, offset - at);
    out += piece;
    at = offset;
  }
  out.append(rw.sql, at, std::string::npos);
  return out;
}

}  // namespace

std::vector<std::string> forms(const Rewrite& rw, int columnCount) {
  std::vector<std::string> out;
  auto add = [&](std::string text) {
    if (std::find(out.begin(), out.end(), text) == out.end()) out.push_back(std::move(text));
  };
  add(form(rw, columnCount, true, true, Representative::FirstStoredRow));
  add(form(rw, columnCount, true, true, Representative::Written));
  add(form(rw, columnCount, true, true, Representative::None));
  add(form(rw, columnCount, true, false, Representative::None));
  add(form(rw, columnCount, false, false, Representative::None));
  return out;
}

}  // namespace native::jetsql
