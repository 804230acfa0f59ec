#include "platform/rtl/TemporaryFiles.h"

#include <windows.h>

#include <utility>
#include <vector>

#include "platform/rtl/Scoped.h"

namespace {

// What a record keeps of a file: the file as the system tells it apart, its size and its
// last-write time, as BY_HANDLE_FILE_INFORMATION gives them.
struct WrittenFile {
  DWORD Volume, IndexHigh, IndexLow, SizeHigh, SizeLow, WrittenLow, WrittenHigh;
  bool operator==(const WrittenFile&) const = default;
};

bool describe(HANDLE File, WrittenFile& Described) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(File, &info)) return false;
  Described = {info.dwVolumeSerialNumber, info.nFileIndexHigh,           info.nFileIndexLow,
               info.nFileSizeHigh,        info.nFileSizeLow,             info.ftLastWriteTime.dwLowDateTime,
               info.ftLastWriteTime.dwHighDateTime};
  return true;
}

// The registry key of the records, one per program (named after its executable).
std::string temporariesKey() {
  char module[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, module, sizeof module);
  return "Software\\" + ChangeFileExt(ExtractFileName(module), "") + "\\Temporary files";
}

HKEY openTemporaries(bool Create) {
  HKEY key = nullptr;
  const std::string path = temporariesKey();
  const LONG result = Create ? RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE,
                                               nullptr, &key, nullptr)
                             : RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ | KEY_WRITE, &key);
  return result == ERROR_SUCCESS ? key : nullptr;
}

// The records of the files of Folder. A record of another size (one kept by an earlier form
// of the program, which knew only the file's identity) proves nothing of what the file holds:
// it is dropped, and its file stays.
std::vector<std::pair<std::string, WrittenFile>> recordsOf(const std::string& Folder) {
  std::vector<std::pair<std::string, WrittenFile>> records;
  HKEY key = openTemporaries(false);
  if (!key) return records;
  ScopeExit closeKey([key] { RegCloseKey(key); });
  std::vector<std::string> unreadable;
  std::vector<char> name(32768);
  for (DWORD index = 0;; ++index) {
    DWORD nameSize = static_cast<DWORD>(name.size()), type = 0;
    WrittenFile recorded{};
    DWORD dataSize = sizeof recorded;
    const LONG result = RegEnumValueA(key, index, name.data(), &nameSize, nullptr, &type,
                                      reinterpret_cast<BYTE*>(&recorded), &dataSize);
    if (result == ERROR_NO_MORE_ITEMS) break;
    const std::string path(name.data(), nameSize);
    if (result != ERROR_SUCCESS && result != ERROR_MORE_DATA) continue;
    if (!AnsiSameText(ExtractFilePath(path), Folder)) continue;
    if (result == ERROR_SUCCESS && type == REG_BINARY && dataSize == sizeof recorded) records.emplace_back(path, recorded);
    else unreadable.push_back(path);
  }
  for (const std::string& path : unreadable) RegDeleteValueA(key, path.c_str());
  return records;
}

}  // namespace

void RecordTemporaryFile(const std::string& Name, THandle File) {
  WrittenFile described;
  if (!describe(ToWin32Handle(File), described)) return;
  if (HKEY key = openTemporaries(true)) {
    RegSetValueExA(key, Name.c_str(), 0, REG_BINARY, reinterpret_cast<const BYTE*>(&described), sizeof described);
    RegCloseKey(key);
  }
}

void ForgetTemporaryFile(const std::string& Name) {
  if (HKEY key = openTemporaries(false)) {
    RegDeleteValueA(key, Name.c_str());
    RegCloseKey(key);
  }
}

void RemoveStaleTemporaryFiles(const std::string& Folder) {
  constexpr ULONGLONG kTenSecondsIn100ns = 10ull * 10000000ull;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const ULONGLONG nowTicks = (ULONGLONG{now.dwHighDateTime} << 32) | now.dwLowDateTime;
  for (const auto& [path, recorded] : recordsOf(Folder)) {
    HANDLE file = CreateFileA(path.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      // Gone (renamed by a save that ended just after it): the record goes too. Any other
      // failure (a save in progress holds the file) keeps it for a later clean-up.
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) ForgetTemporaryFile(path);
      continue;
    }
    ScopeExit closeFile([file] { CloseHandle(file); });
    WrittenFile found;
    if (!describe(file, found)) continue;
    if (found != recorded) {
      ForgetTemporaryFile(path);  // not the file the program left: another's, or changed since
      continue;
    }
    const ULONGLONG written = (ULONGLONG{recorded.WrittenHigh} << 32) | recorded.WrittenLow;
    if (written + kTenSecondsIn100ns > nowTicks) continue;
    // Removed through the handle that was checked, so no other file can take its place first.
    FILE_DISPOSITION_INFO dispose{TRUE};
    if (SetFileInformationByHandle(file, FileDispositionInfo, &dispose, sizeof dispose)) ForgetTemporaryFile(path);
  }
}
