#pragma once
// Helpers of the lookup editors' tests: a SQLite file of twelve Brazilian states the tests
// write (Sigla, Nome, Regiao), opened through a query and a data source.
#include <memory>
#include <string>

#include "platform/data/ADODB.h"
#include "platform/data/DataTestSupport.h"
#include "platform/native/JetEngine.h"

namespace lookuptest {

// The twelve states, in the file's order.
inline const char* const kStates[][3] = {
    {"SP", "Sao Paulo", "Sudeste"},   {"RJ", "Rio de Janeiro", "Sudeste"}, {"MG", "Minas Gerais", "Sudeste"},
    {"BA", "Bahia", "Nordeste"},      {"PR", "Parana", "Sul"},             {"RS", "Rio Grande do Sul", "Sul"},
    {"PE", "Pernambuco", "Nordeste"}, {"CE", "Ceara", "Nordeste"},         {"PA", "Para", "Norte"},
    {"SC", "Santa Catarina", "Sul"},  {"AM", "Amazonas", "Norte"},         {"GO", "Goias", "Centro-Oeste"},
};
constexpr Integer kStateCount = 12;

// The file in a folder of its own, open as "select * from Estados" through Source; the
// folder goes with the object.
class StatesTable {
public:
  StatesTable() {
    dir = datatest::MakeTempDir();
    path = dir + "\\estados.db";
    {
      native::OpenOptions options;
      options.create = true;
      native::JetDatabase db(datatest::UnixPath(path), options);
      db.execute("create table Estados (Sigla " + native::jetTypeDeclaration(native::JetType::Text, 2) + ", Nome " +
                 native::jetTypeDeclaration(native::JetType::Text, 30) + ", Regiao " +
                 native::jetTypeDeclaration(native::JetType::Text, 20) + ")");
      for (const auto& s : kStates)
        db.execute(std::string("insert into Estados values ('") + s[0] + "', '" + s[1] + "', '" + s[2] + "')");
    }
    connection = std::make_unique<TADOConnection>(nullptr);
    connection->SetConnectionString(datatest::ConnectionStringFor(path));
    query = std::make_unique<TADOQuery>(nullptr);
    query->SetConnection(connection.get());
    query->SQL()->SetText("select * from Estados");
    source = std::make_unique<TDataSource>(nullptr);
    source->SetDataSet(query.get());
    query->Open();
  }
  ~StatesTable() {
    source.reset();
    query.reset();
    connection.reset();
    datatest::RemoveTree(dir);
  }
  StatesTable(const StatesTable&) = delete;
  StatesTable& operator=(const StatesTable&) = delete;

  std::string dir, path;
  std::unique_ptr<TADOConnection> connection;
  std::unique_ptr<TADOQuery> query;
  std::unique_ptr<TDataSource> source;
};

}  // namespace lookuptest
