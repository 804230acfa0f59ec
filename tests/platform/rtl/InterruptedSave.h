#pragma once
// The files a save leaves when its program is ended part way, files of a given age, and a
// program ended inside a save, for the tests of the clean-up that follows the next save in a
// folder.
#include <windows.h>

#include <string>
#include <vector>

#include "TestFramework.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/TemporaryFiles.h"

namespace interruptedsave {

// The names of the files of Folder (a path ending in '\').
inline std::vector<std::string> filesOf(const std::string& Folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA((Folder + "*").c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = data.cFileName;
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(name);
  } while (FindNextFileA(h, &data));
  FindClose(h);
  return names;
}

// Makes the file open as File look written Seconds ago.
inline void setAgeOf(HANDLE File, int Seconds) {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER t;
  t.LowPart = now.dwLowDateTime;
  t.HighPart = now.dwHighDateTime;
  t.QuadPart -= static_cast<ULONGLONG>(Seconds) * 10000000ull;
  const FILETIME then{t.LowPart, t.HighPart};
  SetFileTime(File, nullptr, nullptr, &then);
}

// Makes the file at Path look written Seconds ago.
inline void setAge(const std::string& Path, int Seconds) {
  HANDLE h = CreateFileA(Path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << Path;
  setAgeOf(h, Seconds);
  CloseHandle(h);
}

// Writes Text into a new file at Path, open as File, and makes it look written Seconds ago.
inline void writeAged(HANDLE File, const std::string& Path, const std::string& Text, int Seconds) {
  ASSERT_NE(File, INVALID_HANDLE_VALUE) << Path;
  DWORD written = 0;
  WriteFile(File, Text.data(), static_cast<DWORD>(Text.size()), &written, nullptr);
  setAgeOf(File, Seconds);
}

// A user's file at Path holding Text, written Seconds ago.
inline void makeUserFile(const std::string& Path, const std::string& Text, int Seconds) {
  HANDLE h = CreateFileA(Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  writeAged(h, Path, Text, Seconds);
  CloseHandle(h);
}

// The file a save leaves at Path (a temporary file's name beside its target) when its program
// is ended in the last instant of the save, after the file got its lasting name and before it
// was renamed over the target: holding Text, written Seconds ago, and recorded as the program
// records it then.
inline void leaveRecorded(const std::string& Path, const std::string& Text, int Seconds) {
  HANDLE h = CreateFileA(Path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  writeAged(h, Path, Text, Seconds);
  RecordTemporaryFile(Path, reinterpret_cast<THandle>(h));
  CloseHandle(h);
}

// The text of the file at Path ("" when it cannot be read).
inline std::string textOf(const std::string& Path) {
  HANDLE h = CreateFileA(Path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::string();
  std::string text(GetFileSize(h, nullptr), '\0');
  DWORD read = 0;
  ReadFile(h, text.data(), static_cast<DWORD>(text.size()), &read, nullptr);
  CloseHandle(h);
  text.resize(read);
  return text;
}

// The program ended_save, by its drive-letter name.
inline std::string endedSaveProgram() {
  std::string name = std::string("Z:") + ENDED_SAVE_PROGRAM;
  for (char& c : name)
    if (c == '/') c = '\\';
  return name;
}

// Saves Target (a full path) from a program of its own and ends that program from the system
// while it is writing, part of the new content written: none of the save's own clean-up runs,
// and the system closes the program's files. Answers the names of the files the save left in
// Target's folder.
inline std::vector<std::string> endSaveFromTheSystem(const std::string& Target) {
  const std::string folder = ExtractFilePath(Target);
  const std::vector<std::string> before = filesOf(folder);
  char scratch[MAX_PATH] = {};
  GetTempPathA(sizeof scratch, scratch);
  const std::string idFile = std::string(scratch) + "ended-save-" + std::to_string(GetCurrentProcessId()) + ".id";
  const std::string eventName = "ended-save-writing-" + std::to_string(GetCurrentProcessId());
  HANDLE writing = CreateEventA(nullptr, TRUE, FALSE, eventName.c_str());
  EXPECT_NE(writing, nullptr);
  std::string command = "\"" + endedSaveProgram() + "\" \"" + Target + "\" \"" + idFile + "\" " + eventName;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  EXPECT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
      << command;
  if (started.hProcess) CloseHandle(started.hProcess);
  if (started.hThread) CloseHandle(started.hThread);
  // The program is a launcher of its own: its process is found by the id it writes.
  EXPECT_EQ(WaitForSingleObject(writing, 60000), WAIT_OBJECT_0) << "the save should have started writing";
  CloseHandle(writing);
  const DWORD id = static_cast<DWORD>(std::stoul("0" + textOf(idFile)));
  DeleteFileA(idFile.c_str());
  HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
  EXPECT_NE(process, nullptr) << "the saving program, process " << id;
  if (process) {
    TerminateProcess(process, 1);
    EXPECT_EQ(WaitForSingleObject(process, 60000), WAIT_OBJECT_0) << "the saving program ends";
    CloseHandle(process);
  }
  std::vector<std::string> left;
  for (const std::string& name : filesOf(folder)) {
    bool old = false;
    for (const std::string& b : before) old = old || b == name;
    if (!old) left.push_back(name);
  }
  return left;
}

}  // namespace interruptedsave
