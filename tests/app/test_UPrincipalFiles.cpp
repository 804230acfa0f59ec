// The files around the main window: a save clears the temporary files an earlier save left
// when the program was ended in its last instant; a database in a folder deeper than the system's
// MAX_PATH opens.
#include <iterator>
#include <string>
#include <vector>

#include "app/UPrincipal.h"
#include "platform/data/DataTestSupport.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/native/JetEngine.h"
#include "platform/rtl/Scoped.h"
#include "tests/app/MainWindowTestSupport.h"
#include "tests/platform/rtl/InterruptedSave.h"

using namespace datatest;

namespace {

class MainWindowFilesTest : public MainWindowFilesTestBase {
protected:
  void TearDown() override {
    TJvSaveDialog::ExecuteHook() = nullptr;
    MainWindowFilesTestBase::TearDown();
  }
  // A file of the folder with some text, written Age seconds ago.
  void makeFile(const std::string& Name, int Age) { interruptedsave::makeUserFile(dir + "\\" + Name, "meio", Age); }
  bool exists(const std::string& Name) { return FileExists(dir + "\\" + Name); }
};

// A program ended in the last instant of a save leaves its temporary file beside the target,
// recorded. The next save in that folder removes such a file once it is a little old and still
// as the program left it; one just written (a save in progress elsewhere), one the user wrote
// in its place, and the user's files of such names stay.
TEST_F(MainWindowFilesTest, ASaveRemovesTheTemporaryFilesAnInterruptedSaveLeft) {
  makeFile("~sv1a2b.tmp", 3600);
  makeFile("~svFFFF.tmp", 60);
  makeFile("~sv0c0d.tmp", 0);
  makeFile("~svnome.tmp", 3600);
  makeFile("~sv12345.tmp", 3600);
  makeFile("dados.tmp", 3600);
  const std::string text = "Início\r\n";
  interruptedsave::leaveRecorded(dir + "\\~sv0001.tmp", text, 60);
  interruptedsave::leaveRecorded(dir + "\\~sv0002.tmp", text, 60);
  // The user deletes the second and saves a file of his own under its name.
  ASSERT_TRUE(DeleteFileA((dir + "\\~sv0002.tmp").c_str()));
  interruptedsave::makeUserFile(dir + "\\~sv0002.tmp", "do usuario", 60);
  interruptedsave::leaveRecorded(dir + "\\~sv0003.tmp", text, 0);
  const std::string tree = dir + "\\arvore.txt";
  TJvSaveDialog::ExecuteHook() = [&](TJvSaveDialog* d) {
    d->SetFileName(tree);
    return true;
  };
  form->tvArvore->Items()->Add(nullptr, "Início");
  form->ExportarExcel1Click(nullptr);
  EXPECT_TRUE(boxes().Calls().empty()) << boxes().Calls()[0].Text;
  EXPECT_TRUE(FileExists(tree));
  EXPECT_FALSE(exists("~sv0001.tmp")) << "left by an ended save a minute ago";
  EXPECT_EQ(interruptedsave::textOf(dir + "\\~sv0002.tmp"), "do usuario") << "the user's file in a leftover's place";
  EXPECT_TRUE(exists("~sv0003.tmp")) << "just written";
  for (const char* name : {"~sv1a2b.tmp", "~svFFFF.tmp", "~sv0c0d.tmp", "~svnome.tmp", "~sv12345.tmp", "dados.tmp"})
    EXPECT_TRUE(exists(name)) << name << " is the user's";
}

// The long form ("\\?\" and the full path) of a name, for the system's wide calls.
std::vector<WCHAR> longName(const std::string& Name) {
  std::vector<WCHAR> wide(Name.size() + 1), full(32768);
  MultiByteToWideChar(CP_ACP, 0, Name.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
  const WCHAR prefix[] = {'\\', '\\', '?', '\\'};
  std::copy(std::begin(prefix), std::end(prefix), full.begin());
  GetFullPathNameW(wide.data(), static_cast<DWORD>(full.size() - 4), full.data() + 4, nullptr);
  return full;
}

// A database in a folder whose path is longer than the system's MAX_PATH opens as any other
// ("Abrir" once said it was not found).
TEST_F(MainWindowFilesTest, ADatabaseInADeepFolderOpens) {
  std::string deep = dir, unixDeep = UnixPath(dir);
  std::vector<std::string> folders;
  for (int i = 0; deep.size() < MAX_PATH + 20; ++i) {
    const std::string name = "pasta-de-nome-bem-comprido-" + std::to_string(i);
    deep += "\\" + name;
    unixDeep += "/" + name;
    folders.push_back(deep);
    ASSERT_TRUE(CreateDirectoryW(longName(deep).data(), nullptr)) << deep;
  }
  const std::string file = deep + "\\casas.db";
  {
    native::OpenOptions options;
    options.create = true;
    native::JetDatabase db(unixDeep + "/casas.db", options);
    db.execute("create table casas (regiao TEXT(10), renda DOUBLE)");
    db.execute("insert into casas values ('a', 10), ('b', 20)");
  }
  ScopeExit removeDeep([&] {
    DeleteFileW(longName(file).data());
    for (auto f = folders.rbegin(); f != folders.rend(); ++f) RemoveDirectoryW(longName(*f).data());
  });
  ASSERT_GT(file.size(), static_cast<size_t>(MAX_PATH));
  form->EdArquivo->SetFileName(file);
  form->edTabela->SetText("casas");
  TcxButton* abrir = form->BtnAbrirBanco;
  guitest::clickAt(abrir, TPoint(abrir->Width() / 2, abrir->Height() / 2));
  guitest::pumpUntil([&] { return form->Tabela->Active() || !boxes().Calls().empty(); });
  EXPECT_TRUE(boxes().Calls().empty()) << boxes().Calls()[0].Text;
  EXPECT_TRUE(form->Tabela->Active());
  EXPECT_EQ(form->Tabela->RecordCount(), 2);
}

}  // namespace
