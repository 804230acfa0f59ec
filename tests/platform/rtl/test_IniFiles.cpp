/*
 * Checks two INI stores by what can be observed from outside: the exact bytes in a file, the lines
 * a store hands back and the typed values it reads. Tests of the in-memory store fill it through
 * writes, SetStrings or a file, then compare it through textForm or, after UpdateFile, through
 * readFileBytes. Input files are made with writeFileBytes, so line ends, marks and null bytes are
 * under the test's control. Files live in a ScratchDir, which each test declares ahead of its
 * stores so that it is destroyed after them. The last tests run the profile-function store, whose
 * writes fail at the write call itself instead of at UpdateFile.
 */
#include "TestFramework.h"
#include "RtlTestHelpers.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// A fresh folder under the temporary folder for one test, removed with its files after.
class ScratchDir {
public:
  // The process id keeps test programs running at the same time apart, and the static counter
  // keeps the tests of one process apart: process 1234 gets ini-test-1234-1, then ini-test-1234-2.
  // The name is joined to GetTempDir without a separator, so the result of GetTempDir has to end
  // in one.
  ScratchDir() {
    static int counter = 0;
    path_ = GetTempDir() + "ini-test-" + IntToStr(static_cast<Integer>(GetCurrentProcessId())) + "-" +
            IntToStr(++counter);
    ForceDirectories(path_);
  }
  // Deletes the plain files directly in the folder and then the folder. RemoveDir takes only an
  // empty folder, so a test that makes a subfolder or still holds a file open would leave things
  // behind.
  ~ScratchDir() {
    TSearchRec rec;
    // Zero means that an entry was found. FindClose stands inside the branch because only a search
    // that started has a handle to close.
    if (FindFirst(path_ + "\\*", faAnyFile, rec) == 0) {
      do {
        // The pattern also matches the "." and ".." entries, which carry the directory attribute
        // and must not reach DeleteFile.
        if (!(rec.Attr & faDirectory)) DeleteFile(path_ + "\\" + rec.Name);
      } while (FindNext(rec) == 0);
      FindClose(rec);
    }
    RemoveDir(path_);
  }
  std::string File(const std::string& name) const { return path_ + "\\" + name; }

private:
  std::string path_;
};

// Returns the file without decoding it or translating line ends, so comparisons see CR LF,
// byte-order marks and single-byte accents as they are on disk. The string is built with an
// explicit size, which keeps null bytes and whatever follows them.
std::string readFileBytes(const std::string& fileName) {
  TMemoryStream stream;
  stream.LoadFromFile(fileName);
  return std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

// fmCreate empties a file that already exists, which the fault test relies on when it writes one
// path again and again. The stream closes on return, so a store can open the file on the next
// line.
void writeFileBytes(const std::string& fileName, const std::string& bytes) {
  TFileStream stream(fileName, fmCreate);
  // An empty string skips the write but still leaves a file of zero bytes, which is not the same
  // case as an absent file.
  if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
}

// Takes the base class, so the same check runs against the in-memory store and the
// profile-function store.
std::vector<std::string> sectionKeys(TCustomIniFile& ini, const std::string& section) {
  TStringList keys;
  ini.ReadSection(section, &keys);
  return linesOf(keys);
}

std::vector<std::string> sectionNames(TCustomIniFile& ini) {
  TStringList names;
  ini.ReadSections(&names);
  return linesOf(names);
}

// Puts "|" after each line, so the blank line that closes a section shows as a second bar: a
// section T with b=2 gives "[T]|b=2||". An empty store gives an empty string.
std::string textForm(TMemIniFile& ini) {
  TStringList list;
  ini.GetStrings(&list);
  std::string text;
  for (Integer i = 0; i < list.Count(); ++i) text += list.Strings(i) + "|";
  return text;
}

using IniFormats = KnownFormatSettingsTest;

}  // namespace

// ---------------------------------------------------------------------------------------
// TMemIniFile: layout and order

TEST(MemIniFile, UpdateFileWritesSectionsKeysAndBlankLinesWithCrLf) {
  ScratchDir dir;
  std::string path = dir.File("layout.ini");
  {
    TMemIniFile ini(path);
    ini.WriteString("Janela", "Largura", "800");
    ini.WriteString("Janela", "Altura", "600");
    ini.WriteString("Dados", "Arquivo", "C:\\dados\\pesquisa.mdb");
    // Written after [Dados] exists, yet expected as the last key of [Janela]: the section decides
    // the place, not the order of the calls.
    ini.WriteInteger("Janela", "Estado", 2);
    ini.UpdateFile();
  }
  EXPECT_EQ(readFileBytes(path),
            "[Janela]\r\nLargura=800\r\nAltura=600\r\nEstado=2\r\n\r\n"
            "[Dados]\r\nArquivo=C:\\dados\\pesquisa.mdb\r\n\r\n");
}

TEST(MemIniFile, RewritingAKeyKeepsItsPlaceAndNewKeysGoToTheEndOfTheirSection) {
  ScratchDir dir;
  std::string path = dir.File("layout.ini");
  writeFileBytes(path,
                 "[Janela]\r\nLargura=800\r\nAltura=600\r\nEstado=2\r\n\r\n"
                 "[Dados]\r\nArquivo=a.mdb\r\n\r\n");
  {
    TMemIniFile ini(path);
    ini.WriteString("Janela", "Largura", "1024");  // first key of the first section
    ini.WriteString("Dados", "Tabela", "Estratos");
    // A section not yet in the file goes after the existing ones.
    ini.WriteString("Novo", "Chave", "x");
    // Goes back to the first section after others were touched, so Topo must be inserted before
    // the blank line that ends [Janela] and not at the end of the file.
    ini.WriteString("Janela", "Topo", "10");
    ini.UpdateFile();
  }
  const std::string expected =
      "[Janela]\r\nLargura=1024\r\nAltura=600\r\nEstado=2\r\nTopo=10\r\n\r\n"
      "[Dados]\r\nArquivo=a.mdb\r\nTabela=Estratos\r\n\r\n"
      "[Novo]\r\nChave=x\r\n\r\n";
  EXPECT_EQ(readFileBytes(path), expected);

  // Read and written again without changes, the file stays byte for byte the same.
  {
    TMemIniFile ini(path);
    ini.UpdateFile();
  }
  EXPECT_EQ(readFileBytes(path), expected);
}

TEST(MemIniFile, SectionListsFollowTheOrderOfTheFile) {
  // With an empty file name the store is used purely in memory; the content comes from SetStrings
  // and UpdateFile is not called.
  TMemIniFile ini("");
  TStringList source;
  source.SetTextStr("[Zeta]\nb=2\na=1\nc=3\n[Alfa]\ny=Y\nx=X\n[Meio]\n");
  ini.SetStrings(&source);

  EXPECT_EQ(sectionNames(ini), (std::vector<std::string>{"Zeta", "Alfa", "Meio"}));
  // The keys come back as b, a, c, so neither loading nor ReadSection may sort them.
  EXPECT_EQ(sectionKeys(ini, "Zeta"), (std::vector<std::string>{"b", "a", "c"}));
  // An empty section and an unknown one give the same empty key list; only the list of section
  // names tells them apart.
  EXPECT_TRUE(sectionKeys(ini, "Meio").empty());
  EXPECT_TRUE(sectionKeys(ini, "Nenhuma").empty());

  TStringList values;
  // Must be gone after the read: ReadSectionValues replaces what the list held, whereas GetStrings
  // appends to it.
  values.Add("stale line");
  ini.ReadSectionValues("Alfa", &values);
  EXPECT_EQ(linesOf(values), (std::vector<std::string>{"y=Y", "x=X"}));

  // A section that holds no key does not count as existing; a key must be present.
  EXPECT_TRUE(ini.SectionExists("zeta"));
  EXPECT_FALSE(ini.SectionExists("Meio"));
  EXPECT_TRUE(ini.ValueExists("Zeta", "C"));
  // The key y exists, but in [Alfa], so the lookup must stay within the named section.
  EXPECT_FALSE(ini.ValueExists("Zeta", "y"));
}

TEST(MemIniFile, NamesMatchWithoutRegardToCaseIncludingAccentedLetters) {
  TMemIniFile ini("");
  ini.WriteString("Configuração", "Opção", "1");
  // Folding only A to Z would miss this, because Ç and Õ have to match ç and õ as well.
  EXPECT_EQ(ini.ReadString("CONFIGURAÇÃO", "OPÇÃO", "absent"), "1");

  // The write has to find the existing entries through the same case folding. It replaces the
  // value and keeps the first spelling of both names, as the section list shows.
  ini.WriteString("configuração", "opção", "2");
  EXPECT_EQ(sectionNames(ini), (std::vector<std::string>{"Configuração"})) << "a second section was created";
  EXPECT_EQ(sectionKeys(ini, "Configuração").size(), 1u) << "a second key was created";
  EXPECT_EQ(ini.ReadString("Configuração", "Opção", "absent"), "2");

  // Deleting and erasing use the folded comparison too; a case-sensitive match here would silently
  // remove nothing.
  ini.DeleteKey("CONFIGURAÇÃO", "OPÇÃO");
  EXPECT_EQ(ini.ReadString("Configuração", "Opção", "absent"), "absent");
  ini.EraseSection("CONFIGURAÇÃO");
  EXPECT_TRUE(sectionNames(ini).empty());
}

TEST(MemIniFile, CaseSensitiveKeepsNamesThatDifferOnlyInCaseApart) {
  TMemIniFile ini("");
  // Set before the first write, because with the default matching "NOME" would overwrite "Nome".
  ini.SetCaseSensitive(true);
  ini.WriteString("S", "Nome", "a");
  ini.WriteString("S", "NOME", "b");
  ini.WriteString("s", "Nome", "c");
  EXPECT_EQ(ini.ReadString("S", "Nome", ""), "a");
  EXPECT_EQ(ini.ReadString("S", "NOME", ""), "b");
  EXPECT_EQ(ini.ReadString("s", "Nome", ""), "c");
  // Matches neither "Nome" nor "NOME", so the default comes back: there is no second, looser
  // search.
  EXPECT_EQ(ini.ReadString("S", "nome", "absent"), "absent");
  EXPECT_EQ(sectionNames(ini), (std::vector<std::string>{"S", "s"}));
}

TEST(MemIniFile, EraseSectionAndDeleteKeyRemoveOnlyWhatTheyName) {
  TMemIniFile ini("");
  TStringList source;
  source.SetTextStr("[A]\nk1=1\nk2=2\nk3=3\n[B]\nk=b\n[C]\nk=c\n");
  ini.SetStrings(&source);

  ini.DeleteKey("A", "k2");
  // Deleting or erasing something that is not there must do nothing: no exception, and no section
  // created along the way.
  ini.DeleteKey("A", "missing");
  ini.DeleteKey("Missing", "k1");
  ini.EraseSection("B");
  ini.EraseSection("Missing");
  // [A] loses its middle key and keeps k1 before k3. [B] goes together with its blank line, so [C]
  // follows [A] directly.
  EXPECT_EQ(textForm(ini), "[A]|k1=1|k3=3||[C]|k=c||");
}

TEST(MemIniFile, GetStringsAppendsAndSetStringsAndClearReplaceTheContent) {
  TMemIniFile ini("");
  ini.WriteString("S", "a", "1");

  TStringList list;
  list.Add("kept");
  ini.GetStrings(&list);
  // The last, empty item is the blank line written after a section, the same one UpdateFile puts
  // in the file.
  EXPECT_EQ(linesOf(list), (std::vector<std::string>{"kept", "[S]", "a=1", ""}));

  TStringList replacement;
  // The blanks around the name and the value are dropped on loading, so the line comes back as
  // "b=2".
  replacement.SetTextStr("[T]\n  b  =  2  \n");
  ini.SetStrings(&replacement);
  EXPECT_EQ(textForm(ini), "[T]|b=2||");

  ini.Clear();
  EXPECT_EQ(textForm(ini), "");
}

// ---------------------------------------------------------------------------------------
// TMemIniFile: files

TEST(MemIniFile, AMissingFileReadsAsEmptyAndIsCreatedByUpdateFile) {
  ScratchDir dir;
  std::string path = dir.File("absent.ini");
  // Opening a file that does not exist is no error: the store starts empty and remembers the name
  // for UpdateFile.
  TMemIniFile ini(path);
  EXPECT_EQ(ini.FileName(), path);
  EXPECT_TRUE(sectionNames(ini).empty());
  EXPECT_EQ(ini.ReadString("S", "k", "default"), "default");

  ini.WriteString("S", "k", "v");
  ini.UpdateFile();
  EXPECT_EQ(readFileBytes(path), "[S]\r\nk=v\r\n\r\n");
}

TEST(MemIniFile, MalformedLinesNeverStopTheRestOfTheFileFromLoading) {
  ScratchDir dir;
  TMemIniFile ini(FixturePath("rtl/malformed.ini"));

  // Lines before the first section and comments are dropped; a line without a key stays
  // in its section; a repeated section continues the first; the rest of the file after a
  // null byte is read.
  const std::string expected = std::string(
                                   "[Geral]\r\nNome=Gerador\r\nVersao=3\r\nlinha sem igual\r\nInteiro=12abc\r\n"
                                   "Flutuante=1.2.3\r\nData=31/02/2020\r\nLogico=talvez\r\n[Quebrada\r\n=sem nome\r\n"
                                   "chave==duplo igual\r\nlixo binário") +
                               '\0' +
                               "com nulo\r\nDepois=da repeticao\r\nNome=segundo\r\n\r\n"
                               "[Espacos]\r\na=1\r\n\r\n"
                               "[]\r\nvazia=1\r\n\r\n"
                               "[Fim]\r\nDescrição=Região Sul\r\nultima=ok\r\n\r\n";
  std::string copy = dir.File("copy.ini");
  // Only the target name changes, so the next UpdateFile writes the loaded content to the copy and
  // leaves the shared fixture untouched.
  ini.Rename(copy, false);
  ini.UpdateFile();
  EXPECT_EQ(readFileBytes(copy), expected);

  EXPECT_EQ(ini.ReadString("Geral", "Nome", ""), "Gerador") << "the first of two equal keys wins";
  EXPECT_EQ(ini.ReadString("geral", "DEPOIS", ""), "da repeticao");
  // A line is split at its first "=", so "chave==duplo igual" has the key "chave" and a value that
  // begins with "=".
  EXPECT_EQ(ini.ReadString("Geral", "chave", ""), "=duplo igual");
  EXPECT_EQ(ini.ReadString("Espacos", "a", ""), "1");
  // The line "[]" opens a section whose name is empty, and that section can be addressed like the
  // others.
  EXPECT_EQ(ini.ReadString("", "vazia", ""), "1");
  EXPECT_EQ(ini.ReadString("Fim", "ultima", ""), "ok");
  EXPECT_EQ(ini.ReadString("Fim", "Descrição", ""), "Região Sul");
  EXPECT_EQ(ini.ReadString("Geral", "orphan", "absent"), "absent");
  EXPECT_EQ(ini.ReadString("Geral", "", "absent"), "absent") << "'=sem nome' must not read as a key";
  // The line is kept for writing back, as the expected text shows, but without "=" it does not
  // count as a value.
  EXPECT_FALSE(ini.ValueExists("Geral", "linha sem igual"));
  EXPECT_EQ(sectionNames(ini), (std::vector<std::string>{"Geral", "Espacos", "", "Fim"}));
  // Lines without a usable key, such as "[Quebrada" and "=sem nome", are left out. Nome appears
  // twice because the repeated section was joined to the first and duplicate keys are both kept,
  // even though reads see only the first.
  EXPECT_EQ(sectionKeys(ini, "Geral"), (std::vector<std::string>{"Nome", "Versao", "Inteiro", "Flutuante", "Data",
                                                                 "Logico", "chave", "Depois", "Nome"}));

  // Unconvertible values read as the defaults.
  EXPECT_EQ(ini.ReadInteger("Geral", "Inteiro", -1), -1);
  // A control: the value 3 shows that the defaults around it come from the bad text and not from a
  // failed lookup.
  EXPECT_EQ(ini.ReadInteger("Geral", "Versao", -1), 3);
  EXPECT_EQ(ini.ReadFloat("Geral", "Flutuante", -1.5), -1.5);
  // Read with both defaults, since one call could not tell a returned default from a fixed answer.
  EXPECT_TRUE(ini.ReadBool("Geral", "Logico", true));
  EXPECT_FALSE(ini.ReadBool("Geral", "Logico", false));
}

TEST(MemIniFile, UpdateFileToAnUnwritablePathRaisesAndKeepsTheData) {
  ScratchDir dir;
  std::string bad = dir.File("no-such-folder\\settings.ini");
  TMemIniFile ini(bad);
  ini.WriteString("S", "k", "v");
  // Caught by hand because the message is checked as well as the type.
  try {
    ini.UpdateFile();
    // Ends the test at once if nothing was raised; the scratch folder is still removed as the
    // function returns.
    FAIL() << "expected EFCreateError for " << bad;
  } catch (const EFCreateError& e) {
    EXPECT_NE(e.Message().find("settings.ini"), std::string::npos) << "message without the file name: " << e.Message();
  }
  EXPECT_EQ(ini.ReadString("S", "k", ""), "v");

  std::string good = dir.File("settings.ini");
  // The failed write must not have emptied the store, so pointing it at a folder that exists and
  // updating again saves the same data without new writes.
  ini.Rename(good, false);
  ini.UpdateFile();
  EXPECT_EQ(readFileBytes(good), "[S]\r\nk=v\r\n\r\n");
}

TEST(MemIniFile, RenameWithReloadReadsTheNewFileAndWithoutReloadKeepsTheContent) {
  ScratchDir dir;
  std::string first = dir.File("first.ini");
  std::string second = dir.File("second.ini");
  writeFileBytes(first, "[A]\r\nk=first\r\n");
  writeFileBytes(second, "[B]\r\nk=second\r\n");

  TMemIniFile ini(first);
  // second.ini exists with other content, which shows that without reload the file is not read:
  // the store still holds k=first.
  ini.Rename(second, false);
  EXPECT_EQ(ini.FileName(), second);
  EXPECT_EQ(textForm(ini), "[A]|k=first||");

  // The name is already second.ini, so the reload alone brings the change. The old [A] must
  // vanish, not merge with [B].
  ini.Rename(second, true);
  EXPECT_EQ(textForm(ini), "[B]|k=second||");

  // A reload from an absent file empties the store instead of keeping what it held.
  ini.Rename(dir.File("missing.ini"), true);
  EXPECT_EQ(textForm(ini), "");
}

TEST(MemIniFile, ValuesKeepTheirQuotesAndAreTrimmedOnlyWhenReadFromAFile) {
  ScratchDir dir;
  std::string path = dir.File("quotes.ini");
  TMemIniFile ini(path);
  ini.WriteString("S", "Quoted", "\"entre aspas\"");
  // Blanks survive while the value stays in memory, and are lost when the file is loaded again, so
  // a padded value does not survive a save and load.
  ini.WriteString("S", "Padded", "  com espaços  ");
  EXPECT_EQ(ini.ReadString("S", "Padded", ""), "  com espaços  ");
  ini.UpdateFile();

  TMemIniFile reread(path);
  // The quotes are ordinary characters to the in-memory store; the profile functions strip them,
  // as a later test shows.
  EXPECT_EQ(reread.ReadString("S", "Quoted", ""), "\"entre aspas\"");
  EXPECT_EQ(reread.ReadString("S", "Padded", ""), "com espaços");
}

TEST(MemIniFile, AccentedTextIsWrittenAsSingleBytesAndReadBack) {
  ScratchDir dir;
  std::string path = dir.File("accents.ini");
  const std::string value = "Região São Paulo – ação";
  {
    TMemIniFile ini(path);
    ini.WriteString("Seção", "Descrição", value);
    ini.UpdateFile();
  }
  // One byte per accented letter: E7 is ç, E3 is ã and 96 is the en dash. In UTF-8 each of the two
  // letters would take two bytes and the dash three.
  EXPECT_EQ(readFileBytes(path), "[Se\xE7\xE3o]\r\nDescri\xE7\xE3o=Regi\xE3o S\xE3o Paulo \x96 a\xE7\xE3o\r\n\r\n");
  TMemIniFile ini(path);
  // Case folding has to work on the names loaded from the file as well as on names written in
  // memory.
  EXPECT_EQ(ini.ReadString("SEÇÃO", "DESCRIÇÃO", ""), value);
}

// A file an editor saved as UTF-8 with a byte-order mark: its first section is found, its
// accented values read in the program's code page, and the file goes back as UTF-8 with its
// mark, a character the code page lacks (the emoji) included. A file without the mark stays
// single bytes.
TEST(MemIniFile, AFileWithAUtf8MarkIsReadAndWrittenBackAsUtf8) {
  ScratchDir dir;
  const std::string path = dir.File("marked.ini");
  writeFileBytes(path, "\xEF\xBB\xBF[Principal]\r\nEdArquivo_FileName=C:\\Pesquisas\\Regi\xC3\xA3o.db\r\n"
                       "edTabela_Text=domic\xC3\xADlios\r\nNota=\xF0\x9F\x98\x80 ok\r\n");
  {
    TMemIniFile ini(path);
    // Fails if the three mark bytes stay in front of the first line, because that line would then
    // not begin with "[" and the section would be lost.
    EXPECT_EQ(sectionNames(ini), (std::vector<std::string>{"Principal"}));
    EXPECT_EQ(ini.ReadString("Principal", "EdArquivo_FileName", "?"), "C:\\Pesquisas\\Região.db");
    EXPECT_EQ(ini.ReadString("Principal", "edTabela_Text", "?"), "domicílios");
    // The new value is given in the code page and must be converted on saving: ç becomes C3 A7 and
    // ã becomes C3 A3 in the expected bytes.
    ini.WriteString("Principal", "edTabela_Text", "situação");
    ini.UpdateFile();
  }
  // Nota was not touched, but the whole file is written anew. Its emoji must therefore survive the
  // stay in a store that works in a code page without it.
  EXPECT_EQ(readFileBytes(path), "\xEF\xBB\xBF[Principal]\r\nEdArquivo_FileName=C:\\Pesquisas\\Regi\xC3\xA3o.db\r\n"
                                 "edTabela_Text=situa\xC3\xA7\xC3\xA3o\r\nNota=\xF0\x9F\x98\x80 ok\r\n\r\n");
  TMemIniFile again(path);
  EXPECT_EQ(again.ReadString("Principal", "edTabela_Text", "?"), "situação");

  // The same text without the mark is the code page's, byte for byte, as before.
  const std::string plain = dir.File("plain.ini");
  writeFileBytes(plain, "[Principal]\r\nedTabela_Text=domic\xC3\xADlios\r\n");
  {
    TMemIniFile ini(plain);
    // Without the mark, C3 AD is two characters of the code page and not one í. Nothing is guessed
    // from the bytes.
    EXPECT_EQ(ini.ReadString("Principal", "edTabela_Text", "?"), "domic\xC3\xADlios");
    ini.UpdateFile();
  }
  EXPECT_EQ(readFileBytes(plain), "[Principal]\r\nedTabela_Text=domic\xC3\xADlios\r\n\r\n");
}

// A file with a UTF-16 mark, in either byte order, is read as UTF-16 (a pair of surrogates
// as one character, a lone one as the replacement character) and written back whole in the
// same byte order with its mark.
TEST(MemIniFile, AFileWithAUtf16MarkIsReadAndWrittenBackInItsByteOrder) {
  ScratchDir dir;
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "FE FF" : "FF FE");
    const std::string mark = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    const std::string path = dir.File(bigEndian ? "be.ini" : "le.ini");
    std::u16string lone = u"Solta=a";
    // A high surrogate followed by "b" instead of a low surrogate, so it cannot form a pair.
    lone += static_cast<char16_t>(0xD800);
    lone += u"b\r\n";
    writeFileBytes(path, mark + utf16Bytes(u"[Seção]\r\nNome=Região 😀\r\n" + lone, bigEndian));
    {
      TMemIniFile ini(path);
      EXPECT_EQ(ini.ReadFault(), TMemIniFile::ReadFaultKind::None);
      // A character the code page lacks is held as byte 81 followed by its code point in braces.
      // The emoji arrives as the pair D83D DE00, which combines to 1F600.
      EXPECT_EQ(ini.ReadString("Seção", "Nome", "?"), "Região \x81{1F600}");
      // The lone surrogate takes the replacement character FFFD, and the "b" after it must not be
      // swallowed as the second half of a pair.
      EXPECT_EQ(ini.ReadString("Seção", "Solta", "?"), "a\x81{FFFD}b");
      ini.WriteString("Seção", "Nova", "ação");
      ini.UpdateFile();
    }
    // On writing, the braced form turns back into the character. The lone surrogate is not
    // restored: it stays FFFD.
    const std::u16string written = u"[Seção]\r\nNome=Região 😀\r\nSolta=a\uFFFDb\r\nNova=ação\r\n\r\n";
    EXPECT_EQ(readFileBytes(path), mark + utf16Bytes(written, bigEndian));
  }
}

// What a file held that the store could not read as settings: nothing of it is taken, and
// ReadFault says why; a file of blanks and comments, or with a stray null byte, is no fault.
TEST(MemIniFile, AFileThatHoldsNoSettingsIsReadAsEmptyWithItsFault) {
  ScratchDir dir;
  using K = TMemIniFile::ReadFaultKind;
  // One file content and the fault that reading it must report; the first field only labels a
  // failure.
  struct Case {
    const char* what;
    std::string bytes;
    K fault;
  };
  // Contents with null bytes are given an explicit length, since a string built from the literal
  // alone would stop at the first null. The UTF-32 mark FF FE 00 00 begins with the UTF-16 mark FF
  // FE, so the two nulls after it must be looked at before the file is taken for UTF-16.
  const Case cases[] = {
      {"empty", "", K::None},
      {"blanks and comments", "\r\n; nada\r\n   \r\n", K::None},
      {"a stray null", std::string("[S]\r\nk=a\0b\r\n", 12), K::None},
      {"UTF-16 without its mark", std::string("[\0S\0]\0\r\0\n\0k\0=\0v\0", 16), K::UnmarkedWideText},
      {"UTF-32 with its mark", std::string("\xFF\xFE\0\0[\0\0\0S\0\0\0]\0\0\0", 16), K::UnmarkedWideText},
      {"keys without a section", "k=v\r\nw=x\r\n", K::NoSection},
      {"a UTF-8 mark and no section", "\xEF\xBB\xBFtexto qualquer\r\n", K::NoSection},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.File("fault.ini");
    writeFileBytes(path, c.bytes);
    TMemIniFile ini(path);
    EXPECT_EQ(ini.ReadFault(), c.fault);
    // Only a faulted file must show no sections; the one with a stray null has no fault and does
    // hold [S].
    if (c.fault != K::None) {
      EXPECT_TRUE(sectionNames(ini).empty());
    }
    // A file read anew that holds settings clears the fault.
    writeFileBytes(path, "[S]\r\nk=v\r\n");
    // The path is the same, so the reload is what matters: ReadFault describes the latest read and
    // does not remember an earlier one.
    ini.Rename(path, true);
    EXPECT_EQ(ini.ReadFault(), K::None);
  }
}

// ---------------------------------------------------------------------------------------
// Typed reads and writes (through TMemIniFile)

struct IntegerCase {
  const char* text;
  Integer expected;
};

TEST_F(IniFormats, ReadIntegerTakesDecimalOrHexAndFallsBackToTheDefault) {
  // No valid case expects this number, so a fallback cannot be mistaken for a converted value.
  const Integer def = -999;
  // "$1F" and "0x1F" are both 1 * 16 + 15 = 31. "2147483648" is one more than a 32-bit signed
  // integer holds and must give the default, not wrap to a negative number. "12abc" must not be
  // read as 12.
  const IntegerCase cases[] = {
      {"42", 42},      {"-17", -17}, {"$1F", 31},           {"0x1F", 31}, {"0X10", 16},
      {"12abc", def},  {"", def},    {"2147483648", def},   {"1.5", def}, {"dez", def},
  };
  TMemIniFile ini("");
  for (const IntegerCase& c : cases) {
    ini.WriteString("S", "k", c.text);
    EXPECT_EQ(ini.ReadInteger("S", "k", def), c.expected) << "text '" << c.text << "'";
  }
  EXPECT_EQ(ini.ReadInteger("S", "absent", def), def);
  // The lowest value is spelled as a difference because 2147483648 does not fit an int, so
  // negating it would not be an int expression.
  ini.WriteInteger("S", "w", -2147483647 - 1);
  EXPECT_EQ(ini.ReadString("S", "w", ""), "-2147483648");
}

// Carries its own default, because text that is not a number must return whichever default was
// passed.
struct BoolCase {
  const char* text;
  bool def;
  bool expected;
};

TEST_F(IniFormats, ReadBoolTreatsAnyNonZeroNumberAsTrue) {
  // "sim" is tried with both defaults, and "True" with false stays false: only numbers are
  // converted, words are not.
  const BoolCase cases[] = {
      {"1", false, true}, {"0", true, false}, {"-1", false, true}, {"7", false, true},
      {"sim", false, false}, {"sim", true, true}, {"", true, true}, {"True", false, false},
  };
  TMemIniFile ini("");
  for (const BoolCase& c : cases) {
    ini.WriteString("S", "k", c.text);
    EXPECT_EQ(ini.ReadBool("S", "k", c.def), c.expected) << "text '" << c.text << "', default " << c.def;
  }
  ini.WriteBool("S", "t", true);
  ini.WriteBool("S", "f", false);
  EXPECT_EQ(ini.ReadString("S", "t", ""), "1");
  EXPECT_EQ(ini.ReadString("S", "f", ""), "0");
}

TEST_F(IniFormats, FloatsFollowTheCurrentDecimalSeparator) {
  TMemIniFile ini("");
  struct Case {
    char separator;
    const char* text;
    double expected;
  };
  // Differs from the valid results, so each fallback can be recognised.
  const double def = -1.25;
  const Case cases[] = {
      {'.', "1.5", 1.5}, {'.', "-2.25E3", -2250}, {'.', "1,5", def}, {'.', "abc", def}, {'.', "", def},
      {',', "1,5", 1.5}, {',', "1.5", def},
  };
  for (const Case& c : cases) {
    // The separator is global and is looked up at each call, so changing it affects a store that
    // already exists. Under a comma, "1.5" is bad text and not 15 or 1.5.
    DecimalSeparator = c.separator;
    ini.WriteString("S", "k", c.text);
    EXPECT_EQ(ini.ReadFloat("S", "k", def), c.expected) << "text '" << c.text << "' with separator " << c.separator;
  }

  DecimalSeparator = ',';
  ini.WriteFloat("S", "w", 0.1);
  EXPECT_EQ(ini.ReadString("S", "w", ""), "0,1");
  // Compared exactly, so the written text must carry enough digits to give back the same double.
  EXPECT_EQ(ini.ReadFloat("S", "w", def), 0.1);
}

TEST_F(IniFormats, DatesAndTimesFollowTheCurrentFormatsAndBadTextGivesTheDefault) {
  TMemIniFile ini("");
  const TDateTime def = 1.0;
  // Day 9 and month 3 differ, so a swapped order would show as 03/09/2021.
  const TDateTime day = EncodeDate(2021, 3, 9);
  const TDateTime time = EncodeTime(14, 5, 30, 0);

  ini.WriteDate("S", "d", day);
  EXPECT_EQ(ini.ReadString("S", "d", ""), "09/03/2021");
  EXPECT_EQ(ini.ReadDate("S", "d", def), day);

  ini.WriteTime("S", "t", time);
  EXPECT_EQ(ini.ReadString("S", "t", ""), "14:05:30");
  // A time is a fraction of a day, here 50730 / 86400 or about 0.58715, which has no exact binary
  // form. The tolerance of 1e-9 days is under a tenth of a millisecond.
  EXPECT_NEAR(ini.ReadTime("S", "t", def), time, 1e-9);

  ini.WriteDateTime("S", "dt", day + time);
  EXPECT_NEAR(ini.ReadDateTime("S", "dt", def), day + time, 1e-9);

  // Each text goes through all three readers: a day February does not have, a word, nothing at
  // all, and an hour and minute out of range.
  for (const char* bad : {"31/02/2020", "ontem", "", "25:61:00"}) {
    ini.WriteString("S", "bad", bad);
    EXPECT_EQ(ini.ReadDate("S", "bad", def), def) << "ReadDate of '" << bad << "'";
    EXPECT_EQ(ini.ReadTime("S", "bad", def), def) << "ReadTime of '" << bad << "'";
    EXPECT_EQ(ini.ReadDateTime("S", "bad", def), def) << "ReadDateTime of '" << bad << "'";
  }
  EXPECT_EQ(ini.ReadDate("S", "absent", def), def);
}

TEST_F(IniFormats, BinaryStreamsAreStoredAsUpperCaseHex) {
  TMemIniFile ini("");
  const unsigned char bytes[] = {0x00, 0xFF, 0x10, 0xAB, 0x7E};
  TMemoryStream source;
  source.WriteBuffer(bytes, sizeof(bytes));
  source.SetPosition(1);  // only the bytes from the position on are stored
  ini.WriteBinaryStream("S", "b", &source);
  EXPECT_EQ(ini.ReadString("S", "b", ""), "FF10AB7E");

  TMemoryStream target;
  // One byte already in the target moves its position to 1, so the decoded bytes must follow the
  // "x" and not overwrite it.
  target.WriteBuffer("x", 1);
  EXPECT_EQ(ini.ReadBinaryStream("S", "b", &target), 4);
  EXPECT_EQ(target.Position(), 1) << "the position stays at the first byte read";
  // Stops the test on a wrong size, because the next check reads four bytes starting at offset 1.
  ASSERT_EQ(target.Size(), 5);
  EXPECT_EQ(std::string(static_cast<const char*>(target.Memory()) + 1, 4), "\xFF\x10\xAB\x7E");

  TMemoryStream other;
  EXPECT_EQ(ini.ReadBinaryStream("S", "absent", &other), 0);
  // "0a" decodes to 0A, which shows that lower case is accepted in reading. "ZZ" ends the
  // decoding, so the valid "11" after it is not reached.
  ini.WriteString("S", "broken", "0aZZ11");
  EXPECT_EQ(ini.ReadBinaryStream("S", "broken", &other), 1) << "decoding stops at the first non-hex pair";
  EXPECT_EQ(static_cast<const unsigned char*>(other.Memory())[0], 0x0A);
}

// ---------------------------------------------------------------------------------------
// TIniFile (the profile functions)

TEST(IniFile, WritesAndReadsThroughTheProfileFunctions) {
  ScratchDir dir;
  std::string path = dir.File("profile.ini");
  {
    // The path is a full one; the profile functions look for a bare file name in the Windows
    // folder.
    TIniFile ini(path);
    ini.WriteString("Geral", "Nome", "Gerador de estratos");
    ini.WriteInteger("Geral", "Versao", 3);
    ini.WriteBool("Geral", "Ativo", true);
    ini.WriteString("Dados", "Arquivo", "pesquisa.mdb");
    ini.WriteString("Dados", "Descrição", "Região");

    EXPECT_EQ(ini.ReadString("geral", "nome", ""), "Gerador de estratos");
    EXPECT_EQ(ini.ReadInteger("Geral", "Versao", 0), 3);
    EXPECT_TRUE(ini.ReadBool("Geral", "Ativo", false));
    EXPECT_EQ(ini.ReadString("Dados", "Descrição", ""), "Região");
    EXPECT_EQ(ini.ReadString("Dados", "absent", "default"), "default");
    EXPECT_EQ(sectionNames(ini), (std::vector<std::string>{"Geral", "Dados"}));
    EXPECT_EQ(sectionKeys(ini, "Geral"), (std::vector<std::string>{"Nome", "Versao", "Ativo"}));

    TStringList values;
    ini.ReadSectionValues("Dados", &values);
    EXPECT_EQ(linesOf(values), (std::vector<std::string>{"Arquivo=pesquisa.mdb", "Descrição=Região"}));

    ini.DeleteKey("Geral", "Versao");
    EXPECT_FALSE(ini.ValueExists("Geral", "Versao"));
    EXPECT_TRUE(ini.ValueExists("Geral", "Nome"));
    ini.EraseSection("Dados");
    EXPECT_FALSE(ini.SectionExists("Dados"));
    ini.UpdateFile();
  }
  // The file is an ordinary INI file: the in-memory store reads the same content.
  TMemIniFile mem(path);
  // What is left after the deletions: Versao and the whole of [Dados] are gone, and the boolean
  // true is stored as 1.
  EXPECT_EQ(textForm(mem), "[Geral]|Nome=Gerador de estratos|Ativo=1||");
}

TEST(IniFile, QuotedValuesLoseTheirQuotesUnlikeTheInMemoryStore) {
  ScratchDir dir;
  std::string path = dir.File("quoted.ini");
  writeFileBytes(path, "[S]\r\nq=\"  x  \"\r\n");
  TIniFile profile(path);
  // The quotes are removed but the blanks between them stay, which makes quoting a way to keep
  // padding in this store.
  EXPECT_EQ(profile.ReadString("S", "q", ""), "  x  ");
  TMemIniFile mem(path);
  EXPECT_EQ(mem.ReadString("S", "q", ""), "\"  x  \"");
}

TEST(IniFile, AWriteThatCannotReachTheFileRaisesWithTheFileName) {
  ScratchDir dir;
  std::string bad = dir.File("no-such-folder\\profile.ini");
  TIniFile ini(bad);
  try {
    // The write itself raises, with no UpdateFile needed. The in-memory store accepts such a write
    // and fails only when it is saved.
    ini.WriteString("S", "k", "v");
    FAIL() << "expected EIniFileException for " << bad;
  } catch (const EIniFileException& e) {
    EXPECT_EQ(e.Message(), "Unable to write to " + bad);
  }
}
