// The main window's settings: "Prj_Movandi.ini" beside the program, section "Principal",
// written by the window's form storage when it is first shown and when it closes, and read
// back on the next start. Each test starts without the file and removes it at the end, so
// nothing leaks into the other window tests.
#include <functional>
#include <string>
#include <vector>

#include "app/UPrincipal.h"
#include "dx/bars/dxBarBars.h"
#include "dx/bars/dxBarControl.h"
#include "dx/bars/dxBarCustomizing.h"
#include "dx/bars/dxBarItem.h"
#include "dx/bars/dxBarManager.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/native/JetText.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"
#include "tests/platform/rtl/InterruptedSave.h"
#include "tests/platform/rtl/RtlTestHelpers.h"

using guitest::GuiTest;

namespace {

struct Entry {
  std::string name, value;
};

// The entries of one section in file order.
std::vector<Entry> section(const std::string& File, const std::string& Section) {
  std::vector<Entry> entries;
  if (!FileExists(File)) return entries;
  TStringList* text = New<TStringList>();
  text->LoadFromFile(File);
  bool inside = false;
  for (Integer i = 0; i < text->Count(); ++i) {
    const std::string line = Trim(text->Strings(i));
    if (line.empty()) continue;
    if (line.front() == '[') {
      inside = SameText(line, "[" + Section + "]");
      continue;
    }
    if (!inside) continue;
    const size_t eq = line.find('=');
    entries.push_back({line.substr(0, eq), eq == std::string::npos ? std::string() : line.substr(eq + 1)});
  }
  text->Free();
  return entries;
}

std::vector<std::string> names(const std::vector<Entry>& Entries) {
  std::vector<std::string> all;
  for (const Entry& e : Entries) all.push_back(e.name);
  return all;
}

std::string valueOf(const std::vector<Entry>& Entries, const std::string& Name) {
  for (const Entry& e : Entries)
    if (e.name == Name) return e.value;
  return "<missing>";
}

class SettingsTest : public GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    iniPath = ExtractFilePath(ParamStr(0)) + "Prj_Movandi.ini";
    DeleteFile(iniPath);
  }
  void TearDown() override {
    GuiTest::TearDown();
    DeleteFile(iniPath);
  }

  // A start of the program: the window built from its description and shown.
  TFrmPrincipal* start() {
    TFrmPrincipal* form = New<TFrmPrincipal>(nullptr);
    form->Show();
    guitest::pumpFor(50);
    return form;
  }
  // The user closes the window; the program ends with it.
  static void quit(TFrmPrincipal* Form) {
    Form->Close();
    guitest::pumpFor(20);
    Form->Free();
  }
  std::string suffix() const { return Format("(%dx%d)", Screen->Width(), Screen->Height()); }

  // A settings file the program cannot write, made and undone, with the cause its sentence gives
  // and, where the start cannot read it either, the cause the start gives ("" where the start
  // reads it and says nothing).
  struct UnsavableFile {
    const char* What;
    std::function<void()> Make, Undo;
    std::string Cause;
    std::string StartCause;
  };
  std::vector<UnsavableFile> unsavableFiles() {
    return {
        {"a read-only file", [this] { SetFileAttributes(iniPath.c_str(), FILE_ATTRIBUTE_READONLY); },
         [this] { SetFileAttributes(iniPath.c_str(), FILE_ATTRIBUTE_NORMAL); },
         "o arquivo está marcado como somente leitura", ""},
        {"a folder in the file's place",
         [this] {
           DeleteFile(iniPath);
           CreateDirectoryA(iniPath.c_str(), nullptr);
         },
         [this] { RemoveDirectoryA(iniPath.c_str()); }, "o sistema não deixou gravá-lo (o acesso foi negado)",
         "há uma pasta com esse nome no lugar do arquivo"},
    };
  }
  // The sentence the start gives for a settings file it cannot read.
  std::string unreadAtStart(TFrmPrincipal* Form, const std::string& Cause) {
    return "As configurações do programa no arquivo \"" + Form->JvAppIniFileStorage1->FullFileName() +
           "\" não puderam ser lidas (" + Cause +
           "): o programa começa com as configurações padrão e não altera o arquivo agora; ao fechar, o "
           "programa tenta gravar nele as suas configurações.";
  }

  std::string iniPath;
};

TEST_F(SettingsTest, TheStorageFileIsBesideTheProgram) {
  TFrmPrincipal* form = start();
  EXPECT_TRUE(SameText(form->JvAppIniFileStorage1->FullFileName(), iniPath))
      << form->JvAppIniFileStorage1->FullFileName();
  quit(form);
}

TEST_F(SettingsTest, FirstStartWritesTheThreeStoredValuesAtOnce) {
  TFrmPrincipal* form = start();
  // Written before the user does anything: the file exists while the window is still open.
  const std::vector<Entry> entries = section(iniPath, "Principal");
  EXPECT_EQ(names(entries), (std::vector<std::string>{"QtdeCategorias", "QtdeNiveis", "cxGanho"}));
  EXPECT_EQ(valueOf(entries, "QtdeCategorias"), "20");
  EXPECT_EQ(valueOf(entries, "QtdeNiveis"), "6");
  EXPECT_EQ(valueOf(entries, "cxGanho"), "0");
  // The categories editor's design value (200) gives way to the stored value's default.
  EXPECT_EQ(form->cxCatValoresContinuos->Value().AsInteger(), 20);
  EXPECT_EQ(form->cxNiveis->Value().AsInteger(), 6);
  EXPECT_EQ(form->cxGanho->Value().AsInteger(), 0);
  quit(form);
}

TEST_F(SettingsTest, ClosingWritesTheSectionInTheProgramsOrder) {
  TFrmPrincipal* form = start();
  form->ckCategoria->SetChecked(true);
  form->GrTipo->SetItemIndex(2);
  form->CxTipoParada->SetItemIndex(1);
  form->cxTipoParadaClick(form->CxTipoParada);
  form->EdArquivo->SetFileName("C:\\dados\\pesquisa.mdb");
  form->edTabela->SetText("domicilios");
  form->cxNiveis->SetValue(Variant(4));
  form->cxQtdeMinCasos->SetValue(Variant(9));
  quit(form);

  const std::vector<Entry> entries = section(iniPath, "Principal");
  const std::string s = suffix();
  EXPECT_EQ(names(entries),
            (std::vector<std::string>{"QtdeCategorias", "QtdeNiveis", "cxGanho", "FormVersion", "ShowCmd", "Flags",
                                      "PixelsPerInch", "MinMaxPos" + s, "MinMaxPos", "NormPos" + s, "NormPos",
                                      "ckCategoria_Checked", "GrTipo_ItemIndex", "Label4_Visible", "Label7_Visible",
                                      "cxGanho_Visible", "cxNiveis_Visible", "CxTipoParada_ItemIndex",
                                      "EdArquivo_FileName", "edTabela_Text"}));
  EXPECT_EQ(valueOf(entries, "FormVersion"), "0");
  EXPECT_EQ(valueOf(entries, "QtdeNiveis"), "4") << "the stored values follow the editors at closing";
  EXPECT_EQ(valueOf(entries, "ckCategoria_Checked"), "TRUE");
  EXPECT_EQ(valueOf(entries, "GrTipo_ItemIndex"), "2");
  EXPECT_EQ(valueOf(entries, "CxTipoParada_ItemIndex"), "1");
  EXPECT_EQ(valueOf(entries, "Label4_Visible"), "FALSE") << "the level editor's label hides with gain as the stop";
  EXPECT_EQ(valueOf(entries, "Label7_Visible"), "TRUE");
  EXPECT_EQ(valueOf(entries, "cxGanho_Visible"), "TRUE");
  EXPECT_EQ(valueOf(entries, "cxNiveis_Visible"), "FALSE");
  EXPECT_EQ(valueOf(entries, "EdArquivo_FileName"), "C:\\dados\\pesquisa.mdb");
  EXPECT_EQ(valueOf(entries, "edTabela_Text"), "domicilios");
  EXPECT_EQ(valueOf(entries, "NormPos" + s), valueOf(entries, "NormPos")) << "one screen: both forms agree";
  // The minimum cases are a variant property, which the storage leaves alone.
  for (const Entry& e : entries) EXPECT_EQ(e.name.find("cxQtdeMinCasos"), std::string::npos) << e.name;
}

TEST_F(SettingsTest, SecondStartRestoresOptionsPlacementAndStoredValues) {
  TFrmPrincipal* form = start();
  form->SetBounds(37, 41, 900, 560);
  form->ckCategoria->SetChecked(false);
  form->GrTipo->SetItemIndex(0);
  form->CxTipoParada->SetItemIndex(1);
  form->cxTipoParadaClick(form->CxTipoParada);
  form->edTabela->SetText("orders");
  form->cxCatValoresContinuos->SetValue(Variant(35));
  form->cxGanho->SetValue(Variant(3));
  const Variant designMinimum = form->cxQtdeMinCasos->Value();
  form->cxQtdeMinCasos->SetValue(Variant(designMinimum.AsInteger() + 7));
  quit(form);

  form = start();
  EXPECT_EQ(form->Left(), 37);
  EXPECT_EQ(form->Top(), 41);
  EXPECT_EQ(form->Width(), 900);
  EXPECT_EQ(form->Height(), 560);
  EXPECT_FALSE(form->ckCategoria->Checked());
  EXPECT_EQ(form->GrTipo->ItemIndex(), 0);
  EXPECT_EQ(form->CxTipoParada->ItemIndex(), 1);
  EXPECT_FALSE(form->cxNiveis->Visible());
  EXPECT_TRUE(form->cxGanho->Visible());
  EXPECT_EQ(form->edTabela->Text(), "orders");
  EXPECT_EQ(form->cxCatValoresContinuos->Value().AsInteger(), 35) << "restored, not the design value 200";
  EXPECT_EQ(form->cxGanho->Value().AsInteger(), 3);
  EXPECT_EQ(form->cxQtdeMinCasos->Value().AsInteger(), designMinimum.AsInteger()) << "minimum cases are never kept";
  quit(form);
}

TEST_F(SettingsTest, AReadOnlySettingsFileDoesNotStopTheProgram) {
  // A first run leaves a complete file; then it is made read-only.
  quit(start());
  ASSERT_TRUE(FileExists(iniPath));
  SetFileAttributes(iniPath.c_str(), FILE_ATTRIBUTE_READONLY);
  TFrmPrincipal* form = start();
  EXPECT_EQ(form->cxCatValoresContinuos->Value().AsInteger(), 20) << "reading still works";
  // Writing back what was just read is no news to the user: no box at the start.
  EXPECT_TRUE(boxes().Calls().empty()) << boxes().Calls()[0].Text;
  form->cxNiveis->SetValue(Variant(3));
  quit(form);
  SetFileAttributes(iniPath.c_str(), FILE_ATTRIBUTE_NORMAL);
  // The failed write was reported once through the application's handler, and the file kept its content.
  EXPECT_EQ(boxes().Calls().size(), 1u) << "the user is told once that the settings could not be saved";
  for (const auto& call : boxes().Calls())
    EXPECT_NE(call.Text.find("Prj_Movandi.ini"), std::string::npos) << call.Text;
  expectBoxes();
  EXPECT_EQ(valueOf(section(iniPath, "Principal"), "QtdeNiveis"), "6");
}

// The message boxes the thread shows while it waits in them: each one is read and answered
// with OK from a timer, which runs in the box's own message loop.
struct ShownBoxes {
  std::vector<std::string> texts;
  HWND last = nullptr;
  // When named, the bytes this file held while each box was shown.
  std::string watched;
  std::vector<std::string> watchedAtBox;
};
ShownBoxes shownBoxes;

BOOL CALLBACK answerBox(HWND Window, LPARAM) {
  char cls[32] = {};
  GetClassNameA(Window, cls, sizeof cls);
  if (std::string(cls) != "#32770" || !IsWindowVisible(Window) || Window == shownBoxes.last) return TRUE;
  shownBoxes.last = Window;
  char text[1024] = {};
  GetDlgItemTextA(Window, 0xFFFF, text, sizeof text);  // the box's text
  shownBoxes.texts.push_back(text);
  if (!shownBoxes.watched.empty()) {
    std::string bytes = "<not read>";
    try {
      TMemoryStream file;
      file.LoadFromFile(shownBoxes.watched);
      bytes.assign(static_cast<const char*>(file.Memory()), static_cast<size_t>(file.Size()));
    } catch (const Exception&) {
    }
    shownBoxes.watchedAtBox.push_back(bytes);
  }
  PostMessageA(Window, WM_COMMAND, IDOK, 0);
  return FALSE;
}

void CALLBACK answerBoxes(HWND, UINT, UINT_PTR, DWORD) { EnumThreadWindows(GetCurrentThreadId(), answerBox, 0); }

// Settings that cannot be saved are told in one box, in the program's words, when the user
// closes the window, saying why; none at the start where the file can be read, as the window
// writes back what it has just read; the window still closes, and goes without a second box.
// The file is made read-only, or a folder takes its name (no file can be written there), which
// the start, which cannot read it, says as well.
TEST_F(SettingsTest, SettingsThatCannotBeSavedAreToldOnceAtClosing) {
  for (const UnsavableFile& c : unsavableFiles()) {
    SCOPED_TRACE(c.What);
    guitest::MessageBoxLog untilClosing;
    quit(start());
    ASSERT_TRUE(FileExists(iniPath));
    c.Make();
    ScopeExit undo([&c] { c.Undo(); });
    TFrmPrincipal* form = New<TFrmPrincipal>(nullptr);
    guitest::showAndActivate(form);
    if (c.StartCause.empty()) {
      EXPECT_TRUE(untilClosing.Calls().empty()) << "no box at the start: " << untilClosing.Calls()[0].Text;
    } else {
      ASSERT_EQ(untilClosing.Calls().size(), 1u) << "one box at the start";
      EXPECT_EQ(untilClosing.Calls()[0].Text, unreadAtStart(form, c.StartCause));
    }
    // Real boxes from here on, answered as they come.
    setMessageBoxHook(nullptr);
    shownBoxes = ShownBoxes{};
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, answerBoxes);
    ScopeExit stopTimer([timer] { KillTimer(nullptr, timer); });

    guitest::pressWith({VK_MENU}, VK_F4);
    ASSERT_TRUE(guitest::pumpUntil([&] { return !IsWindowVisible(form->Handle()); })) << "the window closes";
    ASSERT_EQ(shownBoxes.texts.size(), 1u) << "one box at closing";
    EXPECT_EQ(shownBoxes.texts[0], "Não foi possível salvar as configurações do programa no arquivo \"" +
                                       form->JvAppIniFileStorage1->FullFileName() + "\": " + c.Cause + ".");
    // The window goes with the program's end: no other box comes.
    form->Free();
    guitest::pumpUntilIdle();
    answerBoxes(nullptr, 0, 0, 0);
    EXPECT_EQ(shownBoxes.texts.size(), 1u) << (shownBoxes.texts.size() > 1 ? shownBoxes.texts[1] : std::string());
  }
}

// "Salvar Configuração" refused is told in the sentence the close gives for the same file,
// naming the file and why, whether the user clicks the toolbar's button or, in a window too
// narrow to show that button, picks it from the menu the toolbar's mark opens. The file is
// made read-only, or a folder takes its name.
TEST_F(SettingsTest, SavingTheSettingsRefusedIsToldInTheClosesSentenceFromTheButtonAndTheMenu) {
  const std::vector<UnsavableFile> causes = unsavableFiles();
  for (const bool fromMenu : {false, true}) {
    for (const UnsavableFile& c : causes) {
      SCOPED_TRACE(std::string(fromMenu ? "the mark's menu, " : "the toolbar's button, ") + c.What);
      quit(start());
      c.Make();
      ScopeExit undo([&c] { c.Undo(); });
      TFrmPrincipal* form = New<TFrmPrincipal>(nullptr);
      guitest::showAndActivate(form);
      guitest::pumpUntilIdle();
      if (!c.StartCause.empty()) {
        ASSERT_EQ(boxes().Calls().size(), 1u) << "the start tells the file it cannot read";
        EXPECT_EQ(boxes().Calls()[0].Text, unreadAtStart(form, c.StartCause));
      }
      expectBoxes();
      TdxBar* bar = form->dxBarManager1->Bars()->Items(0);
      TdxBarItemLink* salvar = bar->ItemLinks()->Items(1);
      ASSERT_EQ(salvar->Item(), form->SalvarCFG);
      if (!fromMenu) {
        guitest::clickAt(bar->Control(), guitest::centreOf(salvar->ItemRect()));
      } else {
        // The user narrows the window until the button no longer fits on the toolbar.
        form->SetWidth(160);
        ASSERT_TRUE(guitest::pumpUntil([&] { return bar->Control()->HasMark(); })) << "the toolbar shows its mark";
        guitest::clickAt(bar->Control(), guitest::centreOf(bar->Control()->MarkRect()));
        TdxBarQuickControl* quick = nullptr;
        ASSERT_TRUE(guitest::pumpUntil([&] { return (quick = TdxBarQuickControl::Current()) != nullptr; }))
            << "the mark opens its menu";
        guitest::pumpUntilIdle();
        TdxBarItemLink* row = nullptr;
        for (TdxBarItemLink* link : quick->ItemLinks()->ShownLinks())
          if (link->Item() == form->SalvarCFG) row = link;
        ASSERT_NE(row, nullptr) << "the menu lists the button that did not fit";
        guitest::clickAt(quick, guitest::centreOf(row->ItemRect()));
      }
      ASSERT_TRUE(guitest::pumpUntil([&] { return !boxes().Calls().empty(); })) << "the refusal is told";
      guitest::pumpUntilIdle();
      ASSERT_EQ(boxes().Calls().size(), 1u) << "in one box";
      EXPECT_EQ(boxes().Calls()[0].Text, "Não foi possível salvar as configurações do programa no arquivo \"" +
                                             form->JvAppIniFileStorage1->FullFileName() + "\": " + c.Cause + ".");
      quit(form);
      expectBoxes();  // the close tells it again, as the test of the close checks
    }
  }
}

// A settings file an editor on Windows saved as UTF-8, beginning with a byte-order mark: the
// window starts from the user's values, accented ones included, and at the close the file goes
// back in UTF-8 with its mark, the user's values kept and the one changed written; the next
// start reads it again.
TEST_F(SettingsTest, ASettingsFileWithAUtf8MarkKeepsTheUsersValues) {
  {
    TFileStream file(iniPath, fmCreate);
    const std::string bytes =
        "\xEF\xBB\xBF[Principal]\r\nEdArquivo_FileName=C:\\Pesquisas\\Regi\xC3\xA3o Sul.db\r\n"
        "edTabela_Text=domic\xC3\xADlios\r\nQtdeCategorias=7\r\n";
    file.WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
  }
  TFrmPrincipal* form = start();
  EXPECT_EQ(form->EdArquivo->FileName(), "C:\\Pesquisas\\Região Sul.db");
  EXPECT_EQ(form->edTabela->Text(), "domicílios");
  EXPECT_EQ(form->cxCatValoresContinuos->Value().AsInteger(), 7);
  form->edTabela->SetText("situação");
  quit(form);

  TMemoryStream written;
  written.LoadFromFile(iniPath);
  const std::string bytes(static_cast<const char*>(written.Memory()), static_cast<size_t>(written.Size()));
  EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF[Principal]\r\n", 0), 0u) << bytes;
  for (const char* line : {"EdArquivo_FileName=C:\\Pesquisas\\Regi\xC3\xA3o Sul.db\r\n",
                           "edTabela_Text=situa\xC3\xA7\xC3\xA3o\r\n", "QtdeCategorias=7\r\n"})
    EXPECT_NE(bytes.find(line), std::string::npos) << line << " in " << bytes;

  form = start();
  EXPECT_EQ(form->EdArquivo->FileName(), "C:\\Pesquisas\\Região Sul.db");
  EXPECT_EQ(form->edTabela->Text(), "situação");
  EXPECT_EQ(form->cxCatValoresContinuos->Value().AsInteger(), 7);
  quit(form);
}

void writeBytes(const std::string& Path, const std::string& Bytes) {
  TFileStream file(Path, fmCreate);
  file.WriteBuffer(Bytes.data(), static_cast<Integer>(Bytes.size()));
}

std::string fileBytes(const std::string& Path) {
  TMemoryStream written;
  written.LoadFromFile(Path);
  return std::string(static_cast<const char*>(written.Memory()), static_cast<size_t>(written.Size()));
}

// A settings file saved as UTF-16 with its mark ("Unicode" in Notepad, little-endian, and the
// big-endian form): the window starts from the user's values, and the close writes the file
// back whole in the same encoding and byte order, mark first, the user's values kept (a
// character the code page lacks among them); the next start reads it again.
TEST_F(SettingsTest, ASettingsFileInUtf16KeepsTheUsersValuesAndItsEncoding) {
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "FE FF" : "FF FE");
    const std::string mark = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    writeBytes(iniPath, mark + utf16Bytes(u"[Principal]\r\nEdArquivo_FileName=C:\\Pesquisas\\amostra.db\r\n"
                                          u"edTabela_Text=domicílios\r\nQtdeCategorias=7\r\nNota=ok 😀\r\n",
                                          bigEndian));
    TFrmPrincipal* form = start();
    EXPECT_TRUE(boxes().Calls().empty()) << boxes().Calls()[0].Text;
    EXPECT_EQ(form->EdArquivo->FileName(), "C:\\Pesquisas\\amostra.db");
    EXPECT_EQ(form->edTabela->Text(), "domicílios");
    EXPECT_EQ(form->cxCatValoresContinuos->Value().AsInteger(), 7);
    quit(form);

    const std::string bytes = fileBytes(iniPath);
    EXPECT_EQ(bytes.rfind(mark + utf16Bytes(u"[Principal]\r\n", bigEndian), 0), 0u) << "the mark, then UTF-16";
    EXPECT_EQ(bytes.size() % 2, 0u) << "whole UTF-16 units";
    for (const std::u16string& line : {std::u16string(u"EdArquivo_FileName=C:\\Pesquisas\\amostra.db\r\n"),
                                       std::u16string(u"edTabela_Text=domicílios\r\n"),
                                       std::u16string(u"QtdeCategorias=7\r\n"), std::u16string(u"Nota=ok 😀\r\n")})
      EXPECT_NE(bytes.find(utf16Bytes(line, bigEndian)), std::string::npos) << "a line of the user's, kept";

    form = start();
    EXPECT_EQ(form->edTabela->Text(), "domicílios");
    EXPECT_EQ(form->cxCatValoresContinuos->Value().AsInteger(), 7);
    quit(form);
    DeleteFile(iniPath);
  }
}

// A file in the settings file's place that holds nothing the program can read as settings
// (wide text without its mark, a UTF-32 file, lines none of which opens a section) is told in
// one sentence as the window starts, which names the file and why; the window starts from the
// defaults, and the file then holds readable settings.
TEST_F(SettingsTest, AFileThatHoldsNoReadableSettingsIsToldBeforeTheDefaultsReplaceIt) {
  const std::string wide = "o texto não está na página de código do Windows, nem em UTF-8 ou UTF-16 com a marca que "
                           "os identifica";
  std::string utf32 = std::string("\xFF\xFE\0\0", 4);
  for (char16_t unit : std::u16string(u"[Principal]\r\nQtdeCategorias=7\r\n")) {
    utf32 += static_cast<char>(unit);
    utf32 += std::string(3, '\0');
  }
  struct Case {
    const char* What;
    std::string Bytes, Cause;
  };
  const Case cases[] = {
      {"UTF-16 without its mark", utf16Bytes(u"[Principal]\r\nQtdeCategorias=7\r\n", false), wide},
      {"UTF-32 with its mark", utf32, wide},
      {"lines without a section", "QtdeCategorias=7\r\nedTabela_Text=domicilios\r\n",
       "nenhuma das suas linhas abre uma seção, como [Principal]"},
  };
  // Real boxes, answered as they come, so the file can be read while the box is shown.
  setMessageBoxHook(nullptr);
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, answerBoxes);
  ScopeExit stopTimer([timer] { KillTimer(nullptr, timer); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    writeBytes(iniPath, c.Bytes);
    shownBoxes = ShownBoxes{};
    shownBoxes.watched = iniPath;
    TFrmPrincipal* form = start();
    guitest::pumpUntilIdle();
    ASSERT_EQ(shownBoxes.texts.size(), 1u) << "one sentence as the window starts";
    EXPECT_EQ(shownBoxes.texts[0],
              "As configurações do programa no arquivo \"" + form->JvAppIniFileStorage1->FullFileName() +
                  "\" não puderam ser lidas (" + c.Cause +
                  "): o programa começa com as configurações padrão e as grava no arquivo, no lugar do seu "
                  "conteúdo, assim que esta mensagem é fechada.");
    EXPECT_TRUE(shownBoxes.watchedAtBox[0] == c.Bytes) << "the file is as the user left it while he is told";
    EXPECT_EQ(form->cxCatValoresContinuos->Value().AsInteger(), 20) << "the default";
    quit(form);
    guitest::pumpUntilIdle();
    EXPECT_EQ(shownBoxes.texts.size(), 1u) << "said once: " << shownBoxes.texts.back();
    EXPECT_EQ(valueOf(section(iniPath, "Principal"), "QtdeCategorias"), "20");
    DeleteFile(iniPath);
  }
}

// A settings file the program may not open for reading (another program holds it open for
// itself) does not stop the start: the window starts from the
// defaults and says so in one sentence naming the file and why; the start writes nothing over
// the file, which holds its bytes as the user left them.
TEST_F(SettingsTest, ASettingsFileThatCannotBeOpenedIsToldAndLeftAsItIs) {
  const std::string bytes = "[Principal]\r\nQtdeCategorias=7\r\nedTabela_Text=domicilios\r\n";
  HANDLE held = INVALID_HANDLE_VALUE;
  struct Case {
    const char* What;
    std::function<void()> Make, Undo;
    std::string Cause;
  };
  const Case cases[] = {
      {"another program holds it",
       [&] {
         held = CreateFileA(iniPath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
         ASSERT_NE(held, INVALID_HANDLE_VALUE);
       },
       [&] { CloseHandle(held); }, "outro programa está usando o arquivo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    writeBytes(iniPath, bytes);
    c.Make();
    TFrmPrincipal* form = nullptr;
    {
      ScopeExit undo([&] { c.Undo(); });
      ASSERT_NO_THROW(form = start()) << "the window starts";
      guitest::pumpUntilIdle();
    }
    ASSERT_EQ(boxes().Calls().size(), 1u) << "one sentence as the window starts";
    EXPECT_EQ(boxes().Calls()[0].Text, unreadAtStart(form, c.Cause));
    expectBoxes();
    EXPECT_EQ(form->cxCatValoresContinuos->Value().AsInteger(), 20) << "the default";
    EXPECT_EQ(fileBytes(iniPath), bytes) << "the start wrote nothing over the file";
    quit(form);
    DeleteFile(iniPath);
  }
}

// A UTF-16 file whose length is odd: its last byte, which is no character, is still there after
// the close wrote the settings back.
TEST_F(SettingsTest, AUtf16FilesOddLastByteIsKept) {
  writeBytes(iniPath, "\xFF\xFE" + utf16Bytes(u"[Principal]\r\nQtdeCategorias=7\r\n", false) + "\x41");
  TFrmPrincipal* form = start();
  EXPECT_TRUE(boxes().Calls().empty()) << boxes().Calls()[0].Text;
  EXPECT_EQ(form->cxCatValoresContinuos->Value().AsInteger(), 7);
  quit(form);
  const std::string written = fileBytes(iniPath);
  EXPECT_EQ(written.size() % 2, 1u) << "an odd length";
  EXPECT_EQ(written.back(), '\x41') << "the last byte kept";
  EXPECT_NE(written.find(utf16Bytes(u"QtdeCategorias=7\r\n", false)), std::string::npos);
}

// A character the code page lacks, in the table's box (which writes letters in lower case), in
// the file name's box and in the settings' other keys, comes back from a UTF-8 settings file
// as itself: the close writes it back as the same character, not as the escape's letters.
TEST_F(SettingsTest, ACharacterTheCodePageLacksIsKeptInEveryBox) {
  writeBytes(iniPath, "\xEF\xBB\xBF[Principal]\r\nEdArquivo_FileName=C:\\dados\\\xF0\x9F\x98\x80 Sul.db\r\n"
                      "edTabela_Text=tabela\xF0\x9F\x98\x80x\xCE\xA9\r\nNota=\xF0\x9F\x98\x80\r\n");
  TFrmPrincipal* form = start();
  const std::string table = form->edTabela->Text();
  quit(form);
  const std::string bytes = fileBytes(iniPath);
  for (const char* line : {"EdArquivo_FileName=C:\\dados\\\xF0\x9F\x98\x80 Sul.db\r\n",
                           "edTabela_Text=tabela\xF0\x9F\x98\x80x\xCE\xA9\r\n", "Nota=\xF0\x9F\x98\x80\r\n"})
    EXPECT_NE(bytes.find(line), std::string::npos) << line << " in " << bytes;
  form = start();
  EXPECT_EQ(form->edTabela->Text(), table) << "the table's name reads back as the box had it";
  quit(form);
}

// A character the code page lacks, typed into the table's box by the user (as an input method
// hands it over), is saved as the settings file's encoding allows: a plain file holds the
// program's escape of it, a UTF-8 file the character itself; the next start shows it in the box.
TEST_F(SettingsTest, ACharacterTypedInTheTableBoxThatTheCodePageLacksIsSavedAndShownAgain) {
  struct Case {
    const char* What;
    std::string Start, Saved;
  };
  const Case cases[] = {
      {"a plain file", "[Principal]\r\nedTabela_Text=tabela\r\n",
       "edTabela_Text=" + native::text::utf8ToCp1252("tabela\xC5\x99\xF0\x9F\x98\x80") + "\r\n"},
      {"a UTF-8 file", "\xEF\xBB\xBF[Principal]\r\nedTabela_Text=tabela\r\n",
       "edTabela_Text=tabela\xC5\x99\xF0\x9F\x98\x80\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    writeBytes(iniPath, c.Start);
    TFrmPrincipal* form = start();
    guitest::showAndActivate(form);
    const HWND box = form->edTabela->Handle();
    // The user clicks in the box (inside its border: a click on the border gives no edit the
    // keyboard), and types once it has the keyboard.
    guitest::clickOnDisplay(form->edTabela->ClientToScreen(
        TPoint(form->edTabela->ClientWidth() / 2, form->edTabela->ClientHeight() / 2)));
    ASSERT_TRUE(guitest::pumpUntil([&] { return GetFocus() == box; })) << "the click gives the table's box the keyboard";
    guitest::pressKey(VK_END);
    guitest::typeCharacters(u"\u0159\U0001F600");
    EXPECT_EQ(guitest::editTextWide(box), u"tabela\u0159\U0001F600");
    quit(form);
    const std::string bytes = fileBytes(iniPath);
    EXPECT_NE(bytes.find(c.Saved), std::string::npos) << bytes;

    form = start();
    EXPECT_EQ(guitest::editTextWide(form->edTabela->Handle()), u"tabela\u0159\U0001F600") << "shown again";
    quit(form);
    DeleteFile(iniPath);
  }
}

// A program ended from the system while it saves its settings leaves nothing beside them; the
// next start, which writes the settings again, deletes none of the user's files, not even one
// the user saved under the name of a file such a save once left.
TEST_F(SettingsTest, AProgramEndedWhileSavingLeavesNothingAndItsNextStartDeletesNothing) {
  quit(start());
  ASSERT_TRUE(FileExists(iniPath));
  const std::string settings = interruptedsave::textOf(iniPath);
  const std::vector<std::string> left = interruptedsave::endSaveFromTheSystem(iniPath);
  EXPECT_TRUE(left.empty()) << left.size() << " file(s) left, the first " << (left.empty() ? "" : left[0]);
  EXPECT_EQ(interruptedsave::textOf(iniPath), settings) << "the settings as they were";
  // The user puts files of his own there: under each name the save left, at once after deleting
  // what was left (the system gives the new file the number of the one deleted), and under
  // another name of that kind.
  const std::string folder = ExtractFilePath(iniPath);
  std::vector<std::string> mine;
  ScopeExit removeMine([&mine] {
    for (const std::string& path : mine) DeleteFile(path);
  });
  for (const std::string& name : left) {
    DeleteFile(folder + name);
    mine.push_back(folder + name);
    interruptedsave::makeUserFile(mine.back(), "do usuario", 60);
  }
  mine.push_back(folder + "~sv0b0b.tmp");
  interruptedsave::makeUserFile(mine.back(), "do usuario", 60);

  quit(start());
  for (const std::string& path : mine) EXPECT_EQ(interruptedsave::textOf(path), "do usuario") << path;
}

// The settings file's text while the window saves, as a stored value's OnSave event sees it.
struct FileDuringSave : TObject {
  explicit FileDuringSave(const std::string& Path) : path(Path) {}
  std::string path;
  std::vector<std::string> seen;
  void OnSave(TJvStoredValue*, Variant&) {
    TStringList* text = New<TStringList>();
    text->LoadFromFile(path);
    seen.push_back(text->Text());
    text->Free();
  }
};

// Closing writes the whole set of settings in one write: while the values are being saved
// (the stored values come last) the file still holds the settings of before, so a program
// ended part way through leaves the old set or the new one, never a mix.
TEST_F(SettingsTest, ClosingWritesTheSettingsInOneWrite) {
  quit(start());
  TStringList* before = New<TStringList>();
  before->LoadFromFile(iniPath);
  const std::string old = before->Text();
  before->Free();

  TFrmPrincipal* form = start();
  form->ckCategoria->SetChecked(true);
  form->edTabela->SetText("domicilios");
  form->cxGanho->SetValue(Variant(5));
  FileDuringSave watch(iniPath);
  TJvStoredValue* last = form->IniSave->StoredValues()->FindByName("CxGanho");
  ASSERT_NE(last, nullptr);
  last->SetOnSave(TJvStoredValueEvent(&watch, &FileDuringSave::OnSave));
  quit(form);
  ASSERT_EQ(watch.seen.size(), 2u) << "the stored values are saved by the save event and with the placement";
  for (const std::string& text : watch.seen) EXPECT_EQ(text, old) << "the file is not written part way";
  const std::vector<Entry> entries = section(iniPath, "Principal");
  EXPECT_EQ(valueOf(entries, "ckCategoria_Checked"), "TRUE");
  EXPECT_EQ(valueOf(entries, "edTabela_Text"), "domicilios");
  EXPECT_EQ(valueOf(entries, "cxGanho"), "5");
}

// Replaces the value of one key of the file's text (the key must be there).
void setKey(const std::string& File, const std::string& Key, const std::string& Value) {
  TStringList* text = New<TStringList>();
  text->LoadFromFile(File);
  bool found = false;
  for (Integer i = 0; i < text->Count(); ++i)
    if (text->Strings(i).rfind(Key + "=", 0) == 0) {
      text->SetStrings(i, Key + "=" + Value);
      found = true;
    }
  text->SaveToFile(File);
  text->Free();
  ASSERT_TRUE(found) << Key << " should be in the file";
}

// One damaged value (the blob-like text a float leaves, or garbage) reads as its default;
// every other value is restored, no error is shown, and at the end the file holds the
// restored values, not the defaults.
TEST_F(SettingsTest, ADamagedValueReadsAsItsDefaultAndTheOthersAreRestored) {
  struct Case {
    std::string key, damaged;
  };
  const Case cases[] = {
      {"QtdeCategorias", "00000000000000A00040"},
      {"QtdeNiveis", "muitos"},
      {"FormVersion", "x1"},
      {"GrTipo_ItemIndex", "dois"},
      {"ckCategoria_Checked", "talvez"},
      {"PixelsPerInch", "00000000000000A00040"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + "=" + c.damaged);
    DeleteFile(iniPath);
    TFrmPrincipal* form = start();
    form->SetBounds(37, 41, 900, 560);
    form->ckCategoria->SetChecked(true);
    form->GrTipo->SetItemIndex(2);
    form->edTabela->SetText("orders");
    form->cxCatValoresContinuos->SetValue(Variant(35));
    form->cxNiveis->SetValue(Variant(4));
    form->cxGanho->SetValue(Variant(3));
    quit(form);
    setKey(iniPath, c.key, c.damaged);

    form = start();
    EXPECT_TRUE(boxes().Calls().empty()) << boxes().Calls()[0].Text;
    EXPECT_EQ(form->edTabela->Text(), "orders");
    EXPECT_EQ(form->Left(), 37);
    EXPECT_EQ(form->Width(), 900);
    if (c.key != "GrTipo_ItemIndex") {
      EXPECT_EQ(form->GrTipo->ItemIndex(), 2);
    }
    if (c.key != "ckCategoria_Checked") {
      EXPECT_TRUE(form->ckCategoria->Checked());
    }
    EXPECT_EQ(form->cxCatValoresContinuos->Value().AsInteger(), c.key == "QtdeCategorias" ? 20 : 35);
    EXPECT_EQ(form->cxNiveis->Value().AsInteger(), c.key == "QtdeNiveis" ? 6 : 4);
    EXPECT_EQ(form->cxGanho->Value().AsInteger(), 3);
    quit(form);

    const std::vector<Entry> entries = section(iniPath, "Principal");
    EXPECT_EQ(valueOf(entries, "edTabela_Text"), "orders") << "the restored values are written back, not defaults";
    EXPECT_EQ(valueOf(entries, "cxGanho"), "3");
    EXPECT_EQ(valueOf(entries, "QtdeCategorias"), c.key == "QtdeCategorias" ? "20" : "35");
    EXPECT_EQ(valueOf(entries, "QtdeNiveis"), c.key == "QtdeNiveis" ? "6" : "4");
    if (c.key != "GrTipo_ItemIndex") {
      EXPECT_EQ(valueOf(entries, "GrTipo_ItemIndex"), "2");
    }
    EXPECT_NE(valueOf(entries, c.key), c.damaged) << "the damaged value is replaced by a readable one";
  }
}

// A number the stored value's type (an integer) cannot hold is never written in another form:
// a fraction is kept as the integer the run reads from it (the integer editors round halves
// to even), a number beyond 32 bits leaves the stored value as it was; the next start reads
// both back without a word.
TEST_F(SettingsTest, NumbersAreStoredOnlyAsIntegersThatReadBack) {
  TFrmPrincipal* form = start();
  form->cxCatValoresContinuos->SetText("2.5");
  form->cxNiveis->SetText("2147483648");
  form->cxGanho->SetText("1.25");
  quit(form);
  const std::vector<Entry> entries = section(iniPath, "Principal");
  EXPECT_EQ(valueOf(entries, "QtdeCategorias"), "2");
  EXPECT_EQ(valueOf(entries, "QtdeNiveis"), "6") << "the value before stays";
  EXPECT_EQ(valueOf(entries, "cxGanho"), "1");
  form = start();
  EXPECT_TRUE(boxes().Calls().empty()) << boxes().Calls()[0].Text;
  EXPECT_EQ(form->cxCatValoresContinuos->Value().AsInteger(), 2);
  EXPECT_EQ(form->cxNiveis->Value().AsInteger(), 6);
  quit(form);
}

}  // namespace

// The settings file the build puts beside the program names the sample database by a name
// relative to the program's folder: a program copied or moved with its sample (here, the test
// program's own folder, which is not the build's) opens it on its first "Abrir".
TEST_F(SettingsTest, TheBuildsSettingsNameTheSampleBesideTheProgramWhereverItIs) {
  const std::string programDir = ExtractFilePath(ParamStr(0));
  const std::vector<Entry> written = section(programDir + "..\\app\\Prj_Movandi.ini.in", "Principal");
  const std::string sample = valueOf(written, "EdArquivo_FileName");
  ASSERT_NE(sample, "<missing>");
  EXPECT_EQ(sample, "amostra.db") << "a bare name, not the build folder's path";
  ASSERT_TRUE(CopyFileA((programDir + "..\\app\\Prj_Movandi.ini.in").c_str(), iniPath.c_str(), FALSE));
  const std::string copy = programDir + sample;
  ASSERT_TRUE(CopyFileA((programDir + "..\\data\\amostra.db").c_str(), copy.c_str(), FALSE));
  TFrmPrincipal* form = start();
  form->BtnAbrirBanco->Click();
  EXPECT_TRUE(boxes().Calls().empty()) << (boxes().Calls().empty() ? "" : boxes().Calls()[0].Text);
  EXPECT_TRUE(form->Tabela->Active());
  EXPECT_EQ(form->NomeTabelaAtual(), "domicilios");
  EXPECT_NE(form->Con->ConnectionString().find("Data Source=" + copy + ";"), std::string::npos)
      << form->Con->ConnectionString();
  expectBoxes();
  quit(form);
  DeleteFile(copy);
}
