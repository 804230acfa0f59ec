/*
 * Puts the English failure texts of the database layer and the system into Portuguese clauses by
 * looking for fixed phrases in them. fileRefusalCause first seeks the head that names the file as
 * Access or SQLite and hands the text after it to accessCause or sqliteCause, whose answer is
 * final; otherwise it tries phrases found anywhere in the message. systemReasonInWords goes the
 * other way round, comparing the reason with the system's own text for each known code. Nothing is
 * kept between calls except constant tables, and an empty result means that no phrase matched.
 */
#include "app/FileRefusal.h"

#include <cstddef>
#include <initializer_list>

#include "platform/rtl/SysUtils.h"

namespace {

// A text of the reader or the system, and the cause it tells the user.
struct Worded {
  // accessCause compares this with the start of the reason, unreadableFileCause with the whole of
  // it.
  const char* Text;
  const char* Cause;
};

constexpr size_t npos = std::string::npos;

// A Text shorter than Head compares unequal, so callers need no length check first.
bool startsWith(const std::string& Text, const std::string& Head) { return Text.compare(0, Head.size(), Head) == 0; }

// The text after the first Head in Message, and whether there was one.
bool textAfter(const std::string& Message, const std::string& Head, std::string& Rest) {
  // Head may stand anywhere, so a component's name put before it does no harm. Rest is left
  // untouched when there is none.
  const size_t at = Message.find(Head);
  if (at == npos) return false;
  Rest = Message.substr(at + Head.size());
  return true;
}

std::string quoted(const std::string& Name) { return "\"" + Name + "\""; }

// The engine's account of a damaged table: what Why, the part after "table <name> is
// damaged: ", says of the table Table.
std::string tableDamage(const std::string& Table, const std::string& Why) {
  const std::string table = "da tabela " + quoted(Table);
  const std::string noKey = " has no value in its primary key column ";
  // For "row 12 has no value in its primary key column id", k is 6, so the two characters from
  // position 4 are the row "12" and what follows the phrase is the column "id".
  if (const size_t k = Why.find(noKey); startsWith(Why, "row ") && k != npos)
    return "a linha " + Why.substr(4, k - 4) + " " + table + " não tem valor na sua chave primária (coluna " +
           quoted(Why.substr(k + noKey.size())) + ")";
  const std::string sameKey = "two rows have the same primary key ";
  if (startsWith(Why, sameKey)) return "duas linhas " + table + " têm a mesma chave primária " + Why.substr(sameKey.size());
  std::string value;
  if (textAfter(Why, "a value of column ", value)) {
    // Tried before the endings below, as the detail after this colon could hold one of them and
    // give the wrong clause.
    if (const size_t k = value.find(" cannot be read whole: "); k != npos)
      return "um valor da coluna " + quoted(value.substr(0, k)) + " " + table +
             " não pode ser lido por inteiro, pois as páginas do arquivo que o guardam estão danificadas";
    // The text before the ending is the column: "nasc is not a date" gives "nasc". With no known
    // ending, the general tests below still run.
    for (const char* ending : {" is not a date", " is not text", " holds a NUL character", " is longer than the column's",
                               " takes ", " lies outside its page"})
      if (const size_t k = value.find(ending); k != npos)
        return "um valor da coluna " + quoted(value.substr(0, k)) + " " + table +
               " está danificado (o tipo da coluna não admite o que o arquivo guarda nele)";
  }
  if (Why.find("lies beyond the end of the file") != npos)
    return "o arquivo termina antes das páginas " + table + " (ele está truncado)";
  for (const char* definition : {"has no type", "has no name", "two columns are named", "are stored in the same place"})
    if (Why.find(definition) != npos) return "a definição das colunas " + table + " está danificada";
  // Damage in words not matched above still gets a clause, so the result is never empty.
  return "as páginas " + table + " estão danificadas";
}

// What the Access reader said of the file (Why, after "cannot open the Access file '<file>': ").
std::string accessCause(const std::string& Why) {
  const std::string damaged = " is damaged: ";
  // "table Clientes is damaged: ..." has k at 14, and the eight characters from position 6 are the
  // name. The test for "table " matters: the reason about MSysObjects holds " is damaged: " too
  // and belongs to the fixed list below.
  if (const size_t k = Why.find(damaged); startsWith(Why, "table ") && k != npos)
    return tableDamage(Why.substr(6, k - 6), Why.substr(k + damaged.size()));
  for (const char* head : {"cannot read the columns of table ", "cannot read table "})
    if (startsWith(Why, head))
      return "a definição da tabela " + quoted(Why.substr(std::string(head).size())) + " não pode ser lida";
  const std::string tooLong = "reading it took longer than ";
  // Takes the number up to the next blank: "60 seconds" gives "60". Without a blank the count is
  // still larger than the text, and substr stops at its end.
  if (startsWith(Why, tooLong))
    return "a leitura demorou mais de " + Why.substr(tooLong.size(), Why.find(' ', tooLong.size()) - tooLong.size()) +
           " segundos e foi interrompida; o arquivo provavelmente está danificado";
  // The reader's other causes, in fixed words; the first whose start matches.
  static const Worded fixed[] = {
      {"the file is truncated", "o arquivo Access está truncado (o seu tamanho não é um número inteiro de páginas)"},
      {"it is not an Access database", "ele começa como um arquivo Access, mas está danificado demais para ser lido"},
      {"its list of tables (MSysObjects) is damaged: its data page ",
       "o arquivo termina antes da sua lista de tabelas (ele está truncado)"},
      {"its list of tables", "a lista de tabelas do arquivo está danificada"},
      {"the reader stopped abnormally", "a leitura parou de forma anormal; o arquivo provavelmente está danificado"},
      {"the import helper mdb2sqlite was not found",
       "o leitor de arquivos Access que acompanha o programa (mdb2sqlite) não foi encontrado"},
      {"the import helper", "o leitor de arquivos Access que acompanha o programa (mdb2sqlite) não pôde ser iniciado"},
  };
  // Order matters in this table: the longer "its list of tables (MSysObjects)..." and "the import
  // helper mdb2sqlite..." stand before the shorter starts that would match them too.
  for (const Worded& f : fixed)
    if (startsWith(Why, f.Text)) return f.Cause;
  // The caller then tells the refusal without a cause.
  return std::string();
}

// What SQLite said of the file (Why, after "cannot open the SQLite file '<file>': ").
std::string sqliteCause(const std::string& Why) {
  // The single word is enough here, and damagedFileCause relies on it by passing just "malformed".
  if (Why.find("malformed") != npos) return "o arquivo SQLite está danificado (a sua estrutura interna está corrompida)";
  if (Why.find("file is not a database") != npos)
    return "ele começa como um arquivo SQLite, mas o seu cabeçalho está danificado";
  if (Why.find("locked") != npos || Why.find("busy") != npos) return "outro programa o mantém bloqueado";
  if (Why.find("disk I/O error") != npos) return "o disco falhou ao lê-lo";
  if (Why.find("out of memory") != npos) return "falta memória para abri-lo";
  // SQLite's other reasons are its own English words, which say nothing more to the user.
  return "o SQLite não conseguiu abri-lo";
}

}  // namespace

// File must be spelled exactly as the message has it, since most phrases are sought together with
// the quoted name.
std::string fileRefusalCause(const std::string& Message, const std::string& File) {
  const std::string named = "'" + File + "'";
  std::string rest;
  if (textAfter(Message, "cannot open the Access file " + named + ": ", rest)) return accessCause(rest);
  if (textAfter(Message, "cannot open the SQLite file " + named + ": ", rest)) return sqliteCause(rest);
  // Comes after the two heads, so a message that names the file's format is judged by its own
  // reason first.
  if (const std::string cause = damagedFileCause(Message); !cause.empty()) return cause;
  if (Message.find("the Access file " + named + " was read but its tables could not be loaded") != npos)
    return "as tabelas lidas do arquivo não puderam ser carregadas na memória";
  if (Message.find("cannot create a temporary folder for the Access import") != npos)
    return "não foi possível criar a pasta temporária em que o arquivo Access é lido";
  if (Message.find("the database file " + named + " is empty") != npos) return "o arquivo está vazio";
  if (Message.find(named + " is a text file") != npos) return "é um arquivo de texto";
  if (Message.find(named + " is not a file but a named pipe") != npos)
    return "não é um arquivo comum, mas um pipe, um dispositivo ou um socket";
  if (Message.find(named + " is neither an Access database") != npos)
    return "o seu conteúdo não começa como o de um arquivo Access (.mdb, .accdb) ou SQLite";
  if (Message.find("the database file " + named + " does not exist") != npos) return "o arquivo não foi encontrado";
  // Gives a clause for every reason the system may state after its head, known or not, so the
  // empty result below is left to messages that match nothing.
  if (const std::string cause = unreadableFileCause(Message, File); !cause.empty()) return cause;
  return std::string();
}

// Looks for SQLite's full phrases, not the single words sqliteCause accepts, because a query's
// failure can quote names: "no such table: malformed" must give "".
std::string damagedFileCause(const std::string& Message) {
  // The short argument only picks sqliteCause's branch, so the wording stands in one place.
  if (Message.find("database disk image is malformed") != npos) return sqliteCause("malformed");
  if (Message.find("file is not a database") != npos) return sqliteCause("file is not a database");
  return std::string();
}

std::string unreadableFileCause(const std::string& Message, const std::string& File) {
  std::string rest;
  // An empty result means only that the message is of another kind; openFailure then goes on to
  // fileRefusalCause.
  if (!textAfter(Message, "the database file '" + File + "' cannot be read: ", rest)) return std::string();
  // The system's reasons (the C library's texts) a user can act on; any other is a fault of the
  // disk or of the system, told without the system's English words.
  static const Worded reasons[] = {
      {"Permission denied", "o usuário não tem permissão para lê-lo"},
      {"Operation not permitted", "o usuário não tem permissão para lê-lo"},
      {"Input/output error", "o disco falhou ao lê-lo"},
      {"Too many levels of symbolic links", "o seu nome leva a um ciclo de atalhos (links simbólicos)"},
      {"File name too long", "o seu nome é longo demais"},
      {"Too many open files", "o programa tem arquivos abertos demais"},
      {"Cannot allocate memory", "falta memória"},
  };
  // The whole reason must be equal: "Permission denied" with anything after it falls to the
  // general clause.
  for (const Worded& r : reasons)
    if (rest == r.Text) return r.Cause;
  // Never empty once the head was found, which keeps openFailure from calling an unreadable file
  // no database.
  return "o sistema não deixa lê-lo";
}

std::string systemReasonInWords(const std::string& Reason) {
  // The system's sentences are matched against its own texts for each code, so the words it
  // uses do not matter.
  struct Known {
    DWORD Code;
    const char* Words;
  };
  static const Known known[] = {
      {ERROR_ACCESS_DENIED, "o acesso foi negado"},
      {ERROR_DISK_FULL, "o disco está cheio"},
      {ERROR_HANDLE_DISK_FULL, "o disco está cheio"},
      {ERROR_DISK_QUOTA_EXCEEDED, "a cota de disco do usuário acabou"},
      {ERROR_WRITE_PROTECT, "o disco está protegido contra gravação"},
      {ERROR_SHARING_VIOLATION, "outro programa está usando o arquivo"},
      {ERROR_LOCK_VIOLATION, "outro programa bloqueou o arquivo"},
      {ERROR_PATH_NOT_FOUND, "a pasta do arquivo não existe"},
      {ERROR_FILE_NOT_FOUND, "a pasta do arquivo não existe"},
      {ERROR_INVALID_NAME, "o nome do arquivo não é válido"},
      {ERROR_FILENAME_EXCED_RANGE, "o nome do arquivo é longo demais"},
      {ERROR_NOT_READY, "o disco não está pronto"},
      {ERROR_WRITE_FAULT, "o disco falhou ao gravá-lo"},
      {ERROR_IO_DEVICE, "o disco falhou ao gravá-lo"},
      {ERROR_NETWORK_ACCESS_DENIED, "o acesso pela rede foi negado"},
  };
  const std::string reason = Trim(Reason);
  // Should two codes share one system text, the earlier entry decides.
  for (const Known& k : known) {
    std::string text = Trim(SysErrorMessage(k.Code));
    // The reason comes without its final full stop, so "Access is denied." has to lose its own
    // before the two can be equal.
    if (!text.empty() && text.back() == '.') text.pop_back();
    // A code without a text is skipped; otherwise it would equal an empty reason, which
    // writeRefusal passes when it finds none in the message.
    if (!text.empty() && SameText(text, reason)) return k.Words;
  }
  return std::string();
}
