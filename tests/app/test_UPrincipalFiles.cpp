// The files around the main window: a save clears the temporary files an earlier save left
// when the program was ended part way; a file that cannot be opened is named with what is
// wrong with it.
#include <string>

#include "app/UPrincipal.h"
#include "platform/data/DataTestSupport.h"
#include "platform/gui/GuiTestSupport.h"
#include "tests/app/MainWindowTestSupport.h"

using namespace datatest;

namespace {

class MainWindowFilesTest : public MainWindowFilesTestBase {
protected:
  void TearDown() override {
    TJvSaveDialog::ExecuteHook() = nullptr;
    MainWindowFilesTestBase::TearDown();
  }
  // A file of the folder with some text, written Age seconds ago.
  void makeFile(const std::string& Name, int Age) {
    const std::string path = dir + "\\" + Name;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    WriteFile(h, "meio", 4, &written, nullptr);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t;
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    t.QuadPart -= static_cast<ULONGLONG>(Age) * 10000000ull;
    FILETIME then{t.LowPart, t.HighPart};
    SetFileTime(h, nullptr, nullptr, &then);
    CloseHandle(h);
  }
  bool exists(const std::string& Name) { return FileExists(dir + "\\" + Name); }
};

// A program ended during a save leaves its temporary file (~sv and four hex digits) beside
// the target. The next save in that folder removes such files once they are a little old;
// one just written (a save in progress elsewhere) and files of other names stay.
TEST_F(MainWindowFilesTest, ASaveRemovesTheTemporaryFilesAnInterruptedSaveLeft) {
  makeFile("~sv1a2b.tmp", 3600);
  makeFile("~svFFFF.tmp", 60);
  makeFile("~sv0c0d.tmp", 0);
  makeFile("~svnome.tmp", 3600);
  makeFile("~sv12345.tmp", 3600);
  makeFile("dados.tmp", 3600);
  const std::string tree = dir + "\\arvore.txt";
  TJvSaveDialog::ExecuteHook() = [&](TJvSaveDialog* d) {
    d->SetFileName(tree);
    return true;
  };
  form->tvArvore->Items()->Add(nullptr, "Início");
  form->ExportarExcel1Click(nullptr);
  EXPECT_TRUE(boxes().Calls().empty()) << boxes().Calls()[0].Text;
  EXPECT_TRUE(FileExists(tree));
  EXPECT_FALSE(exists("~sv1a2b.tmp")) << "an hour old";
  EXPECT_FALSE(exists("~svFFFF.tmp")) << "a minute old";
  EXPECT_TRUE(exists("~sv0c0d.tmp")) << "just written";
  EXPECT_TRUE(exists("~svnome.tmp"));
  EXPECT_TRUE(exists("~sv12345.tmp"));
  EXPECT_TRUE(exists("dados.tmp"));
}

}  // namespace
