#include "app/UPrincipal.h"

#include "app/AnsweringWhileBusy.h"
#include "app/FileRefusal.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

#include "cx/data/cxCustomDataController.h"
#include "cx/foundation/cxClasses.h"
#include "dx/bars/dxBar.h"
#include "dx/bars/dxStatusBar.h"
#include "dx/bars/dxsbar.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The criteria a node's and an attribute's search hold before they found a cut. They mean only
// "no cut yet": a search takes its first valid cut (tRegVar::Valid) whatever its criterion, as
// the criteria are in the target's unit squared, and then only a strictly smaller one. A cut
// that cannot be evaluated keeps kNoCriterion and is not valid, so it is never chosen.
constexpr double kNodeStart = 9999999.0;
constexpr double kAttributeStart = 99999999.0;
constexpr double kNoCriterion = 99999999999.0;
// The strata whose report lines reach the report's page together.
constexpr Integer kReportPiece = 32;

// Whether the candidate r replaces best: a valid cut over no cut at all, or over a valid cut
// of a strictly smaller criterion (on a tie the earlier candidate stays).
bool betterCut(const tRegVar& r, const tRegVar& best) {
  return r.Valid && (!best.Valid || r.Criterio < best.Criterio);
}

tRegContexto rootContext() {
  tRegContexto c;
  c.Estratos = 2;
  return c;
}

bool isTextLike(const Variant& v) {
  TVarType t = VarType(v) & varTypeMask;
  return t == varString || t == varByte || t == varOleStr;
}

bool isNumeric(const Variant& v) {
  switch (VarType(v) & varTypeMask) {
    case varDouble: case varCurrency: case varInteger: case varSmallint: case varShortInt:
    case varWord: case varLongWord: case varInt64: case varSingle:
      return true;
    default:
      return false;
  }
}

// A data value as the inside of an SQL string literal: its quotes doubled, so a value such as
// O'Brien is compared like any other instead of breaking the query.
std::string sqlLiteral(const std::string& s) { return StringReplace(s, "'", "''", {rfReplaceAll}); }

// A text value as an SQL text expression: in quotes with its quotes doubled; a zero byte, which
// would end the statement's text, is joined in as char(0).
std::string sqlText(const std::string& s) {
  if (s.find('\0') == std::string::npos) return "'" + sqlLiteral(s) + "'";
  std::string out = "(";
  size_t from = 0;
  for (;;) {
    const size_t zero = s.find('\0', from);
    out += "'" + sqlLiteral(s.substr(from, zero == std::string::npos ? std::string::npos : zero - from)) + "'";
    if (zero == std::string::npos) break;
    out += " || char(0) || ";
    from = zero + 1;
  }
  return out + ")";
}

// Bytes as an SQL blob literal: X'..' with two hex digits a byte.
std::string sqlBlob(const std::string& Bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "X'";
  for (unsigned char c : Bytes) {
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out + "'";
}

// Field types whose values are bytes rather than text.
bool isBinaryType(TFieldType t) {
  switch (t) {
    case ftBlob: case ftGraphic: case ftVarBytes: case ftBytes: case ftTypedBinary: case ftOraBlob:
      return true;
    default:
      return false;
  }
}

// A binary value is carried as an array of bytes.
bool isBinary(const Variant& v) { return v.IsArray(); }

// The column of a binary field as it is compared with a blob literal: as its bytes, so a value
// kept as text or as a number in a binary column is compared by the bytes the field shows.
std::string sqlBytesOf(const std::string& Name) { return "CAST(" + Name + " AS BLOB)"; }

Variant byteArray(const std::string& Bytes) {
  Variant r = VarArrayCreate({0, static_cast<Integer>(Bytes.size()) - 1}, varByte);
  for (size_t i = 0; i < Bytes.size(); ++i)
    r.PutElement({static_cast<Integer>(i)}, Variant(static_cast<unsigned char>(Bytes[i])));
  return r;
}

std::string bytesOf(const Variant& v) {
  std::string out;
  if (!v.IsArray()) return out;
  for (Integer i = VarArrayLowBound(v, 1), hi = VarArrayHighBound(v, 1); i <= hi; ++i)
    out += static_cast<char>(static_cast<unsigned char>(v.GetElement({i}).AsInteger()));
  return out;
}

// A binary value of a field as the run carries it (an array of bytes); other values as they are.
Variant runValue(TField* f) {
  if (!f->IsNull() && isBinaryType(f->DataType()) && !f->AsVariant().IsArray()) return byteArray(f->AsString());
  return f->AsVariant();
}

// Words the engine reads as part of the statement rather than as a name: SQL keywords, and the
// words it gives a meaning of its own (True, False, Mod).
bool isReservedWord(const std::string& Name) {
  static const char* const kWords[] = {
      "ABORT", "ACTION", "ADD", "AFTER", "ALL", "ALTER", "ALWAYS", "ANALYZE", "AND", "ANY", "AS", "ASC", "ATTACH",
      "AUTOINCREMENT", "BEFORE", "BEGIN", "BETWEEN", "BY", "CASCADE", "CASE", "CAST", "CHECK", "COLLATE", "COLUMN",
      "COMMIT", "CONFLICT", "CONSTRAINT", "CREATE", "CROSS", "CURRENT", "CURRENT_DATE", "CURRENT_TIME",
      "CURRENT_TIMESTAMP", "DATABASE", "DEFAULT", "DEFERRABLE", "DEFERRED", "DELETE", "DESC", "DETACH", "DISTINCT",
      "DO", "DROP", "EACH", "ELSE", "END", "ESCAPE", "EXCEPT", "EXCLUDE", "EXCLUSIVE", "EXISTS", "EXPLAIN", "FAIL",
      "FALSE", "FILTER", "FIRST", "FOLLOWING", "FOR", "FOREIGN", "FROM", "FULL", "GENERATED", "GLOB", "GROUP",
      "GROUPS", "HAVING", "IF", "IGNORE", "IMMEDIATE", "IN", "INDEX", "INDEXED", "INITIALLY", "INNER", "INSERT",
      "INSTEAD", "INTERSECT", "INTO", "IS", "ISNULL", "JOIN", "KEY", "LAST", "LEFT", "LIKE", "LIMIT", "MATCH",
      "MATERIALIZED", "MOD", "NATURAL", "NO", "NOT", "NOTHING", "NOTNULL", "NULL", "NULLS", "OF", "OFFSET", "ON",
      "OR", "ORDER", "OTHERS", "OUTER", "OVER", "PARTITION", "PERCENT", "PIVOT", "PLAN", "PRAGMA", "PRECEDING",
      "PRIMARY", "QUERY", "RAISE", "RANGE", "RECURSIVE", "REFERENCES", "REGEXP", "REINDEX", "RELEASE", "RENAME",
      "REPLACE", "RESTRICT", "RETURNING", "RIGHT", "ROLLBACK", "ROW", "ROWS", "SAVEPOINT", "SELECT", "SET", "SOME",
      "TABLE", "TEMP", "TEMPORARY", "THEN", "TIES", "TO", "TOP", "TRANSACTION", "TRANSFORM", "TRIGGER", "TRUE",
      "UNBOUNDED", "UNION", "UNIQUE", "UPDATE", "USING", "VACUUM", "VALUES", "VIEW", "VIRTUAL", "WHEN", "WHERE",
      "WINDOW", "WITH", "WITHOUT"};
  // Sorted once: a run names its table and fields in every one of its thousands of queries.
  static const std::vector<std::string> sorted = [] {
    std::vector<std::string> words(std::begin(kWords), std::end(kWords));
    std::sort(words.begin(), words.end());
    return words;
  }();
  return std::binary_search(sorted.begin(), sorted.end(), UpperCase(Name));
}

// A table or field name as SQL names it: a plain identifier (a letter or '_' first, then
// letters, digits and '_'; not a reserved word) as it is, so the usual queries read as
// always; any other name in brackets, or, when it holds a ']' (which brackets cannot
// enclose), in back quotes with each back quote doubled.
std::string sqlName(const std::string& Name) {
  auto wordStart = [](unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; };
  auto wordChar = [](unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x80; };
  bool plainName = !Name.empty() && wordStart(static_cast<unsigned char>(Name[0]));
  for (char c : Name) plainName = plainName && wordChar(static_cast<unsigned char>(c));
  if (plainName && !isReservedWord(Name)) return Name;
  if (Name.find(']') == std::string::npos) return "[" + Name + "]";
  return "`" + StringReplace(Name, "`", "``", {rfReplaceAll}) + "`";
}

// The table name typed by the user, without blanks around it: a name already enclosed in
// brackets or back quotes is kept as typed; any other goes through sqlName.
std::string sqlTableName(const std::string& Typed) {
  const std::string t = Trim(Typed);
  if (t.size() >= 2 && t.front() == '[' && t.back() == ']' && t.find(']') == t.size() - 1) return t;
  if (t.size() >= 2 && t.front() == '`' && t.back() == '`') {
    bool closedEarly = false;
    for (size_t i = 1; i + 1 < t.size(); ++i) {
      if (t[i] != '`') continue;
      if (t[i + 1] == '`' && i + 2 < t.size()) ++i;
      else closedEarly = true;
    }
    if (!closedEarly) return t;
  }
  return sqlName(t);
}

bool isDate(const Variant& v) { return (VarType(v) & varTypeMask) == varDate; }

// A date-time as a date literal the engine reads: #yyyy-mm-dd#, with the time of day
// (hh:nn:ss, and .zzz when it has milliseconds) when it is not midnight. The time is rounded
// to the millisecond as the engine does when it turns a literal into a date.
std::string sqlDate(TDateTime Value) {
  double dayPart = std::trunc(Value);
  long long ms = std::llround(std::fabs(Value - dayPart) * 86400000.0);
  if (ms >= 86400000) {
    ms -= 86400000;
    dayPart += Value >= 0 ? 1 : -1;
  }
  Word y = 0, m = 0, d = 0;
  DecodeDate(dayPart, y, m, d);
  char text[48];
  int n = std::snprintf(text, sizeof text, "#%04d-%02d-%02d", int{y}, int{m}, int{d});
  if (ms != 0) {
    n += std::snprintf(text + n, sizeof text - n, " %02d:%02d:%02d", static_cast<int>(ms / 3600000),
                       static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60));
    if (ms % 1000 != 0) n += std::snprintf(text + n, sizeof text - n, ".%03d", static_cast<int>(ms % 1000));
  }
  return std::string(text, static_cast<size_t>(n)) + "#";
}

// A non-text value as it stands in a condition: dates as date literals, the rest in the plain
// variant-to-text conversion ('.' as the decimal separator).
std::string sqlPlainValue(const Variant& v) { return isDate(v) ? sqlDate(v.AsDateTime()) : VarToStr(v); }

// Whether an extra condition holds an SQL comment ("--" or "/*") outside its quoted texts and
// names: a comment would silently swallow the conditions the run appends after it.
bool hasSqlComment(const std::string& Sql) {
  for (size_t i = 0; i < Sql.size(); ++i) {
    const char c = Sql[i];
    if (c == '\'' || c == '"' || c == '[' || c == '`') {
      const char close = c == '[' ? ']' : c;
      size_t end = Sql.find(close, i + 1);
      if (end == std::string::npos) return false;  // an unclosed text: the engine reports it
      i = end;  // a doubled quote reads as two texts side by side, which is the same here
      continue;
    }
    if ((c == '-' && i + 1 < Sql.size() && Sql[i + 1] == '-') || (c == '/' && i + 1 < Sql.size() && Sql[i + 1] == '*'))
      return true;
  }
  return false;
}

std::string plain(double d) { return FloatToStr(d); }

// The condition's term that gives the rows whose attribute is null to a cut's second part
// (" or A IS NULL"): no comparison holds for a null, so without it those rows would be in
// neither part. Empty when the attribute holds no null.
std::string nullsTerm(const std::string& Campo, bool HasNulls) {
  return HasNulls ? " or " + sqlName(Campo) + " IS NULL" : std::string();
}

// The child texts of a cut (a text value, a numeric or date value, or a band). The second
// child takes the rows whose attribute is null when it holds any (HasNulls), so that the two
// children together hold every row of their parent.
std::string childText(const tRegVar& r, bool First, bool HasNulls) {
  const std::string campo = VarToStr(r.Campo), nulls = nullsTerm(campo, HasNulls);
  std::string a = sqlName(campo);
  if (isBinary(r.Valor)) a = sqlBytesOf(a);
  if (isBinary(r.Valor) || isTextLike(r.Valor)) {
    std::string v = isBinary(r.Valor) ? sqlBlob(bytesOf(r.Valor)) : sqlText(VarToStr(r.Valor));
    return First ? "(" + a + " = " + v + ")" : "(" + a + " <> " + v + nulls + ")";
  }
  std::string lo = sqlPlainValue(r.Valor), hi = sqlPlainValue(r.Limite);
  if (lo == hi) return First ? "(" + a + " <= " + lo + ")" : "(" + a + " > " + lo + nulls + ")";
  return First ? "(" + a + " >= " + lo + ") and (" + a + " < " + hi + ")"
               : "(NOT ((" + a + " >= " + lo + " and " + a + " < " + hi + "))" + nulls + ")";
}

// A spin editor's value as a 32-bit integer, rounded as the run reads it; false when it is
// no number that fits 32 bits.
bool spinInteger(TcxSpinEdit* Edit, Integer& Result) {
  const Variant v = Edit->Value();
  if (VarIsEmpty(v) || VarIsNull(v)) return false;
  const double d = static_cast<double>(v);
  if (!std::isfinite(d) || d <= -2147483648.5 || d >= 2147483647.5) return false;
  Result = static_cast<Integer>(std::lround(d));
  return true;
}

// The database layer's message without the name of the component it puts first ("Tabela: ").
std::string withoutComponentName(TComponent* Owner, const std::string& Message) {
  const size_t colon = Message.find(": ");
  if (colon != std::string::npos && colon > 0 && Owner->FindComponent(Message.substr(0, colon)))
    return Message.substr(colon + 2);
  return Message;
}

// The text between the first pair of double quotes after Start in Message ("" when none).
std::string quotedAfter(const std::string& Message, size_t Start) {
  const size_t open = Message.find('"', Start);
  const size_t close = open == std::string::npos ? open : Message.find('"', open + 1);
  return close == std::string::npos ? std::string() : Message.substr(open + 1, close - open - 1);
}

// What the engine's failure of a query on Table means, in words that follow a colon of the
// program's own sentence; "" when it is none of the failures a user can cause by what he types
// (a table name, a field name, an extra condition). The database layer's own reasons in
// Portuguese (a stored value a column cannot hold) are kept.
std::string engineReason(TComponent* Owner, const std::string& Message, const std::string& Table) {
  const std::string m = withoutComponentName(Owner, Message);
  auto after = [&m](const std::string& Head) { return m.compare(0, Head.size(), Head) == 0 ? m.substr(Head.size()) : ""; };
  if (std::string name = after("no such table: "); !name.empty())
    return "o arquivo não tem uma tabela \"" + name + "\"";
  if (std::string name = after("no such column: "); !name.empty())
    return "a tabela \"" + Table + "\" não tem um campo \"" + name + "\"";
  if (std::string name = after("no such function: "); !name.empty())
    return "a função \"" + name + "\" não existe";
  if (m.rfind("near \"", 0) == 0 && m.find("syntax error") != std::string::npos)
    return "há um erro de escrita perto de \"" + quotedAfter(m, 0) + "\"";
  if (std::string token = after("unrecognized token: "); !token.empty()) {
    // A text left open runs to the end of the statement, the line break its text ends with too.
    if (token.size() >= 2 && token.front() == '"' && token.back() == '"')
      token = "\"" + TrimRight(token.substr(1, token.size() - 2)) + "\"";
    return "o sinal " + token + " não é reconhecido";
  }
  if (m.find("incomplete input") != std::string::npos) return "o texto termina antes de se completar";
  if (m.rfind("a coluna \"", 0) == 0) return m.back() == '.' ? m.substr(0, m.size() - 1) : m;
  if (const std::string cause = damagedFileCause(m); !cause.empty()) return cause;
  if (m.rfind("Row cannot be located", 0) == 0)
    return "o registro não está mais no arquivo como foi lido (outro programa o alterou ou apagou)";
  return std::string();
}

// Thrown at the next candidate once the user cancelled the run; the run itself catches it.
struct RunInterrupted {};

// Thrown by a candidate whose two parts hold no target value: then no part of the node holds
// one, so no cut of it can be valid. The node's growth catches it and leaves the node whole.
struct NodeWithoutTarget {};

// A variance or mean of the target that could not be computed, as the log and the report write it.
constexpr const char* kNotComputed = "não calculável";

// An aggregate of the target as a query reads it: null when its value lies beyond the range of a
// double (the database gives an infinity then, which no field can show).
std::string finiteOrNull(const std::string& Aggregate) {
  return "(case when abs(" + Aggregate + ") <= 1.7976931348623157e308 then " + Aggregate + " end)";
}

// The program writes its numbers with '.' before the decimals (its SQL and its texts read them
// so). A locale that groups thousands with '.' (pt-BR) groups them with ',' then, so that no
// number shows one mark for both.
void useDotDecimals() {
  DecimalSeparator = '.';
  if (ThousandSeparator == '.') ThousandSeparator = ',';
}

// Marks a run in progress for as long as it lives.
class RunGuard {
public:
  explicit RunGuard(bool& Flag) : flag_(Flag) { flag_ = true; }
  ~RunGuard() { flag_ = false; }

private:
  bool& flag_;
};

}  // namespace

RTL_BEGIN_CLASS(TFrmPrincipal)
  using T = TFrmPrincipal;
#define FIELD(Name) b.Field(#Name, &T::Name)
  FIELD(dxSideBar1); FIELD(dxStatusBar1); FIELD(dxBarManager1); FIELD(btnGeraestrato); FIELD(SalvarCFG);
  FIELD(btnAbrir); FIELD(btnSalvarProjetos); FIELD(BtnSalva); FIELD(dxBarSubItem1); FIELD(Painel);
  FIELD(PSuperior); FIELD(PDados); FIELD(Label1); FIELD(Label2); FIELD(Label3); FIELD(Label5); FIELD(Label6);
  FIELD(EdArquivo); FIELD(BtnAbrirBanco); FIELD(BtnGerarEstrato); FIELD(CamposObrigatorios);
  FIELD(CamposDependentes); FIELD(CamposIndependentes); FIELD(edTabela); FIELD(clausula); FIELD(JvgPageControl1);
  FIELD(TabConfiguracao); FIELD(JvgPageControl2); FIELD(TabValoresContinuos); FIELD(TabTipoAmostragem);
  FIELD(TabCriterioParada); FIELD(ckCategoria); FIELD(Label8); FIELD(cxCatValoresContinuos); FIELD(GrTipo);
  FIELD(Label9); FIELD(cxQtdeMinCasos); FIELD(CxTipoParada); FIELD(Label4); FIELD(cxNiveis); FIELD(Label7);
  FIELD(cxGanho); FIELD(Paginas); FIELD(Dados); FIELD(Grade); FIELD(GradeDBTableView1); FIELD(GradeLevel1);
  FIELD(Detalhes); FIELD(mm1); FIELD(Estrato); FIELD(Mestrato); FIELD(TabSheet1); FIELD(tvArvore);
  FIELD(TabSheet2); FIELD(Redit1); FIELD(Con); FIELD(Tabela); FIELD(DsTabela); FIELD(Query); FIELD(JSalvar);
  FIELD(LIGrandes); FIELD(LIPequenas); FIELD(MenuArvore); FIELD(ExportarExcel1); FIELD(MenuRel);
  FIELD(MenuItem1); FIELD(Aguarde); FIELD(JvAppIniFileStorage1); FIELD(IniSave);
#undef FIELD
#define METHOD(Name) b.Method(#Name, &T::Name)
  METHOD(FormCreate); METHOD(FormShow); METHOD(BtnAbrirBancoClick); METHOD(EdArquivoExit);
  METHOD(EdArquivoChange); METHOD(BtnGerarEstratoClick); METHOD(btnGeraestratoClick);
  METHOD(CamposDependentesClick); METHOD(ckCategoriaClick); METHOD(cxTipoParadaClick);
  METHOD(ExportarExcel1Click); METHOD(MenuItem1Click); METHOD(BtnSalvaClick); METHOD(SalvarCFGClick);
  METHOD(IniSaveSavePlacement); METHOD(IniSaveRestorePlacement); METHOD(AguardeCancel);
#undef METHOD
RTL_END_CLASS

TFrmPrincipal::TFrmPrincipal(TComponent* AOwner) : TForm(AOwner) {}
TFrmPrincipal::~TFrmPrincipal() {
  if (Application && Application->OnException() == TExceptionEvent(this, &TFrmPrincipal::applicationException))
    Application->SetOnException(TExceptionEvent());
}

std::unique_ptr<TADOQuery> TFrmPrincipal::openQuery(const std::string& Sql) {
  // Owned by the pointer alone: a run opens tens of thousands of these, and a component the
  // form owned would be announced to each of the form's components as it comes and goes.
  std::unique_ptr<TADOQuery> q(new TADOQuery(nullptr));
  q->SetConnection(Con);
  q->SQL()->Clear();
  q->SQL()->Add(Sql);
  q->Open();
  return q;
}

void TFrmPrincipal::log(const std::string& Line) { mm1->Lines()->Add(Line); }

void TFrmPrincipal::stopWhenCancelled() {
  // A close of the program during the run ends the application's loop: the run stops at once,
  // so that the program ends with its window instead of running on without it.
  if (Aguarde->Cancelled() || Application->Terminated()) throw RunInterrupted();
}

std::string TFrmPrincipal::extraCondition() {
  // The memo's own text (its value as lines ends in a line break that nobody typed), each line
  // break the user typed read as a blank: a condition is one SQL expression, and a break kept
  // would split every log line that quotes it.
  const std::string typed = clausula->InnerMemo()->Text();
  std::string condition;
  condition.reserve(typed.size());
  for (size_t i = 0; i < typed.size(); ++i) {
    if (typed[i] == '\r' || typed[i] == '\n') {
      condition += ' ';
      if (typed[i] == '\r' && i + 1 < typed.size() && typed[i + 1] == '\n') ++i;
    } else {
      condition += typed[i];
    }
  }
  return condition;
}

namespace {

// The checked items of a check list, in list order.
std::vector<std::string> checkedItems(TCheckListBox* List) {
  std::vector<std::string> items;
  for (Integer i = 0; i < List->Items()->Count(); ++i)
    if (List->Checked(i)) items.push_back(List->Items()->Strings(i));
  return items;
}

std::optional<Integer> spinValue(TcxSpinEdit* Edit) {
  Integer n = 0;
  if (!spinInteger(Edit, n)) return std::nullopt;
  return n;
}

}  // namespace

RunOptions TFrmPrincipal::readRunOptions() {
  RunOptions o;
  // The last checked target wins.
  for (const std::string& target : checkedItems(CamposDependentes)) o.Target = target;
  o.Attributes = checkedItems(CamposIndependentes);
  o.Mandatory = checkedItems(CamposObrigatorios);
  o.Type = GrTipo->ItemIndex();
  o.Categories = ckCategoria->Checked();
  o.CategoryCount = spinValue(cxCatValoresContinuos);
  o.Levels = spinValue(cxNiveis);
  o.Minimum = spinValue(cxQtdeMinCasos);
  o.Condition = extraCondition();
  return o;
}

// ---------------------------------------------------------------------------------------
// The run.

void TFrmPrincipal::BtnGerarEstratoClick(TObject* Sender) {
  if (running_) return;
  // Every option is read here, once: the run hands the window its messages as it goes, and
  // what the user changes meanwhile is for the next run.
  RunOptions options = readRunOptions();
  std::string refusal = runRefusal(options);
  if (!refusal.empty()) {
    if (!typeChosen(options.Type)) showTypeChoice();
    Application->MessageBox(refusal);
    return;
  }
  run_ = std::move(options);
  RunGuard guard(running_);
  // The run scans the table again and again: its pages stay in a 64 MB cache from now on.
  // ("Abrir" reads the table once and keeps the engine's small cache.)
  Con->SetPageCacheSize(RunPageCacheKb);
  mm1->Lines()->Clear();
  tvArvore->Items()->Clear();
  nullableAttributes_.clear();
  searchesDone_ = searchesFailed_ = 0;
  targetTooLarge_ = weightsTooLarge_ = false;
  attributesTooLarge_.clear();
  // Told after everything else of the run (its pages filled, its progress closed), unless the
  // run ends in a failure, which is told instead, or the program is closing.
  ScopeExit tellAtEnd([this] {
    if (std::uncaught_exceptions() == 0 && !Application->Terminated()) tellTargetTooLarge();
  });
  // A run that makes no report (mandatory fields, a target without numbers, a failure) leaves
  // no earlier run's strata and report beside its tree, as if they were its own.
  ScopeExit clearStaleReport([this] {
    Mestrato->Lines()->Clear();
    Redit1->Lines()->Clear();
  });
  // While the run works, the window answers (it paints, moves and sizes) but takes none of the
  // user's keys and clicks; only the progress box does (its Cancel stops the run), and the
  // window's close, which ends the run and the program.
  AnsweringWhileBusy answering(this, Aguarde, AnsweringWhileBusy::Steering::ProgressBoxAndClose);
  // The box is the one "Abrir" used: until the run names its first attribute (after counting
  // the rows, which takes seconds on a large table) it would still say the base is being opened.
  Aguarde->SetText("");
  Aguarde->ShowModeless();
  ScopeExit closeProgress([this] { Aguarde->CloseModeless(); });
  // A run writes tens of thousands of log lines: they reach the memo's window in pieces
  // (whenever something asks the memo, and at the end) instead of one at a time.
  UpdateLock logUpdate(mm1->Lines());
  Aguarde->SetPosition(0);
  ContaRegistros();
  CampoMeta = run_.Target;
  if (!targetIsNumeric()) return;
  TTreeNode* root = tvArvore->Items()->Add(nullptr, "Início");
  Aguarde->SetPosition(1);
  try {
    for (const std::string& field : run_.Mandatory) DivideObrigatorio(root, field, "", rootContext());
    if (run_.Mandatory.empty()) {
      Aguarde->SetPosition(1);
      CresceNo(run_.Condition, root, rootContext());
      if (searchesDone_ == 0 && searchesFailed_ > 0) {
        // No attribute could be searched: the root alone would read as one stratum of the whole
        // table, a failure shown as a result.
        tvArvore->Items()->Clear();
        log("Execução sem resultado: nenhum atributo pôde ser avaliado, e nenhum estrato foi relatado.");
        Application->MessageBox("A execução não gerou estratos: nenhum dos atributos pôde ser avaliado na tabela \"" +
                                Trim(NomeTabela) + "\", como dizem as mensagens anteriores.");
        return;
      }
      log("FIM");
      Aguarde->SetText("Montando Resumo ");
      clearStaleReport.Dismiss();
      MontaResumo(CampoMeta);
    }
  } catch (RunInterrupted&) {
    // The tree keeps what was grown; a report of it would pass a part for the whole.
    clearStaleReport.Dismiss();
    Mestrato->Lines()->Clear();
    Redit1->Lines()->Clear();
    log("Execução interrompida pelo usuário: a árvore mostra só o que foi gerado até o cancelamento, "
        "e nenhum estrato foi relatado.");
  }
}

std::string TFrmPrincipal::runRefusal(const RunOptions& Options) {
  // What to choose first: without a target or an allocation type no query of the run can be
  // built.
  const bool target = !Options.Target.empty();
  const bool type = typeChosen(Options.Type);
  if (!target && !type) return "Escolha o atributo meta e o tipo de amostragem.";
  if (!target) return "Escolha o atributo meta.";
  if (!type) return "Escolha o tipo de amostragem.";
  // The numbers the run reads as 32-bit counts. The number of categories matters only when
  // continuous values are cut into categories.
  if (Options.Categories && (!Options.CategoryCount || *Options.CategoryCount < 1))
    return "A Quantidade de Categorias deve ser um número inteiro de 1 a 2147483647.";
  if (!Options.Levels || *Options.Levels < 0)
    return "A Quantidade de Caracteristicas deve ser um número inteiro de 0 a 2147483647.";
  if (!Options.Minimum)
    return "A Quantidade Mínima de Casos deve ser um número inteiro de -2147483648 a 2147483647.";
  // The extra condition is used only when no mandatory field is checked.
  if (!Options.Mandatory.empty()) return std::string();
  if (hasSqlComment(Options.Condition)) return "A condição adicional não pode conter comentários SQL (-- ou /*).";
  return conditionRefusal(Options.Condition);
}

std::string TFrmPrincipal::conditionRefusal(const std::string& condition) {
  // Tried once on the whole table before the run: a condition the engine refuses would fail
  // every query of the run, each attribute reporting it again.
  if (Trim(condition).empty()) return std::string();
  const std::string table = sqlTableName(NomeTabela);
  const std::string head = "A condição adicional \"" + Trim(condition) + "\" não pôde ser usada na tabela \"" +
                           Trim(NomeTabela) + "\" (";
  try {
    openQuery("select count(*) as quantidade from " + table + " where (1=1) " + condition);
  } catch (Exception& e) {
    const std::string reason = engineReason(this, e.Message(), Trim(NomeTabela));
    return head + (reason.empty() ? "o banco de dados não a aceita" : reason) +
           "): ela deve começar com \"and\" e comparar campos da tabela, como em \"and renda > 1000\".";
  }
  // Every query of the run puts terms of its own after the condition, and some end in their own
  // "order by" or "group by": a condition that closes the "where" (an "order by", "limit",
  // "union" ...) passes alone and breaks all of those. Enclosed in parentheses and followed by
  // one more term, only a condition that is one expression goes through.
  try {
    openQuery("select count(*) as quantidade from " + table + " where ((1=1) " + condition + ") and (1=1)");
    return std::string();
  } catch (Exception&) {
    return head + "ela tem partes de consulta além da condição, como \"order by\", \"group by\", \"limit\" ou "
                  "\"union\"): a execução acrescenta as suas próprias condições depois dela, então escreva só a condição, "
                  "como em \"and renda > 1000\".";
  }
}

bool TFrmPrincipal::targetIsNumeric() {
  const std::string from = " from " + sqlTableName(NomeTabela) + " where (1=1) ";
  try {
    openQuery("select varp(" + sqlName(CampoMeta) + ") as vari" + from);
    return true;
  } catch (Exception&) {
    // The same column counted: when that works, what failed is the variance of its values.
    openQuery("select count(" + sqlName(CampoMeta) + ") as qtde" + from);
  }
  Application->MessageBox("O atributo meta \"" + CampoMeta +
                          "\" tem valores que não são números, e a variância só se calcula sobre números. "
                          "Escolha um atributo meta numérico.");
  return false;
}

bool TFrmPrincipal::typeChosen(Integer Type) { return Type >= 0 && Type <= 3; }

void TFrmPrincipal::showTypeChoice() {
  // The group itself takes the focus: a focused radio button would choose its type.
  JvgPageControl1->SetActivePage(TabConfiguracao);
  JvgPageControl2->SetActivePage(TabTipoAmostragem);
  if (GrTipo->CanFocus()) GrTipo->SetFocus();
}

void TFrmPrincipal::ContaRegistros() {
  auto q = openQuery("select count(*) as quantidade from " + sqlTableName(NomeTabela) + " where (1=1) ");
  if (!q->Eof()) TotalRegistros = q->FieldByName("quantidade")->AsInteger();
}

void TFrmPrincipal::DivideObrigatorio(TTreeNode* No, const std::string& Campo, const std::string& Clausula,
                                      tRegContexto Contexto) {
  try {
    const std::string a = sqlName(Campo);
    auto q = openQuery("select distinct(" + a + ") from " + sqlTableName(NomeTabela) + " where (1=1) " + Clausula +
                       " ORDER BY " + a);
    while (!q->Eof()) {
      TField* f = q->FieldByName(Campo);
      std::string value = f->AsString();
      // A null value selects its rows with IS NULL (an empty comparison would be invalid SQL).
      const bool null = f->IsNull();
      TTreeNode* child = tvArvore->Items()->AddChild(
          No, (null ? Campo + " IS NULL" : Campo + "=" + value) + " [Obrigatório]");
      const Variant v = runValue(f);
      std::string c = null             ? " and " + a + " IS NULL"
                      : isBinary(v)   ? " and " + sqlBytesOf(a) + "=" + sqlBlob(bytesOf(v))
                      : isTextLike(v) ? " and " + a + "=" + sqlText(value)
                                      : " and " + a + "=" + (isDate(v) ? sqlDate(v.AsDateTime()) : value);
      CresceNo(c, child, Contexto);
      q->Next();
    }
  } catch (Exception& e) {
    Application->MessageBox("Não foi possível abrir a tabela " + searchFailure(e, Campo));
  }
}

std::string TFrmPrincipal::searchSubject(const std::string& Campo) {
  return "\"" + Trim(NomeTabela) + "\" para dividir pelo campo \"" + Campo + "\": ";
}

std::string TFrmPrincipal::searchFailure(const Exception& E, const std::string& Campo) {
  const std::string head = searchSubject(Campo);
  // A value read as a number that is none: a column of numbers holding texts or dates too.
  if (dynamic_cast<const EVariantError*>(&E))
    return head + "o campo tem valores que não são números (textos ou datas) ao lado de números, e não pode ser "
                  "separado em categorias numéricas.";
  const std::string reason = engineReason(this, E.Message(), Trim(NomeTabela));
  return head + (reason.empty() ? "o banco de dados recusou a consulta" : reason) + ".";
}

void TFrmPrincipal::CresceNo(const std::string& Clausula, TTreeNode* No, tRegContexto Contexto) {
  tRegVar best;
  best.Criterio = kNodeStart;
  const Integer level = No->Level();
  try {
    for (const std::string& attribute : run_.Attributes) {
      stopWhenCancelled();
      Aguarde->SetPosition(Aguarde->Position() + 5);
      Aguarde->SetText("Calculando campo: " + attribute);
      tRegVar r = BuscaMelhorCorte(attribute, Clausula, Contexto);
      const Integer minimum = run_.Minimum.value_or(0);
      if (minimum != 0 && (r.Qtde2 < minimum - level || r.Qtde1 < minimum - level)) continue;
      if (betterCut(r, best)) best = r;
    }
  } catch (NodeWithoutTarget&) {
    log("   [" + Clausula + "] Nenhum registro deste nó tem valor no atributo meta \"" + CampoMeta +
        "\": nenhum corte é válido, e o nó fica inteiro.");
    return;
  }
  // The level limit is applied only now, so the candidates of a node past it are still
  // evaluated and logged.
  if (level > run_.Levels.value_or(0)) return;
  if (!best.Valid) return;

  tRegContexto first{best.Qtde2, best.Qtde1, best.Peso2, best.Peso1, best.Criterio, best.Estratos};
  tRegContexto second{best.Qtde1, best.Qtde2, best.Peso1, best.Peso2, best.Criterio, best.Estratos};
  const bool nulls = hasNulls(VarToStr(best.Campo));
  std::string t1 = childText(best, true, nulls);
  TTreeNode* child1 = tvArvore->Items()->AddChild(No, t1);
  if (best.Variancia1 != 0.0) CresceNo(Clausula + " AND (" + t1 + ") ", child1, first);
  std::string t2 = childText(best, false, nulls);
  TTreeNode* child2 = tvArvore->Items()->AddChild(No, t2);
  if (best.Variancia2 != 0.0) CresceNo(Clausula + " AND " + t2, child2, second);
}

bool TFrmPrincipal::hasNulls(const std::string& Campo) {
  const std::string key = UpperCase(Campo);
  auto known = nullableAttributes_.find(key);
  if (known != nullableAttributes_.end()) return known->second;
  auto q = openQuery("select count(*) as nulos from " + sqlTableName(NomeTabela) + " where " + sqlName(Campo) +
                     " IS NULL");
  const bool nulls = !q->Eof() && q->FieldByName("nulos")->AsInteger() > 0;
  nullableAttributes_[key] = nulls;
  return nulls;
}

void TFrmPrincipal::PrimeiroValor(const std::string& Campo, const std::string& Clausula, Variant& v) {
  v = Variant();
  const std::string a = sqlName(Campo);
  auto q = openQuery("select distinct(" + a + ") from " + sqlTableName(NomeTabela) + " where (1=1) " + Clausula +
                     " ORDER BY " + a);
  if (!q->Eof()) v = q->FieldByName(Campo)->AsVariant();
}

tRegVar TFrmPrincipal::BuscaMelhorCorte(const std::string& Campo, const std::string& Clausula,
                                        tRegContexto Contexto) {
  tRegVar best;
  best.Criterio = kAttributeStart;
  try {
    Variant probe;
    PrimeiroValor(Campo, Clausula, probe);
    const Integer tipo = run_.Type;
    if (isNumeric(probe) && run_.Categories) {
      double max = ConsultaMaximo(Campo);
      double min = ConsultaMinimo(Campo);
      const Integer k = run_.CategoryCount.value_or(1);
      double step = (max - min) / k;
      if (!std::isfinite(step)) {
        // No band of values so far apart can be written: the attribute cannot be searched.
        noteAttributeTooLarge(Campo);
        ++searchesFailed_;
        return best;
      }
      std::string m = FloatToStrF(min, ffGeneral, 14, 14);
      // Each number in parentheses: a negative minimum after the minus would start an SQL comment.
      auto q = openQuery("select distinct(round((" + sqlName(Campo) + " - (" + m + "))/(" + plain(step) +
                         "))) as valor from " + sqlTableName(NomeTabela) + " where (1=1) " + Clausula);
      while (!q->Eof()) {
        Variant valor = q->FieldByName("valor")->AsVariant();
        log("Valor " + VarToStr(valor));
        // The last band is never evaluated: its part 2 would be all the lower bands.
        if (q->RecNo() >= 1 && q->RecNo() != q->RecordCount()) {
          tRegVar r = AvaliaCorteFaixa(Campo, valor, Clausula, tipo, Contexto);
          if (betterCut(r, best)) best = r;
        }
        q->Next();
      }
    } else {
      auto q = openQuery("select " + sqlName(Campo) + " as valor, count(*) as qtde from " + sqlTableName(NomeTabela) +
                         " where (1=1) " + Clausula + " group by " + sqlName(Campo));
      while (!q->Eof()) {
        if (q->FieldByName("qtde")->AsInteger() > 0) {
          TField* f = q->FieldByName("Valor");
          Variant v = runValue(f);
          if (f->IsNull()) {
            TFieldType t = f->DataType();
            if (t == ftString || t == ftFixedChar || t == ftWideString)
              v = Variant(std::string());
            else
              v = Variant(static_cast<unsigned char>(0));
          }
          if (q->RecNo() >= 1) {
            tRegVar r = AvaliaCorteValor(Campo, v, Clausula, tipo, Contexto);
            if (betterCut(r, best)) best = r;
          }
        }
        q->Next();
      }
    }
  } catch (Exception& e) {
    ++searchesFailed_;
    Application->MessageBox("Não foi possível abrir a tabela " + searchFailure(e, Campo));
    tRegVar none;
    none.Criterio = kAttributeStart;
    return none;
  }
  ++searchesDone_;
  return best;
}

// ---------------------------------------------------------------------------------------
// Cut evaluation.

namespace {

std::string varianceExpression(Integer tipo, const std::string& Meta) {
  return tipo >= 0 && tipo <= 3 ? " varp(" + sqlName(Meta) + ") " : std::string();
}

// The criterion of allocation types 0-2 (the one that every candidate computes); fills the
// weighted terms. Each weight is worked out in extended precision and kept as a double, as the
// node's context keeps it for the children; the criterion is computed in extended precision
// from those doubles. A node without target values (N = 0) cannot be evaluated: false.
bool criterion012(Integer tipo, Integer q1, double s1, Integer q2, double s2, const tRegContexto& ctx,
                  long double& c, double& w1, double& w2) {
  long double n = static_cast<long double>(q1) + q2 + ctx.QtdeIrmao;
  long double t = ctx.PesoIrmao;
  if (n == 0) return false;
  switch (tipo) {
    case 0:
      w1 = static_cast<double>(static_cast<long double>(q1) * q1 * s1);
      w2 = static_cast<double>(static_cast<long double>(q2) * q2 * s2);
      c = (ctx.Estratos / (n * n)) * (static_cast<long double>(w1) + w2 + t);
      break;
    case 1:
      w1 = static_cast<double>(static_cast<long double>(q1) * s1);
      w2 = static_cast<double>(static_cast<long double>(q2) * s2);
      c = (static_cast<long double>(w1) + w2 + t) * (1 / n);
      break;
    default: {
      w1 = static_cast<double>(q1 * std::sqrt(static_cast<long double>(s1)));
      w2 = static_cast<double>(q2 * std::sqrt(static_cast<long double>(s2)));
      const long double root = (static_cast<long double>(w1) + w2 + t) * (1 / n);
      c = root * root;
    }
  }
  return true;
}

// A part's variance as the log writes it.
std::string varianceText(const TFrmPrincipal::PartTotals& Part) {
  return Part.VarianceKnown ? plain(Part.Variance) : std::string(kNotComputed);
}

const char* criterionLine(Integer tipo) {
  switch (tipo) {
    case 0: return "Uniforme ";
    case 1: return "Proporcional ";
    default: return "Ótima ";
  }
}
const char* criterionSuffix(Integer tipo) { return tipo == 0 ? " /n" : "/n"; }

long double grd(Integer q1, Integer q2, Integer total) {
  if (q1 == 0 || q1 + q2 == 0 || total == 0) throw EInvalidOp("Invalid floating point operation");
  return std::log2(static_cast<long double>(q1) / (q1 + q2)) * std::log2(static_cast<long double>(q1) / total);
}

}  // namespace

double TFrmPrincipal::ConsultaMinimo(const std::string& Campo) {
  auto q = openQuery("Select MIN(" + sqlName(Campo) + ") as Minimo from " + sqlTableName(NomeTabela) + " where (1=1) ");
  return q->Eof() ? 0.0 : q->FieldByName("Minimo")->AsFloat();
}

double TFrmPrincipal::ConsultaMaximo(const std::string& Campo) {
  auto q = openQuery("Select MAX(" + sqlName(Campo) + ") as Maximo  from " + sqlTableName(NomeTabela) +
                     " where (1=1) ");
  return q->Eof() ? 0.0 : q->FieldByName("Maximo")->AsFloat();
}

TFrmPrincipal::PartTotals TFrmPrincipal::partTotals(const std::string& Sql) {
  PartTotals totals;
  auto q = openQuery(Sql);
  totals.Read = true;
  if (!q->Eof()) {
    totals.Count = q->FieldByName("quantidade")->AsInteger();
    totals.VarianceKnown = targetStatistic(q->FieldByName("variancia"), totals.Count, totals.Variance);
  }
  return totals;
}

bool TFrmPrincipal::targetStatistic(TField* Field, Integer Count, double& Value) {
  Value = Field->AsFloat();
  if (Count == 0 || (!Field->IsNull() && std::isfinite(Value))) return true;
  targetTooLarge_ = true;
  return false;
}

bool TFrmPrincipal::partsCriterion(Integer tipo, const PartTotals& First, const PartTotals& Second,
                                   const tRegContexto& Contexto, long double& Criterion, double& FirstWeight,
                                   double& SecondWeight) {
  if (!First.VarianceKnown || !Second.VarianceKnown) return false;
  if (!criterion012(tipo, First.Count, First.Variance, Second.Count, Second.Variance, Contexto, Criterion,
                    FirstWeight, SecondWeight))
    return false;
  if (!std::isfinite(FirstWeight) || !std::isfinite(SecondWeight) ||
      !std::isfinite(static_cast<double>(Criterion))) {
    // Finite variances whose weights, or whose weighted sum, lie beyond a double. A weight a
    // double cannot hold is no weight the children could start from. A cut with both parts
    // (any other is no cut) is told dropped: the log says why in its criterion's place.
    if (First.Count != 0 && Second.Count != 0) {
      weightsTooLarge_ = true;
      log(criterionLine(tipo) + std::string(kNotComputed) +
          ": os pesos das partes (calculados dos seus tamanhos e variâncias) passam do maior número que o "
          "programa calcula, e o corte foi descartado");
    }
    return false;
  }
  if (First.Count != 0 && Second.Count != 0)
    log(criterionLine(tipo) + plain(static_cast<double>(Criterion)) + criterionSuffix(tipo));
  return true;
}

void TFrmPrincipal::noteAttributeTooLarge(const std::string& Campo) {
  // Every node meets the same bands: one message a run is enough.
  if (std::find(attributesTooLarge_.begin(), attributesTooLarge_.end(), Campo) != attributesTooLarge_.end()) return;
  attributesTooLarge_.push_back(Campo);
  Application->MessageBox("Não foi possível abrir a tabela " + searchSubject(Campo) +
                          "os valores do campo estão afastados demais para que as suas faixas de categorias sejam "
                          "calculadas, e os cortes nessas faixas foram descartados.");
}

void TFrmPrincipal::tellTargetTooLarge() {
  // What could not be computed, named as the log names it.
  const char* what = nullptr;
  if (targetTooLarge_ && weightsTooLarge_)
    what = "a sua variância ou os pesos das partes dos cortes sejam calculados: os cortes em que eles não puderam ser "
           "calculados foram descartados.";
  else if (targetTooLarge_)
    what = "a sua variância seja calculada: os cortes em que ela não pôde ser calculada foram descartados.";
  else if (weightsTooLarge_)
    what = "os pesos das partes dos cortes (calculados dos seus tamanhos e variâncias) sejam calculados: os cortes "
           "em que eles não puderam ser calculados foram descartados.";
  else
    return;
  Application->MessageBox("Os valores do atributo meta \"" + CampoMeta + "\" são grandes demais para que " + what);
}

TFrmPrincipal::PartTotals TFrmPrincipal::firstPartTotals(const std::string& Sql) {
  try {
    return partTotals(Sql);
  } catch (Exception& e) {
    const std::string reason = dynamic_cast<const EVariantError*>(&e)
                                   ? "o resultado não é um número"
                                   : engineReason(this, e.Message(), Trim(NomeTabela));
    Application->MessageBox("Não foi possível executar o script [" + Sql + "]: " +
                            (reason.empty() ? "o banco de dados recusou a consulta" : reason) + ".");
    return PartTotals{};
  }
}

tRegVar TFrmPrincipal::evaluatedCut(const std::string& Campo, long double Criterion, bool Computed,
                                    const PartTotals& First, const PartTotals& Second, double FirstWeight,
                                    double SecondWeight, const tRegContexto& Contexto) {
  tRegVar r;
  r.Campo = Variant(Campo);
  r.Valid = First.Count != 0 && Second.Count != 0 && First.VarianceKnown && Second.VarianceKnown && Computed &&
            std::isfinite(static_cast<double>(Criterion));
  if (r.Valid) {
    r.Criterio = static_cast<double>(Criterion);
    r.Variancia1 = First.Variance;
    r.Variancia2 = Second.Variance;
    r.Qtde1 = First.Count;
    r.Qtde2 = Second.Count;
    r.Peso1 = FirstWeight;
    r.Peso2 = SecondWeight;
    r.Estratos = Contexto.Estratos + 1;
  } else {
    r.Criterio = r.Variancia1 = r.Variancia2 = r.Peso1 = r.Peso2 = kNoCriterion;
    r.Estratos = Contexto.Estratos;
    r.Qtde1 = Contexto.QtdeProprio;
    r.Qtde2 = Contexto.QtdeIrmao;
  }
  return r;
}

tRegVar TFrmPrincipal::AvaliaCorteFaixa(const std::string& Campo, const Variant& v, const std::string& Clausula,
                                        Integer tipo, tRegContexto Contexto) {
  const Integer k = run_.CategoryCount.value_or(1);
  double min = ConsultaMinimo(Campo);
  double max = ConsultaMaximo(Campo);
  log(Campo);
  double vd = VarIsEmpty(v) || VarIsNull(v) ? 0.0 : static_cast<double>(v);
  double lo = min + (vd * (max - min)) / k;
  double hi = min + ((vd + 1) * (max - min)) / k;
  if (!std::isfinite(lo) || !std::isfinite(hi)) {
    // Bounds beyond a double cannot be written in a query: no cut of this band.
    noteAttributeTooLarge(Campo);
    tRegVar r = evaluatedCut(Campo, kNoCriterion, false, PartTotals{}, PartTotals{}, 0, 0, Contexto);
    r.Valor = v;
    return r;
  }
  std::string loText = plain(lo), hiText = plain(hi);
  const std::string ve = varianceExpression(tipo, CampoMeta);
  const std::string a = sqlName(Campo), meta = sqlName(CampoMeta), table = sqlTableName(NomeTabela);
  std::string sql1 = "Select " + ve + " as variancia, count(" + meta + ") as quantidade from " + table +
                     " where (1=1) " + Clausula + " and " + a + " >= " + loText + " and " + a + " < " + hiText;
  const PartTotals p1 = firstPartTotals(sql1);
  const Integer q1 = p1.Count;
  const std::string nulls = nullsTerm(Campo, hasNulls(Campo));
  const std::string band = "NOT (" + a + " >= " + loText + " AND " + a + " < " + hiText + ")";
  std::string sql2 = "Select " + ve + " as variancia, count(" + meta + ") as quantidade from " + table +
                     " where (1=1) " + Clausula + " AND " + (nulls.empty() ? band : "(" + band + nulls + ")");
  log(sql2);
  const PartTotals p2 = partTotals(sql2);
  const Integer q2 = p2.Count;
  if (p1.Read && q1 == 0 && q2 == 0) throw NodeWithoutTarget();
  if (q2 != 0 && q1 != 0) {
    log("   [" + Clausula + "] " + Campo + " <= " + plain((vd * (max - min)) / k) + " Qtde = " + IntToStr(q1) +
        " Variância = " + varianceText(p1));
    log("   [" + Clausula + "] " + Campo + " > " + plain(((vd + 1) * (max - min)) / k) + "  Qtde = " + IntToStr(q2) +
        " Variância = " + varianceText(p2));
  }
  long double c = kNoCriterion;
  double w1 = 0, w2 = 0;
  bool computed = false;
  if (tipo >= 0 && tipo <= 2) {
    computed = partsCriterion(tipo, p1, p2, Contexto, c, w1, w2);
  } else if (tipo == 3 && q1 != 0 && q2 != 0) {
    c = grd(q1, q2, TotalRegistros);
    computed = true;
    w1 = static_cast<double>(c);
    w2 = 0.0;
    log("GRD " + plain(static_cast<double>(c)));
  }
  tRegVar r = evaluatedCut(Campo, c, computed, p1, p2, w1, w2, Contexto);
  if (q1 != 0 && q2 != 0) {
    r.Valor = Variant(lo);
    r.Limite = Variant(hi);
  } else {
    r.Valor = v;
  }
  Application->ProcessMessages();
  stopWhenCancelled();
  return r;
}

tRegVar TFrmPrincipal::AvaliaCorteValor(const std::string& Campo, const Variant& v, const std::string& Clausula,
                                        Integer tipo, tRegContexto Contexto) {
  useDotDecimals();
  log(Campo);
  const bool binary = isBinary(v);
  const bool text = binary || isTextLike(v);
  // One text of the value for both parts (15 significant digits for a double), so the two
  // parts and the node texts select complementary rows.
  const std::string vText = binary ? sqlBlob(bytesOf(v)) : VarToStr(v);
  const std::string vSql = binary ? vText : text ? sqlText(vText) : sqlPlainValue(v);
  const std::string ve = varianceExpression(tipo, CampoMeta);
  const std::string a = binary ? sqlBytesOf(sqlName(Campo)) : sqlName(Campo), meta = sqlName(CampoMeta);
  const std::string from = " from " + sqlTableName(NomeTabela) + " where (1=1) " + Clausula;
  std::string sql1 = "Select " + ve + " as variancia, count(" + meta + ") as quantidade" + from + " and " + a +
                     (text ? " = " : " <= ") + vSql;
  const std::string nulls = nullsTerm(Campo, hasNulls(Campo));
  std::string sql2 = "Select " + ve + " as variancia , count(" + meta + ") as quantidade" + from + " and " +
                     (nulls.empty() ? a + (text ? " <> " : " > ") + vSql
                                    : "(" + a + (text ? " <> " : " > ") + vSql + nulls + ")");
  const PartTotals p1 = firstPartTotals(sql1);
  const PartTotals p2 = partTotals(sql2);
  const Integer q1 = p1.Count, q2 = p2.Count;
  if (p1.Read && q1 == 0 && q2 == 0) throw NodeWithoutTarget();
  if (q2 != 0 && q1 != 0) {
    const std::string s1 = varianceText(p1), s2 = varianceText(p2);
    if (text) {
      log("   [" + Clausula + "] " + Campo + "  = " + vText + " Qtde = " + IntToStr(q1) + " Variância = " + s1);
      log("   [" + Clausula + "] " + Campo + " <> " + vText + " Qtde = " + IntToStr(q2) + " Variância = " + s2);
    } else {
      log("   [" + Clausula + "] " + Campo + " <= " + vText + " Qtde = " + IntToStr(q1) + " Variância = " + s1);
      log("   [" + Clausula + "] " + Campo + " > " + vText + "  Qtde = " + IntToStr(q2) + " Variância = " + s2);
    }
  }
  long double c = kNoCriterion;
  double w1 = 0, w2 = 0;
  bool computed = false;
  if (tipo >= 0 && tipo <= 2) {
    computed = partsCriterion(tipo, p1, p2, Contexto, c, w1, w2);
  } else if (tipo == 3) {
    try {
      c = grd(q1, q2, TotalRegistros);
      computed = true;
      w1 = static_cast<double>(c);
      w2 = 0.0;
      log("GRD " + plain(static_cast<double>(c)));
    } catch (Exception&) {
      log("Menor " + IntToStr(q1) + " Maior " + IntToStr(q2) + "  " + sql2);
      c = kNoCriterion;
    }
  }
  tRegVar r = evaluatedCut(Campo, c, computed, p1, p2, w1, w2, Contexto);
  r.Valor = v;
  r.Limite = v;
  Application->ProcessMessages();
  stopWhenCancelled();
  return r;
}

// ---------------------------------------------------------------------------------------
// The report.

void TFrmPrincipal::MontaResumo(const std::string& Campo) {
  // One update for the whole report: each stratum adds lines to both controls.
  UpdateLock strataUpdate(Mestrato->Lines());
  UpdateLock reportUpdate(Redit1->Lines());
  Mestrato->Lines()->Clear();
  Redit1->Lines()->Clear();
  // The report's lines reach its page in pieces of many strata, not line by line, and between
  // the pieces the window answers. What was gathered is shown also when a query fails part way.
  std::string report;
  ScopeExit showReport([&] { showReportPiece(report); });
  const std::string c = sqlName(Campo);
  auto q = openQuery(" select  varp(" + c + ") as vari, " + finiteOrNull("avg(" + c + ")") +
                     " as media, count(*) as qtde, count(" + c + ") as valores from " + sqlTableName(NomeTabela) +
                     " where (1=1) ");
  if (!q->Eof()) {
    const Integer values = q->FieldByName("valores")->AsInteger();
    report += "RESUMO\r\n";
    report += "Atributo meta : " + Format(" média %s, Casos  %d, variância %s ",
                                          reportStatistic(q->FieldByName("media"), values),
                                          q->FieldByName("qtde")->AsInteger(),
                                          reportStatistic(q->FieldByName("vari"), values)) +
              "\r\n";
  }
  q.reset();
  RelataEstratos(Campo, report);
}

std::string TFrmPrincipal::reportStatistic(TField* Field, Integer Count) {
  double value = 0;
  if (!targetStatistic(Field, Count, value) || Field->IsNull()) return kNotComputed;
  return Format("%8.4f", value);
}

void TFrmPrincipal::showReportPiece(std::string& Report) {
  if (Report.empty()) return;
  // A caret past the end (both ends of the selection alike) stands at the end of the text.
  Redit1->SetSelStart(std::numeric_limits<Integer>::max());
  Redit1->SetSelText(Report);
  Report.clear();
}

void TFrmPrincipal::RelataEstratos(const std::string& Campo, std::string& Report) {
  std::string S;
  Integer n = 0;
  // The progress bar goes across the strata once more (the run left it full).
  reportStrata_ = 0;
  for (TTreeNode* node = tvArvore->Items()->GetFirstNode(); node; node = node->GetNext())
    if (node->Level() > 0 && !node->HasChildren()) ++reportStrata_;
  Aguarde->SetPosition(0);
  // Walks the tree from the node after the top item: each leaf (its missing first child)
  // closes one stratum whose condition is the texts on its path joined by " and ".
  std::function<void(std::string&, TTreeNode*)> PercorreArvore = [&](std::string& S, TTreeNode* Node) {
    if (!Node) {
      ++n;
      RelataEstrato(Campo, S, n, Report);
      return;
    }
    std::string onEntry = S;
    if (Trim(S).empty())
      S = " and " + S + Node->Text();
    else
      S = S + " and " + Node->Text();
    PercorreArvore(S, Node->GetFirstChild());
    if (TTreeNode* next = Node->GetNextSibling()) PercorreArvore(onEntry, next);
  };
  TTreeNode* top = tvArvore->TopItem();
  if (!top) top = tvArvore->Items()->GetFirstNode();
  PercorreArvore(S, top ? top->GetNext() : nullptr);
}

void TFrmPrincipal::RelataEstrato(const std::string& Campo, const std::string& S, Integer n,
                                  std::string& Report) {
  // The report of thousands of strata takes a while: Cancel is heard between two strata, and the
  // report so far reaches its page every kReportPiece strata.
  if (n % kReportPiece == 0) showReportPiece(Report);
  Aguarde->SetPosition(static_cast<Integer>(std::min<long long>(100, 100LL * n / std::max<Integer>(1, reportStrata_))));
  Application->ProcessMessages();
  stopWhenCancelled();
  const std::string c = sqlName(Campo), table = sqlTableName(NomeTabela);
  Mestrato->Lines()->Add("Select * from " + table + " where (1=1) " + S);
  auto q = openQuery("Select varp(" + c + ") as Variancia, count(" + c + ") as Contador, " +
                     finiteOrNull("avg(" + c + ")") + " as media from " + table + " where (1=1) " + S);
  const Integer values = q->Eof() ? 0 : q->FieldByName("Contador")->AsInteger();
  if (values > 0) {
    Report += "\r\nEstrato: " + IntToStr(n) + "\r\n   " + S + "\r\n   " +
              Format("Variância %s, Média  %s, Quantidade %d ", reportStatistic(q->FieldByName("Variancia"), values),
                     reportStatistic(q->FieldByName("media"), values), values) +
              "\r\n";
  }
}

// ---------------------------------------------------------------------------------------
// The window's handlers.

void TFrmPrincipal::FormCreate(TObject* Sender) {
  cxSetResourceString(&scxGridGroupByBoxCaption, "Arraste o cabeçalho de coluna para agrupar por esta coluna");
  useDotDecimals();
  // A change of the system's settings while the program runs (any, not only the regional ones)
  // would read the locale's separators again: a ',' before the decimals in the strata's SQL.
  Application->SetUpdateFormatSettings(false);
  Tabela->SetOnPostError(TDataSetErrorEvent(this, &TFrmPrincipal::tablePostError));
  Tabela->SetOnDeleteError(TDataSetErrorEvent(this, &TFrmPrincipal::tableDeleteError));
  tvArvore->SetOnKeyDown(TKeyEvent(this, &TFrmPrincipal::treeKeyDown));
  edTabela->SetOnChange(TNotifyEvent(this, &TFrmPrincipal::tableNameChange));
  // A run's log reaches hundreds of thousands of lines, its stratum list and its report thousands:
  // the memos keep them and draw the page in view, so showing, scrolling, resizing and closing
  // cost no measure of every line. The report is still saved as the rich edit writes it.
  mm1->SetDrawsOwnLines(true);
  Mestrato->InnerMemo()->SetDrawsOwnLines(true);
  Redit1->SetDrawsOwnLines(true);
  Application->SetOnException(TExceptionEvent(this, &TFrmPrincipal::applicationException));
}

namespace {

// Why a file could not be written, when E is the class library's refusal to create it: its text
// names the file and then gives the system's reason, a sentence, told here in Portuguese. ""
// for any other failure.
std::string writeRefusal(const Exception& E) {
  if (!dynamic_cast<const EFCreateError*>(&E)) return std::string();
  const std::string& m = E.Message();
  const size_t at = m.find("\". ");
  const std::string reason = at == std::string::npos ? std::string() : TrimRight(m.substr(at + 3));
  const std::string words =
      systemReasonInWords(!reason.empty() && reason.back() == '.' ? reason.substr(0, reason.size() - 1) : reason);
  return "o sistema não deixou gravá-lo" + (words.empty() ? std::string() : " (" + words + ")");
}

// Whether the user may open File for reading: false only where the system refuses the access.
bool userMayRead(const std::string& File) {
  HANDLE h = CreateFileA(File.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return GetLastError() != ERROR_ACCESS_DENIED;
  CloseHandle(h);
  return true;
}

}  // namespace

void TFrmPrincipal::applicationException(TObject* Sender, const Exception& E) {
  // A save of the settings fails alike from every path that saves them (the close, the
  // toolbar's button, the bar's menu): known by the form storage as the sender, or by the
  // failure naming the settings file.
  const std::string& file = JvAppIniFileStorage1->FullFileName();
  const bool settings =
      Sender == IniSave || (!file.empty() && AnsiPos(AnsiUpperCase(file), AnsiUpperCase(E.Message())) > 0);
  std::string cause;
  if (settings && dynamic_cast<const EJvAppStorageError*>(&E) && JvAppIniFileStorage1->ReadOnly())
    // A file the user may not even read shows as read-only too, but no mark is what keeps it.
    cause = userMayRead(file) ? "o arquivo está marcado como somente leitura"
                              : "o sistema não deixou gravá-lo (o acesso foi negado)";
  else if (settings)
    cause = writeRefusal(E);
  if (cause.empty()) {
    Application->ShowException(E);
    return;
  }
  Application->MessageBox("Não foi possível salvar as configurações do programa no arquivo \"" +
                              JvAppIniFileStorage1->FullFileName() + "\": " + cause + ".",
                          nullptr, MB_OK | MB_ICONSTOP);
}

namespace {

// Marks a node open in the tree control without the control's own opening (no notices, no
// new layout): for a node out of sight, whose rows show when its closed ancestor opens.
void markOpen(TTreeNode* Node) {
  if (!Node->Handle() || !Node->ItemId()) return Node->Expand(false);
  TVITEMA item{};
  item.mask = TVIF_STATE;
  item.hItem = Node->ItemId();
  item.stateMask = TVIS_EXPANDED;
  item.state = TVIS_EXPANDED;
  SendMessageA(Node->Handle(), TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

}  // namespace

void TFrmPrincipal::treeKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
  if (Key != VK_MULTIPLY || Shift.Contains(ssCtrl) || Shift.Contains(ssAlt)) return;
  TTreeNode* top = tvArvore->Selected();
  if (!top || !top->HasChildren()) return;
  // "*" opens every node under the selected one. The tree control would open node after node,
  // and each opening works out the visible rows and the scroll bars again and tells the window
  // twice: seconds for the thousands of nodes of a large run. Here the nodes that are out of
  // sight (under a closed node) are only marked open, which the control takes without work of
  // its own, and the few closed nodes in sight open as the tree control opens them, the deepest
  // first, so that each shows its whole marked subtree at once. The list is laid out and painted
  // once, when the update ends.
  {
    UpdateLock<TTreeNodes> update(tvArvore->Items());
    std::vector<TTreeNode*> shownClosed;  // closed nodes in sight, in pre-order
    std::vector<std::pair<TTreeNode*, bool>> pending{{top, true}};
    while (!pending.empty()) {
      auto [node, shown] = pending.back();
      pending.pop_back();
      if (!node->HasChildren()) continue;
      const bool open = node->Expanded();
      if (!shown) markOpen(node);
      else if (!open) shownClosed.push_back(node);
      std::vector<TTreeNode*> children;
      for (TTreeNode* child = node->GetFirstChild(); child; child = child->GetNextSibling()) children.push_back(child);
      for (auto child = children.rbegin(); child != children.rend(); ++child) pending.emplace_back(*child, shown && open);
    }
    for (auto node = shownClosed.rbegin(); node != shownClosed.rend(); ++node) (*node)->Expand(false);
  }
  Key = 0;
}

void TFrmPrincipal::tablePostError(TDataSet* DataSet, EDatabaseError& E, TDataAction& Action) {
  // The failure goes on to the program's error display as before (once; the data set takes the
  // change back where the file cannot hold it), in words that name the table and the file.
  const std::string table = "Não foi possível gravar a alteração na tabela \"" + Trim(NomeTabela) + "\": ";
  if (Con->IsReadOnlyFile()) {
    E.SetMessage(table + "o arquivo \"" + databaseFile() +
                 "\" só pode ser lido (um banco de dados Access é lido, não alterado), e a alteração foi desfeita.");
  } else {
    const std::string reason = engineReason(this, E.Message(), Trim(NomeTabela));
    E.SetMessage(table + (reason.empty() ? "o banco de dados do arquivo \"" + databaseFile() + "\" recusou a alteração"
                                         : reason) + ".");
  }
  Action = daFail;
}

void TFrmPrincipal::tableDeleteError(TDataSet* DataSet, EDatabaseError& E, TDataAction& Action) {
  const std::string table = "Não foi possível apagar o registro da tabela \"" + Trim(NomeTabela) + "\": ";
  if (Con->IsReadOnlyFile()) {
    E.SetMessage(table + "o arquivo \"" + databaseFile() +
                 "\" só pode ser lido (um banco de dados Access é lido, não alterado), e nada foi apagado.");
  } else {
    const std::string reason = engineReason(this, E.Message(), Trim(NomeTabela));
    E.SetMessage(table + (reason.empty() ? "o banco de dados do arquivo \"" + databaseFile() + "\" recusou a exclusão"
                                         : reason) + ".");
  }
  Action = daFail;
}

void TFrmPrincipal::FormShow(TObject* Sender) { Paginas->SetActivePage(Dados); }

std::string TFrmPrincipal::databaseFile() {
  // A name without a drive or a leading '\' (the settings file the build writes names the
  // sample so) is found in the program's folder, wherever the program was copied or moved.
  const std::string name = EdArquivo->FileName();
  if (name.empty() || !ExtractFileDrive(name).empty() || name[0] == '\\' || name[0] == '/') return name;
  return ExtractFilePath(ParamStr(0)) + name;
}

void TFrmPrincipal::BtnAbrirBancoClick(TObject* Sender) {
  if (running_) return;
  const std::string file = databaseFile();
  if (FileExists(file))
    EdArquivoExit(Sender);
  else if (Trim(EdArquivo->FileName()).empty())
    Application->MessageBox("Não foi possível abrir o arquivo: o nome do arquivo está vazio; escreva no campo "
                            "\"Base de Dados:\" o nome do arquivo do banco de dados (Access ou SQLite), ou escolha-o "
                            "pelo botão ao lado do campo.");
  else if (DirectoryExists(file))
    Application->MessageBox("Não foi possível abrir o arquivo \"" + ExcludeTrailingPathDelimiter(file) +
                            "\": é uma pasta, não um arquivo; escreva no campo \"Base de Dados:\" o nome de um arquivo "
                            "de banco de dados (Access ou SQLite).");
  else if (SpecialFileExists(file))
    Application->MessageBox("Não foi possível abrir o arquivo \"" + file +
                            "\": não é um arquivo comum, mas um pipe, um dispositivo ou um socket; escreva no campo "
                            "\"Base de Dados:\" o nome de um arquivo de banco de dados (Access ou SQLite).");
  else
    Application->MessageBox("O arquivo \"" + file + "\" não foi encontrado.");
  BtnGerarEstrato->SetEnabled(Tabela->Active());
}

void TFrmPrincipal::clearResults() {
  // The log first and before anything else reaches its window: a large run's log may still wait
  // to be handed to the edit control, which would lay out every one of its lines.
  mm1->Lines()->Clear();
  tvArvore->Items()->Clear();
  Mestrato->Lines()->Clear();
  Redit1->Lines()->Clear();
}

void TFrmPrincipal::EdArquivoExit(TObject* Sender) {
  if (running_) return;
  // A large table, or an Access file, takes seconds to read: meanwhile the window answers (it
  // paints, moves, draws the wait box) and the user's input is dropped, as a busy window's is,
  // so that no command runs in the middle of the read (another "Abrir", a run, a click on the
  // half-made grid). The window's close stops the read and ends the program, as it ends a run.
  RunGuard busy(running_);
  AnsweringWhileBusy answering(this, Aguarde, AnsweringWhileBusy::Steering::CloseOnly);
  Con->SetWhileOpening([&answering] { answering.AnswerOrStop(); });
  ScopeExit readDone([this] { Con->SetWhileOpening(nullptr); });
  // The results of a run belong to the table as it was read then: opening a table, another or
  // the same one read again, starts without them.
  clearResults();
  Aguarde->ShowModeless();
  ScopeExit closeProgress([this] { Aguarde->CloseModeless(); });
  Aguarde->SetPosition(1);
  Aguarde->SetText("Abrindo base de dados");
  Tabela->Close();
  Con->Close();
  NomeTabela = edTabela->Text();
  // The file name is quoted as connection strings quote values, so a name holding ';' or
  // quotes names its own file.
  Con->SetConnectionString(
      "Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=" + ConnectionStringQuote(databaseFile()) +
      ";Mode=Share Deny None;"
      "Extended Properties=\"\";Jet OLEDB:System database=\"\";Jet OLEDB:Registry Path=\"\";"
      "Jet OLEDB:Database Password=\"\";Jet OLEDB:Engine Type=5;Jet OLEDB:Database Locking Mode=1;"
      "Jet OLEDB:Global Partial Bulk Ops=2;Jet OLEDB:Global Bulk Transactions=1;"
      "Jet OLEDB:New Database Password=\"\";Jet OLEDB:Create System Database=False;"
      "Jet OLEDB:Encrypt Database=False;Jet OLEDB:Don't Copy Locale on Compact=False;"
      "Jet OLEDB:Compact Without Replica Repair=False;Jet OLEDB:SFP=False");
  GradeDBTableView1->ClearItems();
  // Which step failed tells the user what to mend: the file, or the table's name or data.
  bool fileOpened = false;
  try {
    {
      // The table's rows and then the grid's records are read in pieces, the window
      // answering between them. The grid shows no rows until its load ends: painting it
      // meanwhile reads none of the records being read.
      TcxCustomDataController* grid = GradeDBTableView1->GetDataController();
      Tabela->SetOnFetchProgress(TFetchProgressEvent(&answering, &AnsweringWhileBusy::FetchProgress));
      // (The grid's load reads the rows already fetched; it is not stopped half-way: its end
      // runs as the lock below ends, also while an exception leaves.)
      grid->SetLoadProgress([&answering](Integer) { answering.Answer(); });
      ScopeExit loaded([this, grid] {
        Tabela->SetOnFetchProgress(nullptr);
        grid->SetLoadProgress(nullptr);
      });
      // The grid reads the table's records once, when its columns are made and the lock
      // ends, instead of once as the table opens and again for the new columns.
      UpdateLock<TcxCustomDataController> gridLoad(grid);
      Aguarde->SetPosition(30);
      Aguarde->ShowModeless();
      Con->Open();
      fileOpened = true;
      Tabela->SQL()->Clear();
      Tabela->SQL()->Add("Select * from " + sqlTableName(NomeTabela));
      Aguarde->SetPosition(70);
      Tabela->Open();
      CamposDependentes->Items()->Clear();
      CamposObrigatorios->Items()->Clear();
      CamposIndependentes->Items()->Clear();
      Tabela->GetFieldNames(CamposDependentes->Items());
      Tabela->GetFieldNames(CamposObrigatorios->Items());
      Tabela->GetFieldNames(CamposIndependentes->Items());
      GradeDBTableView1->GetDataController()->CreateItemsForAllFields();
    }
    Aguarde->SetPosition(100);
  } catch (Exception& e) {
    // Nothing of a table that failed stays: the rows loaded before the failure would be a
    // short result, and a run on them a wrong one.
    Tabela->Close();
    GradeDBTableView1->ClearItems();
    BtnGerarEstrato->SetEnabled(false);
    Aguarde->CloseModeless();
    // A read stopped by the program's close is no failure to tell: the program is ending.
    if (Application->Terminated()) return;
    Application->MessageBox("Não foi possível abrir a tabela " + openFailure(e, fileOpened));
  }
}

std::string TFrmPrincipal::openFailure(const Exception& E, bool FileOpened) {
  const std::string table = "\"" + Trim(NomeTabela) + "\": ";
  const std::string file = "\"" + databaseFile() + "\"";
  if (!FileOpened) {
    // A file the system would not let the program read may be a good database: it is not
    // called something it is not.
    if (const std::string cause = unreadableFileCause(E.Message(), databaseFile()); !cause.empty())
      return table + "o arquivo " + file + " não pôde ser lido: " + cause + ".";
    const std::string cause = fileRefusalCause(E.Message(), databaseFile());
    return table + "o arquivo " + file + " não é um banco de dados Access ou SQLite que o programa consiga ler" +
           (cause.empty() ? "" : ": " + cause) + ".";
  }
  if (Trim(NomeTabela).empty())
    return "do arquivo " + file + ": o nome da tabela está vazio; escreva no campo \"Tabela:\" o nome de uma das "
           "tabelas do arquivo.";
  // A file damaged in its data pages opens and fails only as its rows are read: the cause is
  // the one its open would have given.
  if (const std::string cause = damagedFileCause(E.Message()); !cause.empty())
    return table + "o banco de dados do arquivo " + file + " não conseguiu ler os seus dados: " + cause + ".";
  const std::string reason = engineReason(this, E.Message(), Trim(NomeTabela));
  if (reason.rfind("o arquivo não tem uma tabela", 0) == 0)
    return table + "o arquivo " + file + " não tem uma tabela com esse nome.";
  if (!reason.empty()) return table + reason + ".";
  return table + "o banco de dados do arquivo " + file + " não conseguiu ler os seus dados.";
}

void TFrmPrincipal::EdArquivoChange(TObject* Sender) {
  // The open table is no longer the one the box names: a run needs "Abrir" first.
  BtnGerarEstrato->SetEnabled(false);
  // While a run is in progress its tree must stay: the run holds its nodes.
  if (running_) return;
  if (FileExists(databaseFile())) return;
  Tabela->Close();
  clearResults();
}

void TFrmPrincipal::tableNameChange(TObject* Sender) {
  // As for the file's name: the open table is not the one now named until "Abrir" reads it.
  BtnGerarEstrato->SetEnabled(false);
}

void TFrmPrincipal::btnGeraestratoClick(TObject* Sender) {
  if (BtnGerarEstrato->Enabled()) BtnGerarEstratoClick(Sender);
}

void TFrmPrincipal::CamposDependentesClick(TObject* Sender) {
  Integer index = CamposDependentes->ItemIndex();
  if (index < 0) return;
  bool state = CamposDependentes->Checked(index);
  for (Integer i = 0; i < CamposDependentes->Items()->Count(); ++i) CamposDependentes->SetChecked(i, false);
  CamposDependentes->SetChecked(index, state);
}

void TFrmPrincipal::ckCategoriaClick(TObject* Sender) { cxCatValoresContinuos->SetEnabled(ckCategoria->Checked()); }

void TFrmPrincipal::cxTipoParadaClick(TObject* Sender) {
  bool levels = CxTipoParada->ItemIndex() == 0;
  cxNiveis->SetVisible(levels);
  Label4->SetVisible(levels);
  cxGanho->SetVisible(!levels);
  Label7->SetVisible(!levels);
}

void TFrmPrincipal::saveTree() {
  if (JSalvar->Execute()) saveFile(JSalvar->FileName(), [this](const std::string& f) { tvArvore->SaveToFile(f); });
}

void TFrmPrincipal::saveFile(const std::string& FileName, const std::function<void(const std::string&)>& Save) {
  // The file is written whole or not at all; a failed save leaves the old file as it was.
  try {
    Save(FileName);
  } catch (Exception& e) {
    const std::string cause = writeRefusal(e);
    Application->MessageBox("Não foi possível salvar o arquivo \"" + FileName + "\"" +
                            (cause.empty() ? ". " + e.Message() : ": " + cause + "."));
  }
}

void TFrmPrincipal::ExportarExcel1Click(TObject* Sender) {
  if (running_) return;
  JSalvar->SetTitle("Salvar a árvore");
  JSalvar->SetDefaultExt(".txt");
  saveTree();
}

void TFrmPrincipal::MenuItem1Click(TObject* Sender) {
  if (running_) return;
  JSalvar->SetTitle("Salvar o Relatório");
  JSalvar->SetDefaultExt(".rtf");
  if (JSalvar->Execute())
    saveFile(JSalvar->FileName(), [this](const std::string& f) { Redit1->Lines()->SaveToFile(f); });
}

void TFrmPrincipal::BtnSalvaClick(TObject* Sender) {
  if (running_) return;
  saveTree();
}

void TFrmPrincipal::SalvarCFGClick(TObject* Sender) {
  TJvStoredValues* values = IniSave->StoredValues();
  // The stored values are integers and are read back as integers: an editor's value is kept
  // as the integer the run reads from it; one that is no number fitting 32 bits leaves the
  // stored value as it was (a float would be written in a form an integer cannot be read from).
  auto copy = [values](const char* Name, TcxSpinEdit* Edit) {
    Integer n = 0;
    if (auto* v = values->FindByName(Name))
      if (spinInteger(Edit, n)) v->SetValue(Variant(n));
  };
  copy("QtdeCategorias", cxCatValoresContinuos);
  copy("QtdeNiveis", cxNiveis);
  copy("CxGanho", cxGanho);
  values->WriteAll();
}

void TFrmPrincipal::IniSaveSavePlacement(TObject* Sender) { SalvarCFGClick(Sender); }

void TFrmPrincipal::IniSaveRestorePlacement(TObject* Sender) {
  TJvStoredValues* values = IniSave->StoredValues();
  values->ReadAll();
  if (auto* v = values->FindByName("QtdeCategorias")) cxCatValoresContinuos->SetValue(v->Value());
  if (auto* v = values->FindByName("QtdeNiveis")) cxNiveis->SetValue(v->Value());
  if (auto* v = values->FindByName("CxGanho")) cxGanho->SetValue(v->Value());
  // The values just read are written back, so that a first start leaves a complete file. A file
  // that takes no writing (read-only, in a folder that takes no file) keeps what it holds: the
  // user is told when the window's settings are saved as it closes, not for this copy. A file
  // that could not be opened for reading is left as it is until then.
  if (!tellSettingsUnread()) return;
  try {
    values->WriteAll();
  } catch (const EJvAppStorageError&) {
  } catch (const EStreamError&) {
  }
}

bool TFrmPrincipal::tellSettingsUnread() {
  TMemIniFile* ini = JvAppIniFileStorage1->IniFile();
  const std::string head = "As configurações do programa no arquivo \"" + JvAppIniFileStorage1->FullFileName() +
                           "\" não puderam ser lidas (";
  std::string cause;
  switch (ini->ReadFault()) {
    case TMemIniFile::ReadFaultKind::None: return true;
    case TMemIniFile::ReadFaultKind::Unreadable:
    case TMemIniFile::ReadFaultKind::Folder: {
      std::string reason = ini->ReadFault() == TMemIniFile::ReadFaultKind::Folder
                               ? "há uma pasta com esse nome no lugar do arquivo"
                               : systemReasonInWords(ini->ReadFaultReason());
      if (reason.empty()) reason = "o sistema não deixou o programa abrir o arquivo";
      Application->MessageBox(head + reason +
                                  "): o programa começa com as configurações padrão e não altera o arquivo agora; "
                                  "ao fechar, o programa tenta gravar nele as suas configurações.",
                              nullptr, MB_OK | MB_ICONWARNING);
      return false;
    }
    case TMemIniFile::ReadFaultKind::UnmarkedWideText:
      cause = "o texto não está na página de código do Windows, nem em UTF-8 ou UTF-16 com a marca que os identifica";
      break;
    case TMemIniFile::ReadFaultKind::NoSection: cause = "nenhuma das suas linhas abre uma seção, como [Principal]"; break;
  }
  Application->MessageBox(head + cause +
                              "): o programa começa com as configurações padrão e as grava no arquivo, no lugar do "
                              "seu conteúdo, assim que esta mensagem é fechada.",
                          nullptr, MB_OK | MB_ICONWARNING);
  return true;
}

void TFrmPrincipal::AguardeCancel(TObject* Sender) {}

// ---------------------------------------------------------------------------------------

namespace UPrincipalUnit {

namespace {
// The classes the window's stored description names, so reading it finds them by name.
std::vector<TClass> formClasses() {
  return {TFrmPrincipal::StaticClass(),     TcxButton::StaticClass(),          TcxRadioGroup::StaticClass(),
          TcxSpinEdit::StaticClass(),       TcxMemo::StaticClass(),            TcxCheckBox::StaticClass(),
          TcxGrid::StaticClass(),           TcxGridLevel::StaticClass(),       TcxGridDBTableView::StaticClass(),
          TdxBarManager::StaticClass(),     TdxBarButton::StaticClass(),       TdxBarSubItem::StaticClass(),
          TdxSideBar::StaticClass(),        TdxStatusBar::StaticClass(),       TJvFilenameEdit::StaticClass(),
          TJvSaveDialog::StaticClass(),     TJvProgressDialog::StaticClass(),  TJvgPageControl::StaticClass(),
          TJvRadioGroup::StaticClass(),     TJvAppIniFileStorage::StaticClass(), TJvFormStorage::StaticClass(),
          TPanel::StaticClass(),            TLabel::StaticClass(),             TEdit::StaticClass(),
          TMemo::StaticClass(),             TCheckListBox::StaticClass(),      TPageControl::StaticClass(),
          TTabSheet::StaticClass(),         TTreeView::StaticClass(),          TRichEdit::StaticClass(),
          TADOConnection::StaticClass(),    TADOQuery::StaticClass(),          TDataSource::StaticClass(),
          TImageList::StaticClass(),        TPopupMenu::StaticClass(),         TMenuItem::StaticClass()};
}
}  // namespace

void Initialize() {
  RegisterClasses(formClasses());
}
void Finalize() {}

}  // namespace UPrincipalUnit
