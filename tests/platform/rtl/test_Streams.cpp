// Streams of Classes: memory, file, handle, string and resource streams, and the TStream
// helpers (ReadBuffer, WriteBuffer, CopyFrom, Position, Size).
#include "TestFramework.h"
#include "RtlTestHelpers.h"
#include "InterruptedSave.h"
#include "platform/rtl/Classes.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Takes the whole buffer by its explicit length, so zero bytes inside it survive and the stream's
// position plays no part.
std::string contentOf(TCustomMemoryStream& s) {
  return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
}

// Goes through WriteBuffer, which raises when not all bytes are taken. The tests that expect an
// error from a write rely on this.
void write(TStream& s, const std::string& bytes) { s.WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size())); }

// Uses Read and not ReadBuffer, so a short read is no error. The buffer is cut to the number of
// bytes that came, and "" means that nothing was left.
std::string read(TStream& s, Integer count) {
  std::string buf(static_cast<size_t>(count), '\0');
  buf.resize(static_cast<size_t>(s.Read(buf.data(), count)));
  return buf;
}

// Temporary files named after the test, removed afterwards.
class FileStreamTest : public ::testing::Test {
protected:
  // Each name handed out is remembered for TearDown, whether or not the test goes on to make the
  // file. The process id keeps two runs at the same time from sharing a file.
  std::string path(const std::string& name) {
    std::string p = GetTempDir() + "classes-" + std::to_string(GetCurrentProcessId()) + "-" + name;
    created_.push_back(p);
    return p;
  }
  // Runs after the test body has ended, so streams local to the test are already closed and don't
  // hold their files. The result of DeleteFile is ignored, because some tests ask for a name they
  // leave without a file.
  void TearDown() override {
    for (const auto& p : created_) DeleteFile(p);
  }

private:
  std::vector<std::string> created_;
};

}  // namespace

// =======================================================================================
// TMemoryStream

TEST(MemoryStream, CapacityGrowsInWholeBlocksAndKeepsTheContent) {
  TMemoryStream s;
  EXPECT_EQ(s.Capacity(), 0);
  write(s, "x");
  // One byte already takes a whole block of 8192 bytes.
  EXPECT_EQ(s.Capacity(), 8192);
  EXPECT_EQ(s.Size(), 1);
  // With the "x" before it, this block brings the size to 8193, one byte more than a single block
  // holds, so the capacity must step to 2 * 8192 = 16384.
  std::string block(8192, 'a');
  write(s, block);
  EXPECT_EQ(s.Capacity(), 16384);
  EXPECT_EQ(s.Size(), 8193);
  EXPECT_EQ(contentOf(s), "x" + block);
  s.Clear();
  EXPECT_EQ(s.Capacity(), 0);
  EXPECT_EQ(s.Size(), 0);
  EXPECT_EQ(s.Position(), 0);
  EXPECT_EQ(s.Memory(), nullptr);
}

TEST(MemoryStream, SeekOriginsAndPositionsPastTheEnd) {
  TMemoryStream s;
  write(s, "abcdef");
  struct Case {
    Int64 offset;
    TSeekOrigin origin;
    Int64 expected;
  };
  // The cases share one stream and their order matters, since soCurrent counts from where the case
  // before left off. From 6 after the write the position goes to 2, then 2 + 3 = 5, 5 - 4 = 1, 6 -
  // 1 = 5, 6 + 0 = 6 and 6 + 4 = 10. The last one is past the end and is kept as it is, not pulled
  // back.
  for (const Case& c : {Case{2, soBeginning, 2}, Case{3, soCurrent, 5}, Case{-4, soCurrent, 1}, Case{-1, soEnd, 5},
                        Case{0, soEnd, 6}, Case{4, soEnd, 10}}) {
    EXPECT_EQ(s.Seek(c.offset, c.origin), c.expected) << "Seek(" << c.offset << ", " << c.origin << ")";
    EXPECT_EQ(s.Position(), c.expected);
  }
  // The position is still 10 here, left by the last case, against a size of 6.
  EXPECT_EQ(read(s, 4), "") << "reading past the end gives nothing";
  EXPECT_EQ(s.Size(), 6) << "seeking past the end does not grow the stream";
}

TEST(MemoryStream, WritingPastTheEndZeroFillsTheGap) {
  TMemoryStream s;
  write(s, "abc");
  // The content is 3 bytes long, so position 6 leaves a gap at offsets 3 to 5. The write fills it
  // with zeros and puts "Z" at offset 6, for a size of 7.
  s.SetPosition(6);
  write(s, "Z");
  // The length is given because a string built from the bare literal would end at its first zero
  // byte.
  EXPECT_EQ(contentOf(s), std::string("abc\0\0\0Z", 7));
  s.SetPosition(1);
  write(s, "XY");
  EXPECT_EQ(contentOf(s), std::string("aXY\0\0\0Z", 7)) << "writing inside overwrites in place";
  EXPECT_EQ(s.Position(), 3);
}

TEST(MemoryStream, ReadTakesWhatIsThereAndReadBufferInsistsOnAll) {
  TMemoryStream s;
  write(s, "1234");
  s.SetPosition(2);
  // Only two bytes follow position 2, so Read returns 2 of the 10 asked for.
  EXPECT_EQ(read(s, 10), "34");
  s.SetPosition(2);
  char buf[3];
  // The same two bytes are too few for ReadBuffer, which has no way to report a short count and
  // raises instead.
  EXPECT_EQ(messageOf<EReadError>([&] { s.ReadBuffer(buf, 3); }), "Stream read error");
  // The position is set again, so the next check doesn't depend on where the failed read left it.
  s.SetPosition(0);
  s.ReadBuffer(buf, 3);
  EXPECT_EQ(std::string(buf, 3), "123");
}

TEST(MemoryStream, SetSizeZeroFillsAndPullsThePositionBack) {
  TMemoryStream s;
  write(s, "abcdef");
  // The write left the position at 6. Cutting the stream to 3 bytes must move it, while growing to
  // 5 below leaves it at 3 and only adds zeros behind it.
  s.SetSize(3);
  EXPECT_EQ(s.Position(), 3) << "a position past the new end moves to the end";
  EXPECT_EQ(contentOf(s), "abc");
  s.SetSize(5);
  EXPECT_EQ(contentOf(s), std::string("abc\0\0", 5));
  EXPECT_EQ(s.Position(), 3);
}

TEST(MemoryStream, LoadFromStreamTakesTheWholeSourceAndSaveToStreamTheWholeContent) {
  TStringStream source("conteúdo");
  // With the source at its end, a load that began at the source's position would bring nothing.
  // The full content shows that LoadFromStream goes back to the start first.
  source.Seek(0, soEnd);
  TMemoryStream m;
  write(m, "old data that is longer");
  m.LoadFromStream(&source);
  EXPECT_EQ(contentOf(m), "conteúdo");
  // The write left the position at 23. The new content has 8 bytes, one for each letter, "ú"
  // included, so the position is brought down to 8.
  EXPECT_EQ(m.Position(), 8) << "the old position, past the new end, moves to the end";

  m.SetPosition(4);
  TStringStream target;
  m.SaveToStream(&target);
  EXPECT_EQ(target.DataString(), "conteúdo") << "SaveToStream ignores the position";
}

// =======================================================================================
// TFileStream and THandleStream

TEST_F(FileStreamTest, CreateWriteReopenAndRead) {
  std::string name = path("data.bin");
  {
    // The inner scope closes the file before it is opened again below. While the creating stream
    // lives, no other can open the file.
    TFileStream f(name, fmCreate);
    // A zero byte, a byte above 0x7F and a CR LF pair would each be changed by text handling
    // somewhere on the way. The length 6 is given so that the zero byte doesn't end the string.
    write(f, std::string("ab\0\xE7\r\n", 6));
    EXPECT_EQ(f.Size(), 6);
    EXPECT_EQ(f.Position(), 6);
  }
  TFileStream f(name, fmOpenRead);
  EXPECT_EQ(f.Size(), 6);
  f.SetPosition(3);
  EXPECT_EQ(read(f, 10), "\xE7\r\n");
  // Counted back from the end this is 6 - 5 = 1, the offset of "b", and the read that follows
  // takes the zero byte after it.
  EXPECT_EQ(f.Seek(-5, soEnd), 1);
  EXPECT_EQ(read(f, 2), std::string("b\0", 2));
}

TEST_F(FileStreamTest, OpenErrorNamesTheFullPathAndTheSystemReason) {
  std::string name = path("absent.bin");
  std::string message = messageOf<EFOpenError>([&] { TFileStream f(name, fmOpenRead); });
  std::string prefix = "Cannot open file \"" + ExpandFileName(name) + "\". ";
  // Stops the test when the start is wrong, since the length check below would then say nothing.
  // The system's own words aren't compared, only that some follow.
  ASSERT_EQ(message.substr(0, prefix.size()), prefix) << message;
  EXPECT_GT(message.size(), prefix.size()) << "the system's reason should follow";
}

TEST_F(FileStreamTest, CreateErrorNamesTheFullPath) {
  // Only the folder name goes through path(), and the folder is not made, so creating a file below
  // it has to fail.
  std::string name = path("no-such-dir") + "\\file.bin";
  std::string message = messageOf<EFCreateError>([&] { TFileStream f(name, fmCreate); });
  std::string prefix = "Cannot create file \"" + ExpandFileName(name) + "\". ";
  ASSERT_EQ(message.substr(0, prefix.size()), prefix) << message;
  EXPECT_GT(message.size(), prefix.size());
}

TEST_F(FileStreamTest, ShareModesDecideWhoElseMayOpen) {
  std::string name = path("shared.bin");
  {
    // This stream stays open while the second one tries. Even a reader that would share everything
    // is kept out.
    TFileStream created(name, fmCreate);
    EXPECT_THROW({ TFileStream other(name, fmOpenRead | fmShareDenyNone); }, EFOpenError) << "fmCreate is exclusive";
  }
  {
    // Sharing is checked between the streams: each one's wish must be allowed by the one already
    // open. The second reader asks only to read, which deny-write permits. The writer fails
    // although it denies nothing itself.
    TFileStream reader(name, fmOpenRead | fmShareDenyWrite);
    TFileStream secondReader(name, fmOpenRead | fmShareDenyNone);  // reading is still allowed
    EXPECT_THROW({ TFileStream writer(name, fmOpenReadWrite | fmShareDenyNone); }, EFOpenError)
        << "writers are denied";
  }
  // Both streams may write because each lets the other do so. What goes in through one shows at
  // once in the size the other reports.
  TFileStream a(name, fmOpenReadWrite | fmShareDenyNone);
  TFileStream b(name, fmOpenReadWrite | fmShareDenyNone);
  write(a, "shared");
  EXPECT_EQ(b.Size(), 6);
}

TEST_F(FileStreamTest, WritingAReadOnlyStreamRaisesWriteError) {
  std::string name = path("readonly.bin");
  { TFileStream f(name, fmCreate); }
  // An empty file had to be made first, because fmOpenRead opens only what exists. Opening
  // succeeds here, and the refusal comes with the first write.
  TFileStream f(name, fmOpenRead);
  EXPECT_EQ(messageOf<EWriteError>([&] { write(f, "x"); }), "Stream write error");
}

TEST_F(FileStreamTest, SetSizeMovesTheEndOfTheFile) {
  std::string name = path("resize.bin");
  TFileStream f(name, fmCreate);
  write(f, "0123456789");
  // The write left the position at 10, beyond the new end. The test sets it to 0 itself before
  // reading, so it claims nothing about where SetSize leaves it.
  f.SetSize(4);
  EXPECT_EQ(f.Size(), 4);
  f.SetPosition(0);
  EXPECT_EQ(read(f, 10), "0123");
}

TEST_F(FileStreamTest, HandleStreamWorksOnAHandleItDoesNotOwn) {
  std::string name = path("handle.bin");
  THandle h = FileCreate(name);
  ASSERT_NE(h, InvalidHandle);
  {
    // The stream gets a handle opened outside it and is destroyed at the end of this scope, before
    // the check below.
    THandleStream s(h);
    write(s, "handle");
    EXPECT_EQ(s.Size(), 6);
  }
  // A seek to the start answers with the new offset, 0. On a closed handle it would fail, so 0
  // shows that the destructor left the handle alone.
  EXPECT_EQ(FileSeek(h, Int64(0), 0), 0) << "the handle should still be open after the stream is gone";
  // Closing falls to the test, as the owner of the handle, and has to come before TearDown deletes
  // the file.
  FileClose(h);
}

// =======================================================================================
// CopyFrom

TEST(StreamCopy, CountZeroCopiesTheWholeSourceFromItsStart) {
  TStringStream source("0123456789");
  // A count of 0 means the whole source, so CopyFrom must rewind it first. From its end, nothing
  // would be left to copy.
  source.Seek(0, soEnd);
  TMemoryStream target;
  // The byte already there shows that the copy goes in at the target's position and doesn't
  // replace the target's content.
  write(target, ">");
  EXPECT_EQ(target.CopyFrom(&source, 0), 10);
  EXPECT_EQ(contentOf(target), ">0123456789");
}

TEST(StreamCopy, CountCopiesFromTheSourcePosition) {
  TStringStream source("0123456789");
  source.SetPosition(3);
  TMemoryStream target;
  // Offsets 3 to 6 are copied, and the source is left at 3 + 4 = 7. The call after that asks for 4
  // bytes with only 10 - 7 = 3 left, and a count that can't be met raises instead of copying less.
  EXPECT_EQ(target.CopyFrom(&source, 4), 4);
  EXPECT_EQ(contentOf(target), "3456");
  EXPECT_EQ(source.Position(), 7);
  EXPECT_EQ(messageOf<EReadError>([&] { target.CopyFrom(&source, 4); }), "Stream read error")
      << "only 3 bytes were left";
}

TEST(StreamCopy, LargeCopiesGoThroughInPieces) {
  std::string data(200000, '\0');
  // The values repeat every 251 bytes, a length that fits into no power-of-two block. A block that
  // was dropped, doubled or swapped would therefore put different bytes in its place.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 % 251);
  TStringStream source(data);
  TMemoryStream target;
  EXPECT_EQ(target.CopyFrom(&source, 0), static_cast<Int64>(data.size()));
  // Compared inside EXPECT_TRUE, so a failure prints the message and not two strings of 200000
  // bytes.
  EXPECT_TRUE(contentOf(target) == data) << "the copied bytes differ from the source";
}

// =======================================================================================
// TStringStream

TEST(StringStream, ReadStringTakesUpToCountFromThePosition) {
  TStringStream s("Olá mundo");
  // "Olá" counts as 3, so lengths and positions here are in bytes with one byte to a letter. All
  // of "Olá mundo" is 9.
  EXPECT_EQ(s.ReadString(3), "Olá");
  EXPECT_EQ(s.Position(), 3);
  // Six bytes remain. Asking for 100 gives those six, and a further read at the end gives ""
  // without raising.
  EXPECT_EQ(s.ReadString(100), " mundo");
  EXPECT_EQ(s.ReadString(5), "");
  EXPECT_EQ(s.Size(), 9);
}

TEST(StringStream, WritingEndsTheStringAfterTheBytesWritten) {
  TStringStream s("abcdef");
  s.SetPosition(2);
  // The write cuts off what followed it: "cdef" gives way to "XY" and the string ends there. A
  // memory stream in the same place would keep its tail. The next write starts at 4, and its 3
  // bytes bring the position to 7.
  s.WriteString("XY");
  EXPECT_EQ(s.DataString(), "abXY");
  s.WriteString("ção");
  EXPECT_EQ(s.DataString(), "abXYção");
  EXPECT_EQ(s.Position(), 7);
}

TEST(StringStream, SeekStaysInsideTheString) {
  TStringStream s("12345");
  struct Case {
    Int64 offset;
    TSeekOrigin origin;
    Int64 expected;
  };
  // Positions are held between 0 and the length 5, unlike in a memory stream, which may stand past
  // its end. In order: 9 becomes 5, then 5 - 9 = -4 becomes 0, 5 - 2 = 3, 5 + 2 = 7 becomes 5,
  // then 1, and 1 + 2 = 3. The order matters for the soCurrent cases.
  for (const Case& c : {Case{9, soBeginning, 5}, Case{-9, soCurrent, 0}, Case{-2, soEnd, 3}, Case{2, soEnd, 5},
                        Case{1, soBeginning, 1}, Case{2, soCurrent, 3}})
    EXPECT_EQ(s.Seek(c.offset, c.origin), c.expected) << "Seek(" << c.offset << ", " << c.origin << ")";
  // The last case left the position at 3, past the new end, so it must come back to 2.
  s.SetSize(2);
  EXPECT_EQ(s.DataString(), "12");
  EXPECT_EQ(s.Position(), 2);
}

// =======================================================================================
// TResourceStream

TEST(ResourceStream, MissingResourceRaisesResNotFound) {
  HINSTANCE self = GetModuleHandleA(nullptr);
  EXPECT_EQ(messageOf<EResNotFound>([&] { TResourceStream s(self, "NO_SUCH_FORM", RT_RCDATA); }),
            "Resource NO_SUCH_FORM not found");
  // CreateFromID hands back an object the caller must delete. The delete would run only if the
  // resource were found; here the exception comes first. The message carries the number in place
  // of a name.
  EXPECT_EQ(messageOf<EResNotFound>([&] { delete TResourceStream::CreateFromID(self, 4242, RT_RCDATA); }),
            "Resource 4242 not found");
}

TEST(ResourceStream, ReadsTheResourceBytesAndRefusesWrites) {
  // Every system module carries its version resource (id 1): a VS_VERSIONINFO block whose
  // first word is its own length and whose key is "VS_VERSION_INFO" in UTF-16.
  HINSTANCE kernel = GetModuleHandleA("kernel32.dll");
  ASSERT_NE(kernel, nullptr);
  // kernel32.dll is loaded in every Win32 process, and GetModuleHandleA adds no reference to it,
  // so there is no module to free afterwards.
  TResourceStream s(kernel, 1, RT_VERSION);
  Word length = 0;
  s.ReadBuffer(&length, sizeof(length));
  EXPECT_EQ(length, s.Size());
  // Three 16-bit words stand before the key, so it starts at byte 6. Its 15 characters of two
  // bytes each make the 30 bytes read next.
  s.SetPosition(6);
  std::string key = read(s, 30);
  std::string expected;
  // Each ASCII character becomes itself and a zero byte, which is UTF-16 in little-endian order.
  // The braces build a string of two characters, so the zero is kept.
  for (char c : std::string("VS_VERSION_INFO")) expected += std::string{c, '\0'};
  EXPECT_TRUE(key == expected) << "the stream should expose the resource's bytes";
  EXPECT_EQ(messageOf<EStreamError>([&] { write(s, "x"); }), "Can't write to a read-only resource stream");
}

// =======================================================================================
// Saving a file whole or not at all

namespace {

// A folder of its own, so a test can see every file a save leaves behind.
class SaveWholeTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The stored path ends in a backslash, so file() and the clean-up can simply append a name.
    folder_ = GetTempDir() + "save-whole-" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(folder_.c_str(), nullptr);
  }
  void TearDown() override {
    for (const auto& name : files()) {
      // DeleteFileA refuses a read-only file, and one test leaves such a file behind. The folder
      // itself can only be removed once it is empty.
      SetFileAttributesA((folder_ + name).c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileA((folder_ + name).c_str());
    }
    RemoveDirectoryA(folder_.c_str());
  }
  std::string file(const std::string& name) const { return folder_ + name; }
  // Names come in whatever order the system gives them. A test that expects more than one file has
  // to sort the list or compare only its size. A folder that can't be listed gives an empty list.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA((folder_ + "*").c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return names;
    // FindFirstFileA has already filled in the first entry, so it is used before the next one is
    // asked for.
    do {
      std::string n = data.cFileName;
      if (n != "." && n != "..") names.push_back(n);
    } while (FindNextFileA(h, &data));
    FindClose(h);
    return names;
  }
  // Raises when the file is missing, so a caller that isn't sure must ask FileExists first.
  static std::string contents(const std::string& path) {
    TFileStream f(path, fmOpenRead);
    std::string bytes(static_cast<size_t>(f.Size()), '\0');
    f.ReadBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
    return bytes;
  }
  // Replaces what the file held. The stream is closed on return, so it doesn't stand in the way of
  // the save under test.
  void put(const std::string& path, const std::string& bytes) {
    TFileStream f(path, fmCreate);
    write(f, bytes);
  }

private:
  std::string folder_;
};

}  // namespace

TEST_F(SaveWholeTest, ASaveReplacesTheOldContentWholeAndLeavesNoOtherFile) {
  std::string name = file("arvore.txt");
  put(name, std::string(10000, 'v'));  // longer than the new content: nothing of it may remain
  SaveFileWhole(name, [](TStream* s) { write(*s, "In\xEDcio\r\n\tcat = 'a'\r\n"); });
  EXPECT_EQ(contents(name), "In\xEDcio\r\n\tcat = 'a'\r\n");
  EXPECT_EQ(files(), std::vector<std::string>{"arvore.txt"}) << "the temporary file is gone";

  // A new file is created the same way.
  SaveFileWhole(file("novo.txt"), [](TStream* s) { write(*s, "x"); });
  EXPECT_EQ(contents(file("novo.txt")), "x");
}

TEST_F(SaveWholeTest, AFailedWriteLeavesTheOldFileAsItWas) {
  std::string name = file("Prj_Movandi.ini");
  put(name, "[Principal]\r\nQtdeCategorias=20\r\n");
  // The writer fails half way, as a full disk does.
  std::string message = messageOf<EFCreateError>([&] {
    // The writer gets through one line and then raises EWriteError. SaveFileWhole turns this into
    // an EFCreateError that carries the full path of the target, so the user learns which file was
    // not saved.
    SaveFileWhole(name, [](TStream* s) {
      write(*s, "[Principal]\r\n");
      throw EWriteError("Stream write error");
    });
  });
  EXPECT_NE(message.find(ExpandFileName(name)), std::string::npos) << message;
  EXPECT_EQ(contents(name), "[Principal]\r\nQtdeCategorias=20\r\n");
  EXPECT_EQ(files(), std::vector<std::string>{"Prj_Movandi.ini"}) << "the temporary file is removed";

  // Any other exception of the writer passes through, with the same guarantee.
  EXPECT_THROW(SaveFileWhole(name, [](TStream*) { throw EAbort("parado"); }), EAbort);
  EXPECT_EQ(contents(name), "[Principal]\r\nQtdeCategorias=20\r\n");
  EXPECT_EQ(files().size(), 1u);
}

TEST_F(SaveWholeTest, AReadOnlyFileOrAMissingFolderIsRefusedAndNothingChanges) {
  std::string name = file("relatorio.rtf");
  put(name, "{\\rtf1 antigo}");
  // The folder still accepts new files, so a save that works through a temporary file could get
  // far before it meets this attribute. The old content and the count of one file show that it
  // leaves no trace.
  SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_READONLY);
  std::string message = messageOf<EFCreateError>([&] { SaveFileWhole(name, [](TStream* s) { write(*s, "novo"); }); });
  // rfind with start 0 can match only at the very beginning, so this asks whether the message
  // starts with the prefix.
  EXPECT_EQ(message.rfind("Cannot create file \"" + ExpandFileName(name) + "\". ", 0), 0u) << message;
  EXPECT_EQ(contents(name), "{\\rtf1 antigo}");
  EXPECT_EQ(files().size(), 1u);

  std::string lost = file("sem-pasta") + "\\a.txt";
  EXPECT_THROW(SaveFileWhole(lost, [](TStream* s) { write(*s, "novo"); }), EFCreateError);
}

TEST_F(SaveWholeTest, StringListsAndMemoryStreamsSaveWhole) {
  std::string name = file("lista.txt");
  // The old content is longer than either of the new ones, so anything left of it would show.
  put(name, std::string(500, 'z'));
  TStringList list;
  list.Add("um");
  list.Add("dois");
  list.SaveToFile(name);
  EXPECT_EQ(contents(name), "um\r\ndois\r\n");
  TMemoryStream mem;
  write(mem, "abc");
  // The position stands at 3, the end, after the write. The file still gets all the content.
  mem.SaveToFile(name);
  EXPECT_EQ(contents(name), "abc");
  EXPECT_EQ(files().size(), 1u);
}

// A save needs no links from the file system: where there are none (as on FAT; the test run
// "no-links" stands in for one), the written file is copied to the name it lasts under.
TEST_F(SaveWholeTest, ASaveNeedsNoLinksFromTheFileSystem) {
  // With no buffer, the call returns the size it would need, the ending null included, so any
  // value above 0 means the variable is set.
  const bool noLinks = GetEnvironmentVariableA("WINE_TEST_PRELOAD", nullptr, 0) > 0;
  put(file("a.txt"), "a");
  // Makes sure that the run is the kind it claims to be. Otherwise a "no-links" run that still had
  // links would pass without having tried the copy.
  EXPECT_EQ(CreateHardLinkA(file("b.txt").c_str(), file("a.txt").c_str(), nullptr) != FALSE, !noLinks)
      << "this run " << (noLinks ? "has no links" : "has links");
  // The trial link has to go before the listing at the end. Where it could not be made, this call
  // has nothing to delete.
  DeleteFileA(file("b.txt").c_str());
  const std::string name = file("relatorio.rtf");
  put(name, "{\\rtf1 antigo}");
  const std::string text(100000, 'n');
  SaveFileWhole(name, [&](TStream* s) { write(*s, text); });
  EXPECT_EQ(contents(name), text);
  std::vector<std::string> left = files();
  // files() promises no order, and the comparison below needs one.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"a.txt", "relatorio.rtf"}));
}

// A program ended from the system while it saves leaves nothing behind: the file it was
// writing goes with it, and the target keeps its old content. The next save in the folder has
// nothing of the user's to mistake for it.
TEST_F(SaveWholeTest, ASaveEndedFromTheSystemLeavesNothingBehind) {
  const std::string name = file("Prj_Movandi.ini");
  put(name, "[Principal]\r\nQtdeCategorias=20\r\n");
  const std::vector<std::string> left = interruptedsave::endSaveFromTheSystem(name);
  EXPECT_TRUE(left.empty()) << left.size() << " file(s) left, the first " << (left.empty() ? "" : left[0]);
  EXPECT_EQ(contents(name), "[Principal]\r\nQtdeCategorias=20\r\n");
  // The user's own files, whatever their names, stay through the next save.
  interruptedsave::makeUserFile(file("~sv1a2b.tmp"), "meu", 3600);
  SaveFileWhole(file("arvore.txt"), [](TStream* s) { write(*s, "arvore\r\n"); });
  EXPECT_EQ(contents(file("~sv1a2b.tmp")), "meu");
  // The three are the target of the ended save, the user's file and the file just saved.
  EXPECT_EQ(files().size(), 3u);
}

// A save clears the temporary files that saves in its folder left when their program was ended
// in their last instant, and only while each is still, in every point, the file its record
// describes: a file the user wrote in its place, or changed, stays, even one that has the
// leftover's place on the disk (the system gives a deleted file's number to the next new file).
TEST_F(SaveWholeTest, ASaveRemovesOnlyTheTemporaryFilesItsProgramLeftAsItLeftThem) {
  using namespace interruptedsave;
  // These two have the look of the save's temporary files but are made with makeUserFile, not left
  // with leaveRecorded. Both must outlive the saves, whatever the case of their names.
  makeUserFile(file("~sv1a2b.tmp"), "meu", 3600);
  makeUserFile(file("~SVFFFF.TMP"), "meu", 60);
  const std::string text = "[Principal]\r\nQtdeCategorias=20\r\n";
  struct Case {
    const char* What;
    std::string Name;
    int Age;  // seconds since the program wrote it
    bool Removed;
    std::function<void(const std::string&)> ByTheUser;  // what the user did to the leftover since
  };
  // Only the first case may be removed. The others each differ from their record in one respect,
  // or are too new to be judged. The lambdas use the fixture's file(), so they must run within
  // this test.
  const Case cases[] = {
      {"left a minute ago, untouched", file("~sv0001.tmp"), 60, true, nullptr},
      {"deleted, and a file of the user's made under its name", file("~sv0003.tmp"), 60, false,
       [&](const std::string& Path) {
         ASSERT_TRUE(DeleteFileA(Path.c_str()));
         makeUserFile(Path, "do usuario", 60);
       }},
      {"overwritten in place with the user's text", file("~sv0004.tmp"), 60, false,
       [&](const std::string& Path) {
         // TRUNCATE_EXISTING empties the file without making a new one. Its name and its identity
         // on the disk stay those of the leftover, so only what was written since can tell them
         // apart.
         HANDLE h = CreateFileA(Path.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, 0, nullptr);
         writeAged(h, Path, "do usuario", 60);
         CloseHandle(h);
       }},
      {"its bytes kept, its time of writing changed", file("~sv0005.tmp"), 60, false,
       [&](const std::string& Path) { setAge(Path, 120); }},
      {"moved away, and a file of the user's put in its place", file("~sv0006.tmp"), 60, false,
       [&](const std::string& Path) {
         // The leftover itself lives on as guardado.bak, with its bytes unchanged, while another
         // file takes the recorded name. Neither may be deleted.
         ASSERT_TRUE(MoveFileA(Path.c_str(), file("guardado.bak").c_str()));
         makeUserFile(Path, "do usuario", 60);
       }},
      // Last, so that it is still new when the save comes.
      {"left just now: a save elsewhere may be about to rename it", file("~sv0002.tmp"), 0, false, nullptr},
  };
  // All leftovers are in place before the first save, and the user's act follows the leftover it
  // changes. No save runs in between, as it could clear files that later checks count on.
  for (const Case& c : cases) {
    leaveRecorded(c.Name, text, c.Age);
    if (c.ByTheUser) c.ByTheUser(c.Name);
  }
  // Taken after the user's changes, so it holds what has to survive. The entries match the cases
  // by index.
  std::vector<std::string> before;
  for (const Case& c : cases) before.push_back(FileExists(c.Name) ? contents(c.Name) : "<none>");

  SaveFileWhole(file("Prj_Movandi.ini"), [](TStream* s) { write(*s, "[Principal]\r\n"); });
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.What);
    EXPECT_EQ(FileExists(c.Name), !c.Removed);
    // The check for existence keeps contents() from raising on a missing file, which the line
    // above has already reported.
    if (!c.Removed && FileExists(c.Name)) EXPECT_EQ(contents(c.Name), before[i]);
  }
  EXPECT_EQ(contents(file("guardado.bak")), text) << "a file under another name is the user's";
  EXPECT_EQ(contents(file("~sv1a2b.tmp")), "meu");
  EXPECT_TRUE(FileExists(file("~SVFFFF.TMP")));

  // A file the clean-up kept as the user's stays through every later save.
  SaveFileWhole(file("arvore.txt"), [](TStream* s) { write(*s, "arvore\r\n"); });
  // An age of 0 is left out: that leftover was spared for being new, and nothing is claimed about
  // its fate in later saves.
  for (size_t i = 0; i < std::size(cases); ++i)
    if (!cases[i].Removed && cases[i].Age > 0) EXPECT_TRUE(FileExists(cases[i].Name)) << cases[i].What;
}

// A file that cannot be made in its folder is reported as that file with the system's
// cause, never as the temporary file the save works through.
TEST_F(SaveWholeTest, AFolderWhereNoFileCanBeMadeNamesTheFileAndTheCause) {
  // A plain file, used below as if it were a folder.
  put(file("arquivo"), "x");
  struct Case {
    const char* What;
    std::string Target;
    DWORD Cause;
  };
  // The targets are full paths already, so the message can be compared with them as they stand.
  // The Z: path counts on Wine, which maps that drive to the root of the host's file system by
  // default.
  const Case cases[] = {
      {"below a file", file("arquivo") + "\\Prj_Movandi.ini", ERROR_PATH_NOT_FOUND},
      {"in a missing folder", file("sem-pasta") + "\\Prj_Movandi.ini", ERROR_PATH_NOT_FOUND},
      // The kernel's object folder takes no new file, not even from the superuser.
      {"in a folder that takes no file", "Z:\\sys\\kernel\\Prj_Movandi.ini", ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string message =
        messageOf<EFCreateError>([&] { SaveFileWhole(c.Target, [](TStream* s) { write(*s, "novo"); }); });
    // The whole message is compared here. Both sides take the cause's text from the system, so the
    // check holds in any system language.
    EXPECT_EQ(message, "Cannot create file \"" + c.Target + "\". " + SysErrorMessage(c.Cause));
  }
  EXPECT_EQ(files(), std::vector<std::string>{"arquivo"});
}
