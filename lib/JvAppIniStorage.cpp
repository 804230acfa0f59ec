/*
 * Keeps settings in INI form: a path is split into a section and a key, and the value is held as
 * text in an INI file in memory. The typed getters and setters meet in ReadValue and WriteValue,
 * which undo and apply the optional quoting and line break escaping. Access by path keeps one
 * order: reload if needed, work on the copy in memory, and after a change mark it modified and
 * flush if needed. The file storage at the end supplies the Reload and Flush that tie this copy to
 * a file on disk.
 */
#include "lib/JvAppIniStorage.h"

#include <cstring>

#include "lib/JvUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Scoped.h"

// =======================================================================================
// Options

RTL_BEGIN_CLASS(TJvAppIniStorageOptions)
using O = TJvAppIniStorageOptions;
// A property that equals its declared default is left out when a form is streamed, so these
// defaults must match the initial values of the fields.
b.Property("ReplaceCRLF", &O::ReplaceCRLF, &O::SetReplaceCRLF).Default(false);
b.Property("PreserveLeadingTrailingBlanks", &O::PreserveLeadingTrailingBlanks, &O::SetPreserveLeadingTrailingBlanks)
    .Default(false);
RTL_END_CLASS

void TJvAppIniStorageOptions::Assign(TPersistent* Source) {
  // The two flags are copied only from options of this class; any other source goes straight to
  // the base class.
  if (auto* src = dynamic_cast<TJvAppIniStorageOptions*>(Source)) {
    replaceCRLF_ = src->replaceCRLF_;
    preserveLeadingTrailingBlanks_ = src->preserveLeadingTrailingBlanks_;
  }
  TJvAppStorageOptions::Assign(Source);
}

// =======================================================================================
// Value text encoding

namespace {

// A backslash counts too, even without a line break: C:\new stored as it is would read back with a
// line break in place of \n.
bool needsEscape(const std::string& text) { return text.find_first_of("\r\n\\") != std::string::npos; }

// '\' -> "\\", and each line break (CR LF, LF, CR) -> "\n".
std::string escapeLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\r') {
      // A CR LF pair is one break, so its LF is skipped here and does not give a second \n.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\\n";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

// "\\" -> '\', "\n" -> CR LF; any other character (a '\' before another one too) as it is.
std::string unescapeLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
      out += '\\';
      // The second backslash is used up here, so it cannot start a pair of its own: \\n reads as a
      // backslash and an n, not as a line break.
      ++i;
    } else if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      // The kind of break is not stored, so a text written with a lone LF or CR comes back with CR
      // LF.
      out += "\r\n";
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The file trims every character up to the blank from both ends of a value.
inline bool trimmedByFile(char c) { return static_cast<Byte>(c) <= ' '; }

// Text already in quotes gets a second pair, because reading strips one: "x" is stored as ""x""
// and comes back as "x". The empty text is turned away first, as it has no front or back
// character.
bool needsQuotes(const std::string& text) {
  if (text.empty()) return false;
  return trimmedByFile(text.front()) || trimmedByFile(text.back()) || (text.front() == '"' && text.back() == '"');
}

// The length test keeps a lone quote character, which is both first and last, from passing as a
// quoted text.
bool isQuoted(const std::string& text) { return text.size() >= 2 && text.front() == '"' && text.back() == '"'; }

const char* const kSectionUndefined = "TJvAppIniFileStorage.ReadValue: Section undefined";

}  // namespace

// =======================================================================================
// The storage

RTL_IMPLEMENT_CLASS(TJvCustomAppIniStorage)

TJvCustomAppIniStorage::TJvCustomAppIniStorage(TComponent* AOwner)
    : TJvCustomAppMemoryFileStorage(AOwner), iniFile_(new TMemIniFile("")) {}

TJvCustomAppIniStorage::~TJvCustomAppIniStorage() = default;

// IniStorageOptions casts to this class without a check, so an override must return it or a
// descendant.
TClass TJvCustomAppIniStorage::OptionsClass() const { return TJvAppIniStorageOptions::StaticClass(); }

TJvAppIniStorageOptions* TJvCustomAppIniStorage::IniStorageOptions() {
  return static_cast<TJvAppIniStorageOptions*>(StorageOptions());
}

// Gives the copy in memory as it stands, unflushed changes included; no reload is made first.
std::string TJvCustomAppIniStorage::GetAsString() {
  TStringList lines;
  iniFile_->GetStrings(&lines);
  return lines.Text();
}

// Replaces the whole content. The copy then counts as loaded, since it no longer waits for the
// file, and as modified, since the file does not have this text yet.
void TJvCustomAppIniStorage::SetAsString(const std::string& Value) {
  TStringList lines;
  lines.SetText(Value);
  iniFile_->SetStrings(&lines);
  SetFileLoaded(true);
  SetModified(true);
}

void TJvCustomAppIniStorage::SplitValuePath(const std::string& Path, std::string& Key, std::string& ValueName) {
  TJvCustomAppMemoryFileStorage::SplitValuePath(Path, Key, ValueName);
  // A path without a folder part lands in the default section, which may itself be empty;
  // usableSection deals with that case.
  if (Key.empty()) Key = defaultSection_;
}

// Lower-case letters are named by their code, 'a' as Char#97, so the name does not rest on letter
// case to differ from that of 'A'.
std::string TJvCustomAppIniStorage::CharSetElementName(char C) {
  if (C >= 'a' && C <= 'z') return "Char#" + IntToStr(static_cast<Integer>(static_cast<Byte>(C)));
  return TJvCustomAppMemoryFileStorage::CharSetElementName(C);
}

// Puts the default section before an empty name or one that starts with a dot: with the default
// Main, .Sub becomes Main.Sub. If the result is still empty or starts with a dot, no section can
// be named and the call raises EJvAppStorageError.
std::string TJvCustomAppIniStorage::usableSection(const std::string& section) const {
  std::string s = section;
  if (s.empty() || s[0] == '.') s = defaultSection_ + s;
  if (s.empty() || s[0] == '.') throw EJvAppStorageError(kSectionUndefined);
  return s;
}

void TJvCustomAppIniStorage::reloadIfNeeded() {
  if (NeedsReload()) Reload();
}

void TJvCustomAppIniStorage::flushIfNeeded() {
  if (NeedsFlush()) Flush();
}

// A missing key reads as empty text, so callers that must tell the two apart ask ValueStoredAt
// first.
std::string TJvCustomAppIniStorage::ReadValue(const std::string& Section, const std::string& Key) {
  reloadIfNeeded();
  std::string value = iniFile_->ReadString(usableSection(Section), Key, std::string());
  TJvAppIniStorageOptions* opts = IniStorageOptions();
  // Decoding runs in the reverse order of WriteValue: the outer quotes come off before the escapes
  // are resolved.
  if (opts->PreserveLeadingTrailingBlanks() && isQuoted(value)) value = value.substr(1, value.size() - 2);
  if (opts->ReplaceCRLF()) value = unescapeLineBreaks(value);
  return value;
}

void TJvCustomAppIniStorage::WriteValue(const std::string& Section, const std::string& Key,
                                        const std::string& Value) {
  // The reload must come before the change, as reading the file afterwards would replace the copy
  // in memory and lose the new value.
  reloadIfNeeded();
  const std::string section = usableSection(Section);
  TJvAppIniStorageOptions* opts = IniStorageOptions();
  std::string value = Value;
  if (opts->ReplaceCRLF() && needsEscape(value)) value = escapeLineBreaks(value);
  // Tested on the escaped text: a trailing line break has by then become \n, which the file does
  // not trim, so it needs no quotes of its own.
  if (opts->PreserveLeadingTrailingBlanks() && needsQuotes(value)) value = "\"" + value + "\"";
  iniFile_->WriteString(section, Key, value);
  SetModified(true);
  flushIfNeeded();
}

void TJvCustomAppIniStorage::RemoveValue(const std::string& Section, const std::string& Key) {
  reloadIfNeeded();
  const std::string section = usableSection(Section);
  // A value of this name takes precedence. Only without one is the name taken as a section below
  // this one: section A and key B then erase A\B, but not sections deeper down such as A\B\C.
  if (iniFile_->ValueExists(section, Key)) {
    iniFile_->DeleteKey(section, Key);
  } else {
    const std::string sub = section + "\\" + Key;
    if (iniFile_->SectionExists(sub)) iniFile_->EraseSection(sub);
  }
  SetModified(true);
  flushIfNeeded();
}

// ---------------------------------------------------------------------------------------
// Primitives.

void TJvCustomAppIniStorage::ListFolders(const std::string& Path, TStrings* List, bool ListIsValue) {
  reloadIfNeeded();
  TStringList sections;
  iniFile_->ReadSections(&sections);
  // The closing backslash keeps the path A from matching a section such as AB\C.
  const std::string prefix = AnsiUpperCase(Path) + "\\";
  UpdateLock lock(List);
  List->Clear();
  for (Integer i = 0; i < sections.Count(); ++i) {
    const std::string name = sections.Strings(i);
    // A section holding a Count key is a stored list; when lists are treated as values, it is not
    // reported as a folder.
    if (ListIsValue && iniFile_->ValueExists(name, "Count")) continue;
    if (Path.empty()) {
      List->Add(name);
    } else if (AnsiUpperCase(name).compare(0, prefix.size(), prefix) == 0 &&
               name.find('\\', prefix.size()) == std::string::npos) {
      List->Add(name.substr(Path.size()));
    }
  }
}

namespace {

// "Item" (any case) followed by a digit: the name of a list item.
bool isListItemName(const std::string& name) {
  // Only the first character after Item is tested, so Item0 and Item12 match while Items and a
  // bare Item do not.
  return name.size() > 4 && SameText(name.substr(0, 4), "Item") && name[4] >= '0' && name[4] <= '9';
}

}  // namespace

void TJvCustomAppIniStorage::ListValues(const std::string& Path, TStrings* List, bool ListIsValue) {
  reloadIfNeeded();
  // The default section is used directly here, without usableSection, so an empty one raises no
  // storage error.
  const std::string section = Path.empty() ? DefaultSection() : Path;
  TStringList keys;
  iniFile_->ReadSection(section, &keys);
  const bool list = ListIsValue && iniFile_->ValueExists(section, "Count");
  UpdateLock lock(List);
  List->Clear();
  for (Integer i = 0; i < keys.Count(); ++i) {
    const std::string key = keys.Strings(i);
    if (list && (SameText(key, "Count") || isListItemName(key))) continue;
    List->Add(key);
  }
  // The empty name stands for the list itself, in place of the Count and item keys left out above.
  if (list) List->Add(std::string());
}

bool TJvCustomAppIniStorage::IsFolderAt(const std::string& Path, bool ListIsValue) {
  reloadIfNeeded();
  const std::string section = Path.empty() ? DefaultSection() : Path;
  if (!iniFile_->SectionExists(section)) return false;
  // The same rule as in ListFolders: a section with a Count key is a list, not a folder, when
  // lists are treated as values.
  return !(ListIsValue && iniFile_->ValueExists(section, "Count"));
}

bool TJvCustomAppIniStorage::PathExistsAt(const std::string& Path) {
  reloadIfNeeded();
  std::string section, key;
  SplitValuePath(Path, section, key);
  // The split took the last part of the path as a value name; here that part names a section, so
  // both are joined again.
  return iniFile_->SectionExists(section.empty() ? key : section + "\\" + key);
}

// Raises EJvAppStorageError when the path names no section and there is no default one. The
// getters call this first, so they raise it too instead of returning their default.
bool TJvCustomAppIniStorage::ValueStoredAt(const std::string& Path) {
  reloadIfNeeded();
  std::string section, key;
  SplitValuePath(Path, section, key);
  return iniFile_->ValueExists(usableSection(section), key);
}

void TJvCustomAppIniStorage::DeleteValueAt(const std::string& Path) {
  std::string section, key;
  SplitValuePath(Path, section, key);
  RemoveValue(section, key);
}

void TJvCustomAppIniStorage::DeleteSubTreeAt(const std::string& Path) {
  // Also when the file was never read: erasing in an empty copy and flushing it would
  // wipe the file.
  reloadIfNeeded();
  // The names are taken into a list of their own, so erasing sections does not shift the entries
  // still to be visited.
  TStringList sections;
  iniFile_->ReadSections(&sections);
  const std::string path = AnsiUpperCase(Path);
  const std::string below = path + "\\";
  for (Integer i = 0; i < sections.Count(); ++i) {
    const std::string name = AnsiUpperCase(sections.Strings(i));
    // The section of the path itself and those below it; "Principal" does not take
    // "Principal2" with it.
    if (Path.empty() || name == path || name.compare(0, below.size(), below) == 0)
      iniFile_->EraseSection(sections.Strings(i));
  }
  SetModified(true);
  flushIfNeeded();
}

Integer TJvCustomAppIniStorage::GetIntegerAt(const std::string& Path, Integer Default) {
  if (!ValueStoredAt(Path)) return Default;
  std::string section, key;
  SplitValuePath(Path, section, key);
  const std::string text = ReadValue(section, key);
  // A stored but empty value gives 0, not Default; text that is not a number makes StrToInt raise
  // a conversion error.
  return text.empty() ? 0 : StrToInt(text);
}

void TJvCustomAppIniStorage::PutIntegerAt(const std::string& Path, Integer Value) {
  std::string section, key;
  SplitValuePath(Path, section, key);
  WriteValue(section, key, IntToStr(Value));
}

namespace {
constexpr Integer kExtendedBytes = 10;  // the 80-bit extended value, without the padding
}  // namespace

Extended TJvCustomAppIniStorage::GetFloatAt(const std::string& Path, Extended Default) {
  if (!ValueStoredAt(Path)) return Default;
  std::string section, key;
  SplitValuePath(Path, section, key);
  Extended value = 0;
  // Only the first ten bytes are filled from the text, so the padding is cleared beforehand to
  // give it a defined content.
  std::memset(&value, 0, sizeof(value));
  // Text that does not yield all ten bytes is treated like a missing value.
  if (JvHexTextToBytes(ReadValue(section, key), &value, kExtendedBytes) != kExtendedBytes) return Default;
  return value;
}

// Stores the bytes of the value as hex text rather than a decimal number, so no digits are lost to
// rounding and no decimal separator matters.
void TJvCustomAppIniStorage::PutFloatAt(const std::string& Path, Extended Value) {
  std::string section, key;
  SplitValuePath(Path, section, key);
  std::string text;
  JvBytesToHexText(&Value, kExtendedBytes, text);
  WriteValue(section, key, text);
}

std::string TJvCustomAppIniStorage::GetStringAt(const std::string& Path, const std::string& Default) {
  if (!ValueStoredAt(Path)) return Default;
  std::string section, key;
  SplitValuePath(Path, section, key);
  return ReadValue(section, key);
}

void TJvCustomAppIniStorage::PutStringAt(const std::string& Path, const std::string& Value) {
  std::string section, key;
  SplitValuePath(Path, section, key);
  WriteValue(section, key, Value);
}

// Returns the count reported by the hex decoder, which is given BufSize as its limit, or 0 with
// Buffer untouched when no value is stored.
Integer TJvCustomAppIniStorage::GetBinaryAt(const std::string& Path, void* Buffer, Integer BufSize) {
  if (!ValueStoredAt(Path)) return 0;
  std::string section, key;
  SplitValuePath(Path, section, key);
  return JvHexTextToBytes(ReadValue(section, key), Buffer, BufSize);
}

void TJvCustomAppIniStorage::PutBinaryAt(const std::string& Path, const void* Buffer, Integer BufSize) {
  std::string section, key;
  SplitValuePath(Path, section, key);
  std::string text;
  JvBytesToHexText(Buffer, BufSize, text);
  WriteValue(section, key, text);
}

// =======================================================================================
// The file storage

RTL_BEGIN_CLASS(TJvAppIniFileStorage)
using S = TJvAppIniFileStorage;
b.Property("AutoFlush", &S::AutoFlush, &S::SetAutoFlush).Default(false);
b.Property("AutoReload", &S::AutoReload, &S::SetAutoReload).Default(false);
b.Property("FileName", &S::FileName, &S::SetFileName);
b.Property("Location", &S::Location, &S::SetLocation).Default(flExeFile);
b.Property("DefaultSection", &S::DefaultSection, &S::SetDefaultSection);
b.Property("SubStorages", &S::SubStorages, &S::SetSubStorages);
b.Property("OnGetFileName", &S::OnGetFileName, &S::SetOnGetFileName);
b.Property("StorageOptions", &S::StorageOptions, &S::SetStorageOptions);
RTL_END_CLASS

void TJvAppIniFileStorage::Flush() {
  const std::string name = FullFileName();
  // Without a file name, when read-only or in the form designer nothing is written, and the
  // modified mark stays as it was.
  if (name.empty() || ReadOnly() || ComponentState().Contains(csDesigning)) return;
  // The folder of the file about to be written (which may not be the one last read).
  const std::string folder = ExtractFileDir(name);
  if (!folder.empty() && !DirectoryExists(folder)) ForceDirectories(folder);
  // False means the file is not read under its new name; reading it would replace the changes
  // about to be written.
  IniFile()->Rename(name, false);
  IniFile()->UpdateFile();
  // Cleared only after the write, so an exception in UpdateFile leaves the changes marked as
  // unsaved.
  SetModified(false);
}

void TJvAppIniFileStorage::Reload() {
  // Reading during an update would discard the changes gathered so far in memory.
  if (IsUpdating() || ComponentState().Contains(csDesigning)) return;
  TJvCustomAppIniStorage::Reload();
  const std::string name = FullFileName();
  // Read anew even where no file is there: a missing file reads as empty, and a folder in the
  // file's place is told by the store's read fault.
  if (!name.empty()) IniFile()->Rename(name, true);
  else IniFile()->Clear();
  // The copy now matches what was read, so there is nothing to flush.
  SetModified(false);
}
