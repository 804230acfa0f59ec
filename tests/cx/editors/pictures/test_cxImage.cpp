// The image editor: values as graphic streams, the clipboard commands and keys, the context
// menu, loading and saving files through the picture dialogs, and painting.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "cx/editors/pictures/cxBlobEdit.h"
#include "cx/editors/pictures/cxImage.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/JPEG.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"
#include "tests/cx/editors/EditorFormTestSupport.h"

using namespace guitest;

namespace {

// A bitmap of the given size filled with one colour.
std::unique_ptr<TBitmap> solidBitmap(Integer AWidth, Integer AHeight, TColor AColor) {
  // The fixed 24-bit format keeps the saved stream independent of the display's colour depth.
  // Callers compare these bytes with what the editor returns, so the layout must not vary.
  std::unique_ptr<TBitmap> bitmap(New<TBitmap>());
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(AWidth, AHeight);
  bitmap->Canvas()->Brush()->SetColor(AColor);
  bitmap->Canvas()->FillRect(Rect(0, 0, AWidth, AHeight));
  return bitmap;
}

// Copies the stream's memory into a string before the stream is destroyed. The explicit length
// keeps zero bytes, which graphic data contains, from ending the string early.
std::string streamOf(TGraphic* AGraphic) {
  TMemoryStream stream;
  AGraphic->SaveToStream(&stream);
  return std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

std::string bitmapBytes(Integer AWidth, Integer AHeight, TColor AColor) {
  return streamOf(solidBitmap(AWidth, AHeight, AColor).get());
}

// Encodes through TJPEGImage. JPEG is lossy, so tests that use these bytes compare sizes or whole
// streams, not pixels.
std::string jpegBytes(Integer AWidth, Integer AHeight, TColor AColor) {
  auto bitmap = solidBitmap(AWidth, AHeight, AColor);
  TJPEGImage jpeg;
  jpeg.Assign(bitmap.get());
  return streamOf(&jpeg);
}

// The 8-byte header of data-aware graphic fields, with the given size field.
std::string header(uint32_t ASize) {
  // Built from a character list because the zero bytes inside would cut a plain C string short.
  std::string h = {'\x01', '\x00', '\x00', '\x01'};
  // Lowest byte first: a size of 3 is stored as 03 00 00 00, and 258 as 02 01 00 00.
  for (int i = 0; i < 4; ++i) h.push_back(static_cast<char>((ASize >> (8 * i)) & 0xFF));
  return h;
}

// The scratch folder of one test, removed with its files at the end.
struct ScratchDir {
  std::string Path;
  ScratchDir() {
    char base[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, base);
    // GetTempPathA returns a path that ends in a backslash, so the folder name is appended
    // directly.
    Path = std::string(base) + "cximage" + IntToStr(static_cast<Integer>(GetTickCount() % 100000));
    CreateDirectoryA(Path.c_str(), nullptr);
  }
  // RemoveDirectoryA works only on an empty folder, so the files go first. The search also returns
  // the "." and ".." entries, for which DeleteFileA simply fails. The search handle is closed
  // before the removal because an open one keeps the folder in use.
  ~ScratchDir() {
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((Path + "\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      do DeleteFileA((Path + "\\" + data.cFileName).c_str());
      while (FindNextFileA(find, &data));
      FindClose(find);
    }
    RemoveDirectoryA(Path.c_str());
  }
  std::string File(const std::string& AName) const { return Path + "\\" + AName; }
};

// Replaces an existing file of that name. The file is opened without sharing, so it must be closed
// before the editor can read it.
void writeFile(const std::string& AName, const std::string& ABytes) {
  HANDLE file = CreateFileA(AName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, ABytes.data(), static_cast<DWORD>(ABytes.size()), &written, nullptr);
  CloseHandle(file);
}

// A file that cannot be opened gives an empty string, the same as an empty file. The save test
// relies on this to notice that nothing was written.
std::string readFile(const std::string& AName) {
  HANDLE file = CreateFileA(AName.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::string();
  std::string bytes(GetFileSize(file, nullptr), '\0');
  DWORD read = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(file);
  return bytes;
}

// Answers the next file dialog of this thread with a file name, as a user types it and
// presses OK; a dialog left waiting is cancelled.
class FileDialogAnswer {
public:
  // Create the object before the command that opens the dialog, because that call does not return
  // until the dialog closes. The dialog's own message loop then delivers the timer ticks. The name
  // and the flag are shared by all instances and reset here, so two answers must not be alive at
  // once.
  explicit FileDialogAnswer(std::string AFileName) {
    fileName() = std::move(AFileName);
    answered() = false;
    // Without a window, SetTimer ignores the id passed in and returns a new one, which KillTimer
    // needs later.
    timer_ = SetTimer(nullptr, 0, 100, &FileDialogAnswer::tick);
  }
  ~FileDialogAnswer() { KillTimer(nullptr, timer_); }
  bool Answered() const { return answered(); }

private:
  // The name and the flag are static because the timer and window enumeration callbacks are plain
  // functions that receive no object here.
  static std::string& fileName() {
    static std::string name;
    return name;
  }
  static bool& answered() {
    static bool value = false;
    return value;
  }
  // Looks at one top-level window of the thread. TRUE continues the enumeration and FALSE ends it
  // once a dialog has been answered.
  static BOOL CALLBACK answer(HWND Window, LPARAM) {
    char cls[32] = {};
    GetClassNameA(Window, cls, sizeof cls);
    // "#32770" is the window class of standard Windows dialogs. A dialog that is not visible yet
    // is passed over and found again on a later tick. Once the flag is set, further ticks do
    // nothing.
    if (answered() || std::string(cls) != "#32770" || !IsWindowVisible(Window)) return TRUE;
    // cmb13 is the file name combo box of newer file dialogs, edt1 the edit box of those without
    // it. A dialog with neither, such as a plain message box, is left alone.
    HWND box = GetDlgItem(Window, cmb13);
    if (!box) box = GetDlgItem(Window, edt1);
    if (!box) return TRUE;
    SetWindowTextA(box, fileName().c_str());
    // Posted rather than sent, so the enumeration and the timer callback return before the dialog
    // handles OK and starts to close.
    PostMessageA(Window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(Window, IDOK)));
    answered() = true;
    return FALSE;
  }
  static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
    EnumThreadWindows(GetCurrentThreadId(), &FileDialogAnswer::answer, 0);
  }
  UINT_PTR timer_;
};

// Gives every test a form with one image editor of 140 x 100, small enough that a 400 x 300
// picture has to scroll. The form is not shown here; tests that need real focus, dialogs or
// painting call showAndActivate themselves.
class ImageTest : public edittest::EditorFormTest<TcxImage> {
protected:
  void SetUp() override {
    EditorFormTest::SetUp();
    form = newForm();
    form->SetBounds(60, 60, 420, 260);
    image = New<TcxImage>(form);
    image->SetParent(form);
    image->SetBounds(10, 10, 140, 100);
  }
  // Goes through the edit value, so the header check and the chosen graphic class apply and
  // OnChange stays silent. Tests that want a change notice, or a graphic of another class, assign
  // to Picture() directly.
  void setPicture(const std::string& ABytes) { image->SetEditValue(Variant(ABytes)); }
  TGraphic* graphic() const { return image->Picture()->Graphic(); }
  // Asks for the prepared menu on every call, so the items reflect the current picture and layout.
  // Positions count the separators: 0 to 3 are cut, copy, paste and delete, 4 a line, 5 load, 6
  // save, 7 a line, 8 custom. RunMenuCommand numbers skip the line, so load is 4 and save is 5
  // there.
  TMenuItem* menuItem(Integer APosition) { return image->PreparedPopupMenu()->Items()->Items(APosition); }

  TForm* form = nullptr;
  TcxImage* image = nullptr;
};

}  // namespace

// --- Values.

TEST(ImageValueTest, ValueBytesAreReadWithTheGraphicHeaderSkippedOnlyWhenItIsExact) {
  const std::string bmp = bitmapBytes(7, 5, clRed);
  struct Case {
    const char* What;
    std::string Value;
    Integer Width;  // 0: empty picture
  };
  // The size field must equal the number of bytes after the header. With header(0) alone it does,
  // and nothing is left to read. With header(3) before a longer bitmap it does not, so reading
  // starts at the header's byte 01 instead of the bitmap's "BM" and fails.
  const std::vector<Case> cases = {
      {"plain bitmap stream", bmp, 7},
      {"exact header before the stream", header(static_cast<uint32_t>(bmp.size())) + bmp, 7},
      {"a header alone with size 0", header(0), 0},
      {"a header whose size does not match is read from byte 0", header(3) + bmp, 0},
      {"bytes that are no bitmap", std::string("not a picture at all"), 0},
      {"an empty string", std::string(), 0},
  };
  for (const Case& c : cases) {
    TPicture picture;
    // Starting from a 2 x 2 picture shows that a rejected value clears the old picture: a leftover
    // would give width 2 instead of 0.
    picture.Assign(solidBitmap(2, 2, clBlue).get());
    cxLoadPictureFromValue(&picture, TBitmap::StaticClass(), Variant(c.Value));
    EXPECT_EQ(c.Width, picture.Width()) << c.What;
    if (c.Width == 0) {
      EXPECT_TRUE(!picture.Graphic() || picture.Graphic()->Empty()) << c.What;
    }
  }
}

TEST(ImageValueTest, NonByteStringValuesClearThePicture) {
  // The third value holds valid bitmap bytes, but as a wide OLE string. The variant's type alone
  // makes it unfit, whatever it contains.
  for (const Variant& value : {Null(), Variant(42), Variant::MakeOleStr(bitmapBytes(3, 3, clRed))}) {
    TPicture picture;
    picture.Assign(solidBitmap(2, 2, clBlue).get());
    cxLoadPictureFromValue(&picture, TBitmap::StaticClass(), value);
    EXPECT_EQ(nullptr, picture.Graphic()) << "value type " << VarType(value);
  }
}

TEST(ImageValueTest, ValuesReadWithTheChosenClassOrAsABitmapWithoutOne) {
  const std::string jpeg = jpegBytes(12, 9, clGreen);
  TPicture picture;
  cxLoadPictureFromValue(&picture, TJPEGImage::StaticClass(), Variant(jpeg));
  ASSERT_NE(nullptr, dynamic_cast<TJPEGImage*>(picture.Graphic()));
  EXPECT_EQ(12, picture.Width());
  // Equal bytes mean the stored JPEG data is written out again; a second compression could change
  // them.
  EXPECT_EQ(jpeg, cxSavePictureToValue(&picture).RawString()) << "the stream goes back unchanged";

  cxLoadPictureFromValue(&picture, TBitmap::StaticClass(), Variant(jpeg));
  EXPECT_EQ(nullptr, picture.Graphic()) << "a JPEG read as a bitmap is no picture";

  // With no class given, the bytes are tried as a bitmap.
  cxLoadPictureFromValue(&picture, nullptr, Variant(bitmapBytes(4, 6, clRed)));
  ASSERT_NE(nullptr, dynamic_cast<TBitmap*>(picture.Graphic()));
  EXPECT_EQ(6, picture.Height());
}

TEST(ImageValueTest, GraphicClassesAreFoundByNameRegardlessOfCase) {
  EXPECT_EQ(TJPEGImage::StaticClass(), cxFindGraphicClass("tjpegimage"));
  EXPECT_EQ(TBitmap::StaticClass(), cxFindGraphicClass("TBITMAP"));
  EXPECT_EQ(nullptr, cxFindGraphicClass("TPngImage"));

  TObjectPtr<TcxImageProperties> properties(New<TcxImageProperties>(nullptr));
  EXPECT_EQ("TBitmap", properties->GraphicClassName());
  properties->SetGraphicClassName("TPngImage");
  EXPECT_EQ("TBitmap", properties->GraphicClassName()) << "an unknown name changes nothing";
  // Unlike an unknown name, the empty name is accepted and means no class. GetGraphicClass then
  // returns null, or TBitmap when its argument asks for a fallback.
  properties->SetGraphicClassName("");
  EXPECT_EQ("", properties->GraphicClassName());
  EXPECT_EQ(nullptr, properties->GetGraphicClass(false));
  EXPECT_EQ(TBitmap::StaticClass(), properties->GetGraphicClass(true));
}

// The picture class of the image and BLOB editors is stored by name, and a class set to none
// by a marker: each read back into an editor whose class is the default.
TEST(ImageValueTest, TheGraphicClassIsStoredAndReadBackAlsoWhenNone) {
  // Access goes through functions because the two editors name the same setting differently, which
  // lets one loop check both. Marker is the property name expected in the stored form when the
  // class is none.
  struct Editor {
    std::string Name;
    std::function<std::string(TComponent*)> ClassName;
    std::function<void(TComponent*, const std::string&)> SetClassName;
    std::string Marker;
  };
  const Editor editors[] = {
      {"Image1", [](TComponent* E) { return static_cast<TcxImage*>(E)->Properties()->GraphicClassName(); },
       [](TComponent* E, const std::string& N) { static_cast<TcxImage*>(E)->Properties()->SetGraphicClassName(N); },
       "IsGraphicClassNameEmpty"},
      {"Blob1", [](TComponent* E) { return static_cast<TcxBlobEdit*>(E)->Properties()->PictureGraphicClassName(); },
       [](TComponent* E, const std::string& N) {
         static_cast<TcxBlobEdit*>(E)->Properties()->SetPictureGraphicClassName(N);
       },
       "IsPictureGraphicClassNameEmpty"},
  };
  // The form reader creates components from their class names, so both classes must be registered
  // before the stored text is read. The scope guard removes them again even when an ASSERT leaves
  // the test early.
  RegisterClass(TcxImage::StaticClass());
  RegisterClass(TcxBlobEdit::StaticClass());
  ScopeExit unregister([] {
    UnRegisterClass(TcxImage::StaticClass());
    UnRegisterClass(TcxBlobEdit::StaticClass());
  });
  // "TIcon" is a class other than the default, and "" is none. Either would be lost on reading if
  // the default were left in place.
  for (const char* stored : {"TIcon", ""}) {
    SCOPED_TRACE(std::string("stored: \"") + stored + "\"");
    TObjectPtr<TForm> form(TForm::CreateNew(nullptr));
    TcxImage* image = New<TcxImage>(form.get());
    TcxBlobEdit* blob = New<TcxBlobEdit>(form.get());
    image->SetName("Image1");
    blob->SetName("Blob1");
    image->SetParent(form.get());
    blob->SetParent(form.get());
    for (const Editor& e : editors) {
      TComponent* editor = form->FindComponent(e.Name);
      // If the editor started without a class, reading back "" would prove nothing.
      ASSERT_NE(e.ClassName(editor), "") << e.Name << " starts with a class";
      e.SetClassName(editor, stored);
      e.SetClassName(editor, "TPngImage");
      EXPECT_EQ(e.ClassName(editor), stored) << e.Name << ": an unknown name changes nothing";
    }
    const std::string text = edittest::storedForm(form.get());
    TObjectPtr<TForm> read(edittest::readForm(text));
    for (const Editor& e : editors) {
      // Compares two truth values: the marker must be in the text exactly when the stored name is
      // empty. Neither marker is contained in the other, so a search cannot hit the wrong editor's
      // property.
      EXPECT_EQ(text.find(e.Marker) != std::string::npos, *stored == 0) << e.Name << ":\n" << text;
      TComponent* editor = read->FindComponent(e.Name);
      ASSERT_NE(editor, nullptr) << e.Name;
      EXPECT_EQ(e.ClassName(editor), stored) << e.Name << " read back";
    }
  }
}

// --- The editor.

TEST_F(ImageTest, EditValueIsThePictureStreamAndNullWhenEmpty) {
  EXPECT_TRUE(image->EditValue().IsNull());
  const std::string bmp = bitmapBytes(30, 20, clRed);
  setPicture(header(static_cast<uint32_t>(bmp.size())) + bmp);
  EXPECT_EQ(30, image->Picture()->Width());
  EXPECT_FALSE(image->Modified()) << "setting a value is no edit";
  EXPECT_EQ(bmp, image->EditValue().RawString()) << "the header is not written back";
  // Bytes that cannot be read leave no picture, so the value is Null and the garbage is not handed
  // back.
  setPicture("garbage");
  EXPECT_TRUE(image->EditValue().IsNull());
}

TEST_F(ImageTest, JpegValuesNeedTheJpegClass) {
  image->Properties()->SetGraphicClassName("TJPEGImage");
  const std::string jpeg = jpegBytes(40, 30, clBlue);
  setPicture(jpeg);
  ASSERT_NE(nullptr, dynamic_cast<TJPEGImage*>(graphic()));
  EXPECT_EQ(jpeg, image->EditValue().RawString());
}

TEST_F(ImageTest, CopyCutAndPasteGoThroughTheClipboardByKeys) {
  showAndActivate(form);
  // Key presses reach the focused window, so the editor must have the focus before the first one.
  focusAndWait(image, image->WindowHandle());
  setPicture(bitmapBytes(25, 15, clRed));
  // Emptied first, so a bitmap found later can only come from the editor's own copy.
  Clipboard()->Clear();

  // The key's effect arrives through the message queue, so the test pumps messages until the
  // result shows instead of checking at once.
  pressWith({VK_CONTROL}, VK_INSERT);
  ASSERT_TRUE(pumpUntil([] { return Clipboard()->HasFormat(CF_BITMAP); })) << "Ctrl+Insert copies";
  EXPECT_EQ(25, image->Picture()->Width()) << "copy keeps the picture";

  pressWith({VK_SHIFT}, VK_DELETE);
  ASSERT_TRUE(pumpUntil([&] { return image->EditValue().IsNull(); })) << "Shift+Delete cuts";
  EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
  EXPECT_TRUE(image->ModifiedAfterEnter());

  // Pastes what the cut left behind. The picture is empty at this point, so a width of 25 must
  // come from the clipboard.
  pressWith({VK_CONTROL}, 'V');
  ASSERT_TRUE(pumpUntil([&] { return image->Picture()->Width() == 25; })) << "Ctrl+V pastes";
  EXPECT_NE(nullptr, dynamic_cast<TBitmap*>(graphic()));
  EXPECT_EQ(15, image->Picture()->Height());
}

TEST_F(ImageTest, PasteMakesAJpegWhenTheClassIsJpeg) {
  // The clipboard holds a bitmap, so the paste has to convert it to the JPEG class chosen on the
  // next line.
  Clipboard()->Assign(solidBitmap(16, 12, clLime).get());
  image->Properties()->SetGraphicClassName("TJPEGImage");
  image->PasteFromClipboard();
  auto* jpeg = dynamic_cast<TJPEGImage*>(graphic());
  ASSERT_NE(nullptr, jpeg);
  EXPECT_FALSE(jpeg->Data().empty()) << "the JPEG stream is made at once";
  EXPECT_EQ(16, image->Picture()->Width());
  // The value read back with the same class is the same picture.
  TPicture again;
  cxLoadPictureFromValue(&again, TJPEGImage::StaticClass(), image->EditValue());
  EXPECT_EQ(12, again.Height());
}

TEST_F(ImageTest, ReadOnlyRefusesEveryChange) {
  setPicture(bitmapBytes(10, 10, clRed));
  image->Properties()->SetReadOnly(true);
  Clipboard()->Assign(solidBitmap(5, 5, clBlue).get());
  image->PasteFromClipboard();
  image->CutToClipboard();
  // Command 3 is delete. A paste that got through would make the width 5, and a cut or delete
  // would make it 0, so the single check for 10 covers all three.
  image->RunMenuCommand(3);
  EXPECT_EQ(10, image->Picture()->Width());
}

TEST_F(ImageTest, MenuShowsAndEnablesItsItemsByStateAndLayout) {
  // With an empty clipboard, paste stays disabled in every case below.
  Clipboard()->Clear();
  struct Case {
    const char* What;
    bool Picture;
    const char* ClassName;
    TcxPopupMenuItems Items;
    // Enabled: cut, copy, paste, delete, load, save; visible: line 4, line 7, custom.
    std::vector<bool> Enabled;
    std::vector<bool> Visible;
  };
  const TcxPopupMenuItems all = TcxPopupMenuLayout::DefaultMenuItems();
  // Enabling depends on the picture and its class, not on the layout: the last case hides load and
  // save, yet both stay enabled. The line at 4 disappears with load and save, while the line at 7
  // comes and goes with the custom item. For the icon class, cut and copy are off even with a
  // picture.
  const std::vector<Case> cases = {
      {"empty picture", false, "TBitmap", all, {false, false, false, false, true, false}, {true, false, false}},
      {"a picture", true, "TBitmap", all, {true, true, false, true, true, true}, {true, false, false}},
      {"icon class", true, "TIcon", all, {false, false, false, true, true, true}, {true, false, false}},
      {"no load nor save, with custom", true, "TBitmap", TcxPopupMenuItems{pmiCut, pmiCustom},
       {true, true, false, true, true, true}, {false, true, true}},
  };
  for (const Case& c : cases) {
    image->Properties()->SetGraphicClassName(c.ClassName);
    // Straight into the picture: a bitmap value would not read as an icon.
    if (c.Picture) image->Picture()->Assign(solidBitmap(8, 8, clRed).get());
    else image->Picture()->Assign(nullptr);
    image->Properties()->PopupMenuLayout()->SetMenuItems(c.Items);
    // Menu positions of the six commands in the order of Enabled; 4 is left out because it is a
    // line.
    const Integer commands[] = {0, 1, 2, 3, 5, 6};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(c.Enabled[i], menuItem(commands[i])->Enabled()) << c.What << ", item " << i;
    EXPECT_EQ(c.Visible[0], menuItem(4)->Visible()) << c.What;
    EXPECT_EQ(c.Visible[1], menuItem(7)->Visible()) << c.What;
    EXPECT_EQ(c.Visible[2], menuItem(8)->Visible()) << c.What;
  }
  EXPECT_EQ("Recor&tar", menuItem(0)->Caption());
  EXPECT_EQ("Sal&var Como...", menuItem(6)->Caption());
}

TEST_F(ImageTest, AChangedPictureFiresOnChangeUnlessAValueIsSet) {
  // The count is never reset, so the expected values add up: 0 after the value, 1 after the
  // picture, 2 after the property.
  Integer changes = 0;
  struct Counter : TObject {
    Integer* Count = nullptr;
    void Changed(TObject*) { ++*Count; }
  } counter;
  counter.Count = &changes;
  image->Properties()->SetOnChange(TNotifyEvent(&counter, &Counter::Changed));
  setPicture(bitmapBytes(6, 6, clRed));
  EXPECT_EQ(0, changes) << "loading a value";
  image->Picture()->Assign(solidBitmap(3, 3, clBlue).get());
  EXPECT_EQ(1, changes) << "a new picture";
  image->Properties()->SetStretch(true);
  EXPECT_EQ(2, changes) << "a property";
}

TEST_F(ImageTest, LoadingAndSavingFilesThroughTheDialogs) {
  ScratchDir dir;
  showAndActivate(form);
  // The two files differ in size, so the width or height shows which one was loaded.
  writeFile(dir.File("azul.bmp"), bitmapBytes(33, 22, clBlue));
  writeFile(dir.File("verde.jpg"), jpegBytes(44, 11, clGreen));

  {
    // The inner block ends this answer, and its timer, before the next one resets the shared name
    // and flag.
    FileDialogAnswer answer(dir.File("azul.bmp"));
    image->RunMenuCommand(4);
    EXPECT_TRUE(answer.Answered());
  }
  EXPECT_EQ(33, image->Picture()->Width());
  EXPECT_TRUE(image->ModifiedAfterEnter());

  {
    FileDialogAnswer answer(dir.File("verde.jpg"));
    image->RunMenuCommand(4);
  }
  ASSERT_NE(nullptr, dynamic_cast<TJPEGImage*>(graphic())) << "the extension picks the class";
  EXPECT_EQ(11, image->Picture()->Height());

  {
    // The scratch folder has no such file yet, so any bytes read from it later were written by the
    // save command.
    FileDialogAnswer answer(dir.File("copia.jpg"));
    image->RunMenuCommand(5);
  }
  std::string bytes = readFile(dir.File("copia.jpg"));
  ASSERT_FALSE(bytes.empty()) << "the JPEG was saved";
  TPicture back;
  cxLoadPictureFromValue(&back, TJPEGImage::StaticClass(), Variant(bytes));
  EXPECT_EQ(44, back.Width());
}

TEST_F(ImageTest, ADamagedOrForeignFileIsRefusedWithAMessageAndThePictureStays) {
  ScratchDir dir;
  showAndActivate(form);
  setPicture(bitmapBytes(9, 7, clRed));
  // Keeps the first third: the data starts as a valid JPEG but ends too early.
  std::string truncatedJpeg = jpegBytes(40, 40, clBlue);
  truncatedJpeg.resize(truncatedJpeg.size() / 3);
  writeFile(dir.File("quebrada.jpg"), truncatedJpeg);
  // The extension promises a bitmap, but the content starts with "MZ" instead of "BM". The text
  // file on the next line instead has an extension that belongs to no picture.
  writeFile(dir.File("falsa.bmp"), "MZ this is a program, not a bitmap");
  writeFile(dir.File("texto.txt"), "hello");

  for (const char* name : {"quebrada.jpg", "falsa.bmp", "texto.txt"}) {
    // Cleared for each file, so that the count of one message below belongs to this file alone.
    boxes().Clear();
    // The error reaches the application's handling, as from the menu's click in a window
    // procedure.
    {
      FileDialogAnswer answer(dir.File(name));
      try {
        image->RunMenuCommand(4);
        ADD_FAILURE() << name << ": the load did not fail";
      } catch (...) {
        // Called inside the catch block, while the exception is still the current one.
        Application->HandleException(image);
      }
    }
    EXPECT_EQ(1u, boxes().Calls().size()) << name << ": one message";
    EXPECT_EQ(9, image->Picture()->Width()) << name << ": the old picture stays";
    EXPECT_EQ(7, image->Picture()->Height()) << name;
  }
  expectBoxes();
}

// --- Painting.

TEST_F(ImageTest, PicturesPaintCentredOrStretchedInBothLooks) {
  showAndActivate(form);
  // Moves the focus to another control, so the image is painted as an unfocused editor.
  focusHolder(form)->SetFocus();
  setPicture(bitmapBytes(20, 10, clRed));
  for (TcxLookAndFeelKind kind : {lfStandard, lfFlat}) {
    image->Style()->LookAndFeel()->SetKind(kind);
    image->Properties()->SetStretch(false);
    pumpUntilIdle();
    const TRect client = image->GetViewInfo()->ClientRect;
    const TPoint centre{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
    TBitmap shot;
    captureClient(image, shot);
    savePng(shot, std::string("cximage_centred_") + (kind == lfFlat ? "flat" : "standard"));
    // Colours are in COLORREF order with red in the lowest byte, so 0x0000FF is pure red.
    EXPECT_EQ(0x0000FFu, pixelAt(shot, centre.x, centre.y)) << "the picture in the middle";
    EXPECT_EQ(static_cast<uint32_t>(ColorToRGB(clWindow)), pixelAt(shot, client.left + 2, client.top + 2))
        << hexOf(pixelAt(shot, client.left + 2, client.top + 2)) << ": background around it";

    image->Properties()->SetStretch(true);
    pumpUntilIdle();
    captureClient(image, shot);
    savePng(shot, std::string("cximage_stretched_") + (kind == lfFlat ? "flat" : "standard"));
    const Integer cw = RectWidth(client), ch = RectHeight(client);
    // 20 x 10 in the client: the full width and half of it as height, centred vertically.
    const Integer h = cw * 10 / 20;
    const Integer top = client.top + (ch - h) / 2;
    // The probes sit one pixel inside the picture's edges, so the exact border pixel does not
    // matter.
    EXPECT_EQ(0x0000FFu, pixelAt(shot, client.left + 1, top + 1)) << "stretched to the left edge";
    EXPECT_EQ(0x0000FFu, pixelAt(shot, client.right - 2, top + h - 2));
    // Makes sure the next probe, two pixels above the picture, still lies inside the client.
    ASSERT_GE(top - 2, client.top) << "the editor's client is wider than tall";
    EXPECT_EQ(static_cast<uint32_t>(ColorToRGB(clWindow)), pixelAt(shot, client.left + 5, top - 2))
        << "above the stretched picture";
  }
}

TEST_F(ImageTest, StretchKeepsTheProportionsAndCentres) {
  setPicture(bitmapBytes(200, 100, clRed));
  image->Properties()->SetStretch(true);
  showAndActivate(form);
  pumpUntilIdle();
  auto* viewInfo = static_cast<TcxImageViewInfo*>(image->GetViewInfo());
  // Bounds that leave a client area of 100 x 100 inside the border.
  const Integer borderX = image->Width() - RectWidth(viewInfo->ClientRect);
  const Integer borderY = image->Height() - RectHeight(viewInfo->ClientRect);
  image->SetBounds(10, 10, 100 + borderX, 100 + borderY);
  pumpUntilIdle();
  // Read again because the resize has changed it.
  const TRect client = viewInfo->ClientRect;
  ASSERT_EQ(100, RectWidth(client));
  ASSERT_EQ(100, RectHeight(client));
  // 200 x 100 fits into 100 x 100 at half size, which is 100 x 50. The remaining 50 is split into
  // 25 above and 25 below.
  const TRect r = viewInfo->PictureRect();
  EXPECT_EQ(100, RectWidth(r));
  EXPECT_EQ(50, RectHeight(r));
  EXPECT_EQ(client.top + 25, r.top) << "moved down by 25 when centred";
  image->Properties()->SetCenter(false);
  pumpUntilIdle();
  EXPECT_EQ(client.top, viewInfo->PictureRect().top);
}

TEST_F(ImageTest, ALargePictureScrollsWhenNotCentred) {
  setPicture(bitmapBytes(400, 300, clRed));
  image->Properties()->SetCenter(false);
  showAndActivate(form);
  pumpUntilIdle();
  ASSERT_NE(nullptr, image->HScrollBar());
  EXPECT_TRUE(image->IsHScrollBarVisible());
  EXPECT_TRUE(image->IsVScrollBarVisible());
  Integer pos = 0;
  // The position is passed by reference and comes back as the new one; a line step from 0 moves by
  // 8.
  image->Scroll(sbHorizontal, scLineDown, pos);
  EXPECT_EQ(8, pos);
  // Far beyond the picture's height of 300, so the editor must cut it down to 300 less one visible
  // page.
  pos = 10000;
  image->Scroll(sbVertical, scPosition, pos);
  EXPECT_EQ(300 - image->VScrollBar()->PageSize(), pos) << "capped at the end";
  pumpUntilIdle();
  auto* viewInfo = static_cast<TcxImageViewInfo*>(image->GetViewInfo());
  // Scrolling right by 8 moves the picture 8 to the left of the client's edge.
  EXPECT_EQ(-8, viewInfo->PictureRect().left - viewInfo->ClientRect.left);
}

// --- In place over a background (a grid cell's bitmap).

TEST(ImageInplace, ATransparentViewInfoShowsWhatLiesUnderItAroundAndThroughThePicture) {
  TObjectPtr<TcxImageProperties> p(New<TcxImageProperties>(nullptr));
  p->SetCenter(true);
  p->SetGraphicTransparency(gtTransparent);
  // 8 x 8: fuchsia (the colour the bottom-left pixel makes transparent) round a red middle.
  auto picture = solidBitmap(8, 8, clFuchsia);
  picture->Canvas()->Brush()->SetColor(clRed);
  // The red square covers pixels 2 to 5 in both directions, which leaves a fuchsia frame two
  // pixels wide that includes the bottom-left corner.
  picture->Canvas()->FillRect(Rect(2, 2, 6, 6));
  const Variant value(streamOf(picture.get()));
  const uint32_t lime = static_cast<uint32_t>(ColorToRGB(clLime)), white = 0xFFFFFFu, red = 0x0000FFu;
  for (bool transparent : {false, true}) {
    SCOPED_TRACE(transparent ? "transparent" : "opaque");
    TBitmap target;
    auto info = edittest::paintInPlace(p.get(), value, 40, 30, transparent, target);
    const std::string path = savePng(target, transparent ? "cximage_inplace_transparent" : "cximage_inplace_opaque");
    const TRect t = static_cast<TcxImageViewInfo*>(info.get())->PictureRect();
    // At its own width of 8 the picture is not scaled, so offset 3 below falls in the red square
    // and offset 0 in the fuchsia frame.
    ASSERT_EQ(t.right - t.left, 8);
    const TRect client = info->ClientRect;
    EXPECT_EQ(pixelAt(target, t.left + 3, t.top + 3), red) << path;
    // Lime is the background under the cell and shows through only in the transparent case. An
    // opaque cell fills its client with white first, and the picture's transparent pixels then
    // show that white.
    const uint32_t under = transparent ? lime : white;
    EXPECT_EQ(pixelAt(target, t.left, t.top), under) << "the picture's transparent colour, " << path;
    EXPECT_EQ(pixelAt(target, client.left + 1, client.top + 1), under) << "the client beside the picture, " << path;
  }
}
