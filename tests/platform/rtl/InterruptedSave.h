#pragma once
// The files a save leaves when its program ends part way, and files of a given age, for the
// tests of the clean-up that follows the next save in a folder.
#include <windows.h>

#include <string>
#include <vector>

#include "TestFramework.h"
#include "platform/rtl/Classes.h"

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

// Makes the file at Path look written Seconds ago.
inline void setAge(const std::string& Path, int Seconds) {
  HANDLE h = CreateFileA(Path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << Path;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER t;
  t.LowPart = now.dwLowDateTime;
  t.HighPart = now.dwHighDateTime;
  t.QuadPart -= static_cast<ULONGLONG>(Seconds) * 10000000ull;
  const FILETIME then{t.LowPart, t.HighPart};
  SetFileTime(h, nullptr, nullptr, &then);
  CloseHandle(h);
}

// A user's file at Path holding Text, written Seconds ago.
inline void makeUserFile(const std::string& Path, const std::string& Text, int Seconds) {
  HANDLE h = CreateFileA(Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << Path;
  DWORD written = 0;
  WriteFile(h, Text.data(), static_cast<DWORD>(Text.size()), &written, nullptr);
  CloseHandle(h);
  setAge(Path, Seconds);
}

// The thread of leaveTemporary: a save of the target *Param that stops in its writing.
inline DWORD WINAPI saveThatEnds(LPVOID Param) {
  SaveFileWhole(*static_cast<const std::string*>(Param), [](TStream* Stream) {
    const char text[] = "[Principal]\r\n";
    Stream->WriteBuffer(text, sizeof text - 1);
    CloseHandle(ToWin32Handle(static_cast<THandleStream*>(Stream)->Handle()));
    ExitThread(0);
  });
  return 1;
}

// A save of Target (a full path) that ends as its program does when it is ended part way
// through the writing: the thread saving stops where it is, so none of the save's own
// clean-up runs, and its open file is closed, as the system closes an ended program's files.
// Answers the full name of the temporary file left beside Target ("" when none was left).
inline std::string leaveTemporary(const std::string& Target) {
  const std::string folder = ExtractFilePath(Target);
  const std::vector<std::string> before = filesOf(folder);
  HANDLE thread = CreateThread(nullptr, 0, saveThatEnds, const_cast<std::string*>(&Target), 0, nullptr);
  if (!thread) return std::string();
  WaitForSingleObject(thread, INFINITE);
  DWORD code = 1;
  GetExitCodeThread(thread, &code);
  CloseHandle(thread);
  EXPECT_EQ(code, 0u) << "the save should have stopped in its writing";
  for (const std::string& name : filesOf(folder)) {
    bool old = false;
    for (const std::string& b : before) old = old || b == name;
    if (!old) return folder + name;
  }
  return std::string();
}

}  // namespace interruptedsave
