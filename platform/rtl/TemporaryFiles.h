#pragma once
// The records of the program's own temporary files, and the clean-up of the files a save left
// when the program was ended in its last instant.
//
// A save (SaveFileWhole) writes into a file that the system removes by itself when the program
// ends before the save is done; only when the writing is over does the file get a name that
// lasts, which is renamed over the target at once. A program ended between those two steps
// leaves that file behind. Its record, kept in the user's registry from just before the file
// gets its lasting name until the rename, tells what the program last wrote: the file as the
// system tells it apart (volume and index), its size and its last-write time. The clean-up
// removes a file only while it is still, in every one of these points, the file recorded: a
// file that differs in any way (the user's file that took the name and the same index, the
// leftover itself overwritten, grown or touched) is not the program's to remove, and stays.
#include <string>

#include "platform/rtl/SysUtils.h"

// Records the temporary file Name, open as File, as it is now. A record that cannot be made
// costs only the clean-up of that file, should the program end before it goes.
void RecordTemporaryFile(const std::string& Name, THandle File);
// Drops the record of Name (nothing when there is none).
void ForgetTemporaryFile(const std::string& Name);
// Removes the recorded temporary files of Folder (a path ending in '\') that are still
// exactly what the program last wrote, once that was ten seconds ago or more: a file written
// in the last ten seconds may be another save's, about to be renamed. The records of files
// that are gone or differ are dropped; a file that cannot be opened (a save holds it) keeps
// its record for a later clean-up.
void RemoveStaleTemporaryFiles(const std::string& Folder);
