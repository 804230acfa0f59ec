#pragma once
// Why the database engine refused to open a file, in the program's words: the engine says
// what it found (a text file, a truncated or damaged Access file, a table whose rows or values
// cannot be read whole, a damaged SQLite file) in its own terms, and the user reads it here
// in Portuguese, after the program's sentence that the file cannot be read.
#include <string>

// The cause of the engine's refusal Message (the database layer's text, the file named in it
// as File) as a Portuguese clause that follows a colon, without a final full stop; "" when the
// message names no cause the user can act on.
std::string fileRefusalCause(const std::string& Message, const std::string& File);
