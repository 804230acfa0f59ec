#pragma once
// Why the database engine refused to open a file, in the program's words: the engine says
// what it found (a text file, a truncated or damaged Access file, a table whose rows or values
// cannot be read whole, a damaged SQLite file) in its own terms, and the user reads it here
// in Portuguese, after the program's sentence that the file cannot be read. The system's own
// reasons (a file the user may not read, a disk that is full) are told in Portuguese too.
#include <string>

// The cause of the engine's refusal Message (the database layer's text, the file named in it
// as File) as a Portuguese clause that follows a colon, without a final full stop; "" when the
// message names no cause the user can act on.
std::string fileRefusalCause(const std::string& Message, const std::string& File);

// The cause, in the same words, when Message (the engine's failure of a query, as the database
// layer gives it) says that the SQLite file is damaged where the query read it: a file damaged
// in its data pages opens and fails only as its rows are read. "" for any other failure.
std::string damagedFileCause(const std::string& Message);

// The cause when the engine's refusal Message says that the system would not let the program
// read the file File at all (not what the file holds): a clause such as "o usuário não tem
// permissão para lê-lo"; "" for any other refusal.
std::string unreadableFileCause(const std::string& Message, const std::string& File);

// The system's reason for a failed file operation (its sentence, as the class library puts it
// after the file's name, without the final full stop) in Portuguese: "o acesso foi negado", "o
// disco está cheio" ...; "" when it is none of the reasons known here.
std::string systemReasonInWords(const std::string& Reason);
