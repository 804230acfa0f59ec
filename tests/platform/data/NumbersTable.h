#pragma once
// A SQLite file with one large table, Numeros: Id 1 .. ACount (INTEGER PRIMARY KEY) and Nome
// "N<Id>", written by the engine in one statement.
#include <string>

#include "platform/data/DataTestSupport.h"
#include "platform/native/JetEngine.h"

namespace datatest {

inline void WriteNumbersFile(const std::string& APath, int ACount) {
  native::OpenOptions options;
  options.create = true;
  native::JetDatabase db(UnixPath(APath), options);
  db.execute("create table Numeros (Id INTEGER PRIMARY KEY, Nome " +
             native::jetTypeDeclaration(native::JetType::Text, 20) + ")");
  db.execute("with recursive c(x) as (select 1 union all select x + 1 from c where x < " + std::to_string(ACount) +
             ") insert into Numeros select x, 'N' || x from c");
}

}  // namespace datatest
