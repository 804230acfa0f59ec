#pragma once
// Gives Jet's meaning to SQL text before SQLite sees it.
//
// A small tokenizer walks the text (string literals, [bracketed] and "quoted" names, comments
// and #date# literals are single tokens, so nothing inside them is touched) and rewrites:
//   a / b           -> a *1.0/ b       ('/' always divides in floating point; '*' and '/' share
//                                       one precedence level, so the grouping is unchanged)
//   'text'          -> 'text' COLLATE JETTEXT   (text compares as Jet does, literals included)
//   "text"          -> 'text'          (Jet's double quotes delimit text, not names)
//   #m/d/yyyy#      -> (OLE date)      (dates are stored as OLE automation dates)
//   True / False    -> (-1) / (0)      (Jet's Yes/No values)
//   x Mod y         -> x % y
//   Left( / Right(  -> jetleft( / jetright(   (LEFT and RIGHT are join keywords for SQLite)
//   b               -> jetyesno(b)     (b a Yes/No column: a stored 1, 'true', 'yes' ... reads
//                                       as -1, as the grid shows it; a select-list item that is
//                                       the column alone keeps its name: jetyesno(b) AS b)
//   d               -> jetdate(d)      (d a Date/Time column: a date stored as ISO text reads
//                                       as the date the grid shows, as dates stored as numbers)
// and notes where an ORDER BY must go so that a top-level SELECT DISTINCT or GROUP BY without
// ORDER BY returns its rows in ascending order of the selected or grouped values, as Jet's
// sort-based evaluation does.
//
// Text groups and sorts by the comparison '=' uses (JETTEXT), whatever the columns declare:
//   ORDER BY / GROUP BY terms      -> term COLLATE JETTEXT   (unless the writer named a collation)
//   top-level SELECT DISTINCT      -> also GROUP BY 1 COLLATE JETTEXT, 2 ... (its columns)
//   inner SELECT DISTINCT          -> also GROUP BY <its expressions> COLLATE JETTEXT
// and, where a top-level query groups, a last ORDER BY term min(...) picks the row a group's
// columns are read from (see JetSql.cpp).
//
// Only queries and data statements (SELECT, WITH, VALUES, INSERT, UPDATE, DELETE, REPLACE) are
// rewritten; other statements (CREATE, PRAGMA, BEGIN ...) pass through untouched.
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace native::jetsql {

struct Rewrite {
  enum class Order {
    Keep,          // nothing to add
    ByGroupKeys,   // add ORDER BY <groupKeys>
    ByAllColumns,  // add ORDER BY 1, 2, ..., n (n known once the statement is prepared)
  };
  static constexpr size_t none = static_cast<size_t>(-1);

  std::string sql;  // UTF-8 text for SQLite, Jet's meaning, nothing added
  Order order = Order::Keep;
  size_t orderAt = 0;                  // offset in sql where the ORDER BY clause goes
  std::vector<std::string> groupKeys;  // the top-level GROUP BY terms, for ByGroupKeys
  std::vector<bool> groupKeysCollated; // per key: false where the writer named a collation
  std::vector<size_t> collateAt;       // offsets in sql after each ORDER BY and GROUP BY term
  size_t distinctGroupAt = none;       // where a top-level SELECT DISTINCT takes its GROUP BY
  std::vector<std::pair<size_t, std::string>> innerGroups;  // the GROUP BY of inner SELECT DISTINCTs
  std::string representative;          // the min(...) term choosing a group's row when the
                                       // first stored row cannot be named; empty: none
  size_t representativeAt = none;      // after a written top-level ORDER BY: where the term goes
  // The result columns that are a column read through its reading function.
  struct ReadResult {
    std::string name;     // the result column's lower-case name
    std::string reading;  // the function (kYesNoFunction, kDateFunction)
    std::string column;   // the lower-case name of the column read
    std::string table;    // the lower-case name of its table, where the caller could tell it
  };
  std::vector<ReadResult> readResults;

  bool needsColumnCount() const { return order == Order::ByAllColumns || distinctGroupAt != none; }
};

// Rewrites one statement (UTF-8). readThrough maps the lower-case names of the Yes/No and
// Date/Time columns of the tables the statement names (see namesIn) to their reading function;
// in a query every reference to one is read through it, in a data statement those of its WHERE
// and SELECT parts (the columns it writes stay names). Throws DatabaseError for a malformed
// #date# literal.
Rewrite rewrite(std::string_view sql, const std::map<std::string, std::string>& readThrough = {});

// The lower-case names (bare words and bracketed names) a statement holds: the tables it may
// read among them.
std::set<std::string> namesIn(std::string_view sql);

// The texts to offer SQLite, the fullest first (columnCount is the statement's number of result
// columns when needsColumnCount()). Each later text leaves out one more addition: the choice of
// the group's first stored row (a statement over no single table has no row numbers), the
// representative term, then the DISTINCT grouping, then every collation, so that a statement
// SQLite would refuse with an addition still runs as written; the last one is the statement with
// only the ORDER BY of the ascending-order rule. Never empty; no two are the same.
std::vector<std::string> forms(const Rewrite& rewrite, int columnCount);

}  // namespace native::jetsql
