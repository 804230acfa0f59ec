// The BLOB editor: its texts and icons by kind and paint style, the kind taken from the
// bound data, and the memo and picture popups worked by mouse and keys on the values of
// a binary column of a SQLite file the test makes.
#include <memory>
#include <string>

#include "tests/cx/editors/EditorFormTestSupport.h"
#include "cx/data/cxDBDataDefaultValues.h"
#include "cx/editors/pictures/cxBlobEdit.h"
#include "cx/foundation/cxEditConsts.h"
#include "platform/data/ADODB.h"
#include "platform/data/DataTestSupport.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/native/JetEngine.h"
#include "platform/rtl/SysUtils.h"

using namespace guitest;

namespace {

// Fills a 24-bit bitmap with one colour and returns the bytes SaveToStream writes, so the result
// can serve as an editor value or as column contents. The string is built from pointer and size
// because bitmap data contains zero bytes, which would end a C string early.
std::string blobBitmapBytes(Integer AWidth, Integer AHeight, TColor AColor) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(AWidth, AHeight);
  bitmap.Canvas()->Brush()->SetColor(AColor);
  bitmap.Canvas()->FillRect(Rect(0, 0, AWidth, AHeight));
  TMemoryStream stream;
  bitmap.SaveToStream(&stream);
  return std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

// Writes two upper-case hex digits per byte, high half first, as an SQL X'..' literal needs: "te"
// becomes 7465. The loop variable is unsigned because a negative char would shift to a negative
// index into digits.
std::string hexOfBytes(const std::string& ABytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : ABytes) {
    hex.push_back(digits[c >> 4]);
    hex.push_back(digits[c & 15]);
  }
  return hex;
}

// A SQLite file with the table Fichas (Id, Notas, Foto): Notas and Foto are binary
// columns; row 1 holds a memo text and a 20 x 10 red bitmap.
class FichasTable {
public:
  FichasTable() {
    dir = datatest::MakeTempDir();
    path = dir + "\\fichas.db";
    {
      // The inner block ends the life of this database object before open() connects to the same
      // file through ADO.
      native::OpenOptions options;
      options.create = true;
      native::JetDatabase db(datatest::UnixPath(path), options);
      db.execute("create table Fichas (Id INTEGER PRIMARY KEY, Notas " +
                 native::jetTypeDeclaration(native::JetType::OleObject) + ", Foto " +
                 native::jetTypeDeclaration(native::JetType::OleObject) + ")");
      // Both values go in as hex literals, so zero bytes and quotes in the data cannot break the
      // statement.
      db.execute("insert into Fichas values (1, X'" + hexOfBytes("texto antigo") + "', X'" +
                 hexOfBytes(blobBitmapBytes(20, 10, clRed)) + "')");
    }
    open();
  }
  // The query and connection must be gone before the directory that holds their file is removed.
  ~FichasTable() {
    close();
    datatest::RemoveTree(dir);
  }
  // A copy's destructor would remove the directory the original still works in.
  FichasTable(const FichasTable&) = delete;
  FichasTable& operator=(const FichasTable&) = delete;

  // The query keeps a raw pointer to the connection, so the connection is made first and must
  // outlive it. The table has a single row, so the query stands on row 1 once opened; field() and
  // storeAndReopen() rely on that and never move it.
  void open() {
    connection = std::make_unique<TADOConnection>(nullptr);
    connection->SetConnectionString(datatest::ConnectionStringFor(path));
    query = std::make_unique<TADOQuery>(nullptr);
    query->SetConnection(connection.get());
    query->SQL()->SetText("select * from Fichas");
    query->Open();
  }
  // The query goes first because it points at the connection.
  void close() {
    query.reset();
    connection.reset();
  }
  // Stores AValue in the field of row 1 and reads the file again.
  void storeAndReopen(const std::string& AField, const Variant& AValue) {
    query->Edit();
    query->FieldByName(AField)->SetValue(AValue);
    query->Post();
    // Reading through a new connection and query shows what reached the file, not what the old
    // query held in memory. Fields fetched before this call belong to the destroyed query and must
    // be fetched again.
    close();
    open();
  }
  // The pointer belongs to the current query and is good only until the next close().
  TField* field(const std::string& AName) { return query->FieldByName(AName); }

  std::string dir, path;
  // Declared before query so that member destruction, which runs in reverse, also frees the query
  // first.
  std::unique_ptr<TADOConnection> connection;
  std::unique_ptr<TADOQuery> query;
};

// Gives each test a form with one editor. The form is not shown here, so a test can set kind and
// value first, or check the state before the first display, and then call showAndActivate itself.
class BlobEditTest : public edittest::EditorFormTest<TcxBlobEdit> {
protected:
  void SetUp() override {
    EditorFormTest::SetUp();
    form = newForm();
    // One test clicks the form at client point (400, 300) to leave the popup, so the form must
    // stay large enough to contain it.
    form->SetBounds(60, 60, 460, 360);
    edit = newEdit(form);
  }
  // The drop-down button's middle in the editor's client coordinates.
  TPoint buttonCentre() {
    const TRect r = edit->GetViewInfo()->Button(0)->Bounds;
    return guitest::centreOf(r);
  }
  void focusEditor() {
    edit->SetFocus();
    // The focus may rest on the editor's own window or on a child window inside it; both count.
    ASSERT_TRUE(pumpUntil([&] {
      HWND focus = GetFocus();
      return focus == edit->WindowHandle() || IsChild(edit->WindowHandle(), focus);
    }));
  }
  // Returns false if the popup has not reached the wanted state by the time pumpUntil gives up, so
  // callers assert on the result.
  bool waitOpen(bool AOpen) {
    return pumpUntil([&] { return edit->HasPopupWindow() == AOpen; });
  }
  // Waits in three steps: the popup exists, it has a pane, the pane has the focus. The last one
  // matters because tests send keys right afterwards, and these go to whichever window is focused.
  // A failed ASSERT leaves only this helper; the calling test runs on.
  void openByClick() {
    clickAt(edit, buttonCentre());
    ASSERT_TRUE(waitOpen(true)) << "a click on the button opens the popup";
    ASSERT_NE(nullptr, edit->PopupPane());
    ASSERT_TRUE(pumpUntil([&] {
      HWND focus = GetFocus();
      return focus && IsChild(edit->PopupPane()->WindowHandle(), focus) ||
             focus == edit->PopupPane()->WindowHandle();
    })) << "the pane takes the focus";
  }
  void clickButton(TcxButton* AButton) {
    // The button pointer can be null: a read-only popup, for one, has no OK button.
    ASSERT_NE(nullptr, AButton);
    clickAt(AButton, TPoint{AButton->Width() / 2, AButton->Height() / 2});
  }

  TForm* form = nullptr;
  TcxBlobEdit* edit = nullptr;
};

}  // namespace

// --- Texts and icons.

TEST(BlobTextTest, TextsByKindAndPaintStyle) {
  TObjectPtr<TcxBlobEditProperties> owned(New<TcxBlobEditProperties>(nullptr));
  TcxBlobEditProperties& properties = *owned;
  // Longer than the 80 characters that the text style shows, so the cases can tell a cut text from
  // a full one: 100 letters give 80 with Full off and 100 with it on.
  const std::string longText(100, 'a');
  // In the default style the case of the letters tells an empty value from a filled one: "(texto)"
  // against "(Texto)", "(figura)" against "(FIGURA)". In the text style leading blanks go and CR
  // and LF each become a space, so "  line1\r\nline2" yields "line1  line2" with two spaces
  // inside.
  struct Case {
    TcxBlobEditKind Kind;
    TcxBlobPaintStyle Style;
    Variant Value;
    bool Full;
    std::string Expected;
  } cases[] = {
      {bekMemo, bpsDefault, Null(), false, "(texto)"},
      {bekMemo, bpsDefault, Variant(std::string("x")), false, "(Texto)"},
      {bekPict, bpsDefault, Null(), false, "(figura)"},
      {bekPict, bpsDefault, Variant(std::string("x")), false, "(FIGURA)"},
      {bekOle, bpsDefault, Variant(std::string("x")), false, ""},
      {bekMemo, bpsText, Variant(std::string("  line1\r\nline2")), false, "line1  line2"},
      {bekMemo, bpsText, Variant(longText), false, std::string(80, 'a')},
      {bekMemo, bpsText, Variant(longText), true, longText},
      {bekMemo, bpsIcon, Variant(std::string("abc")), false, ""},
      {bekPict, bpsText, Variant(std::string("abc")), false, ""},
  };
  // One properties object serves all the cases, so kind and style are both set each time and
  // nothing carries over.
  for (const Case& c : cases) {
    properties.SetBlobEditKind(c.Kind);
    properties.SetBlobPaintStyle(c.Style);
    EXPECT_EQ(c.Expected, cxGetBlobText(c.Value, &properties, c.Full))
        << static_cast<int>(c.Kind) << "/" << static_cast<int>(c.Style);
  }
  // The display text is by kind whatever the paint style.
  properties.SetBlobPaintStyle(bpsIcon);
  // The icon style is on, under which cxGetBlobText gave "" for a memo, yet the memo's display
  // text comes back here in full, all 100 characters.
  struct DisplayCase {
    TcxBlobEditKind Kind;
    Variant Value;
    std::string Expected;
  } displayCases[] = {
      {bekPict, Variant(std::string("x")), "(FIGURA)"},
      {bekOle, Variant(std::string("x")), "OLE"},
      {bekBlob, Variant(std::string("x")), "BLOB"},
      {bekMemo, Variant(longText), longText},
      {bekMemo, Null(), ""},
  };
  for (const DisplayCase& c : displayCases) {
    properties.SetBlobEditKind(c.Kind);
    std::string text;
    properties.GetDisplayText(c.Value, text);
    EXPECT_EQ(c.Expected, text) << static_cast<int>(c.Kind);
  }
}

TEST_F(BlobEditTest, TheKindComesFromTheBoundDataAndSetsTheButton) {
  FichasTable table;
  // The base provider, with no field behind it, plays the memo field; the one for database fields
  // is bound to the real binary column.
  TObjectPtr<TcxCustomEditDefaultValuesProvider> neutral(New<TcxCustomEditDefaultValuesProvider>(nullptr));
  TObjectPtr<TcxCustomDBEditDefaultValuesProvider> dbProvider(New<TcxCustomDBEditDefaultValuesProvider>(nullptr));
  dbProvider->SetField(table.field("Foto"));
  struct Case {
    const char* What;
    IcxEditDefaultValuesProvider* Provider;
    TcxBlobEditKind Kind;
    TcxEditButtonKind Button;
  } cases[] = {
      {"no bound data", nullptr, bekBlob, bkEllipsis},
      {"a memo field", neutral.get(), bekMemo, bkDown},
      {"a binary column of the file", dbProvider.get(), bekBlob, bkEllipsis},
  };
  for (const Case& c : cases) {
    // New properties for each case, because resolving stores the kind and a second case would no
    // longer start from bekAuto.
    TObjectPtr<TcxBlobEditProperties> owned(New<TcxBlobEditProperties>(nullptr));
    TcxBlobEditProperties& properties = *owned;
    EXPECT_EQ(bkDown, properties.Buttons()->GetItem(0)->Kind()) << "the arrow until the kind is known";
    properties.SetDefaultValuesProvider(c.Provider);
    // Works out the kind from the provider without storing it: a memo edits text, the other kinds
    // here a value. The next check proves that BlobEditKind is still bekAuto.
    EXPECT_EQ(c.Kind == bekMemo ? evsText : evsValue, properties.GetEditValueKind(false)) << c.What;
    EXPECT_EQ(bekAuto, properties.BlobEditKind()) << c.What << ": asking stores nothing";
    // This is the step that stores the kind, and the button follows it: the arrow stays for a memo
    // and turns into an ellipsis for a BLOB.
    properties.ResolveBlobEditKind();
    EXPECT_EQ(c.Kind, properties.BlobEditKind()) << c.What;
    EXPECT_EQ(c.Button, properties.Buttons()->GetItem(0)->Kind()) << c.What;
    properties.SetDefaultValuesProvider(nullptr);
  }
  // Unbinds the provider while the table and its query are still alive.
  dbProvider->SetField(nullptr);

  // An editor on its own answers as a memo field does, from its first display.
  EXPECT_EQ(bekAuto, edit->Properties()->BlobEditKind()) << "not shown yet";
  showAndActivate(form);
  pumpUntilIdle();
  EXPECT_EQ(bekMemo, edit->Properties()->BlobEditKind());

  // A BLOB value opens no popup.
  edit->Properties()->SetBlobEditKind(bekBlob);
  edit->SetEditValue(Variant(std::string("abc")));
  focusEditor();
  clickAt(edit, buttonCentre());
  // There is no event to wait for when nothing should happen, so a fixed pause gives an unwanted
  // popup time to appear.
  pumpFor(150);
  EXPECT_FALSE(edit->HasPopupWindow());
}

TEST_F(BlobEditTest, IconsByKindAndValuePaintInBothLooks) {
  // Null and an empty string count alike as no value. In these cases an empty value gives an even
  // index and a filled one an odd index, as with 2 and 3 for the memo.
  struct Case {
    TcxBlobEditKind Kind;
    Variant Value;
    Integer Index;
  } cases[] = {
      {bekMemo, Null(), 2},   {bekMemo, Variant(std::string()), 2}, {bekMemo, Variant(std::string("x")), 3},
      {bekPict, Variant(std::string("x")), 5}, {bekOle, Variant(std::string("x")), 7}, {bekBlob, Null(), 0},
  };
  showAndActivate(form);
  // Another control takes the focus, so the pixels below are those of the unfocused editor.
  focusHolder(form)->SetFocus();
  auto* viewInfo = static_cast<TcxBlobEditViewInfo*>(edit->GetViewInfo());
  for (const Case& c : cases) {
    // No paint style has been set yet, so the icons seen here are what the editor shows by itself;
    // bpsDefault at the end of the test switches to text.
    edit->Properties()->SetBlobEditKind(c.Kind);
    edit->SetEditValue(c.Value);
    pumpUntilIdle();
    EXPECT_EQ(c.Index, viewInfo->ImageIndex) << static_cast<int>(c.Kind);
  }
  // The icon sits in the middle of the client area and is drawn there.
  edit->Properties()->SetBlobEditKind(bekPict);
  edit->SetEditValue(Variant(blobBitmapBytes(4, 4, clRed)));
  for (TcxLookAndFeelKind kind : {lfStandard, lfFlat}) {
    edit->Style()->LookAndFeel()->SetKind(kind);
    pumpUntilIdle();
    const TRect client = viewInfo->ClientRect, icon = viewInfo->IconRect;
    // Centred by halving the free width: in a client area 100 wide starting at 2, a 16 wide icon
    // starts at 2 + (100 - 16) / 2 = 44.
    EXPECT_EQ(client.left + (RectWidth(client) - RectWidth(icon)) / 2, icon.left);
    EXPECT_EQ(16, RectWidth(icon));
    TBitmap shot;
    captureClient(edit, shot);
    savePng(shot, std::string("cxblobedit_icon_") + (kind == lfFlat ? "flat" : "standard"));
    // Counts the icon's pixels that differ from the window colour. The rows are clipped to the
    // client area, since the icon may be taller than the editor and reach beyond it.
    Integer differing = 0;
    for (Integer x = icon.left; x < icon.right; ++x)
      for (Integer y = std::max<Integer>(icon.top, client.top); y < std::min<Integer>(icon.bottom, client.bottom); ++y)
        if (pixelAt(shot, x, y) != static_cast<uint32_t>(ColorToRGB(clWindow))) ++differing;
    EXPECT_GT(differing, 10) << "the icon is drawn";
    EXPECT_EQ(static_cast<uint32_t>(ColorToRGB(clWindow)), pixelAt(shot, client.left + 2, client.top + 3))
        << "background beside the icon";
  }
  // The text styles draw no icon.
  edit->Properties()->SetBlobPaintStyle(bpsDefault);
  pumpUntilIdle();
  // An index of -1 means that no icon is drawn.
  EXPECT_EQ(-1, viewInfo->ImageIndex);
  EXPECT_EQ("(FIGURA)", viewInfo->Text);
}

// --- The memo popup.

TEST_F(BlobEditTest, MemoPopupEditsTheColumnByKeysAndOk) {
  FichasTable table;
  edit->Properties()->SetBlobEditKind(bekMemo);
  // The editor is not bound to the column; the test copies the value in here and writes it back
  // itself at the end.
  edit->SetEditValue(Variant(table.field("Notas")->AsString()));
  ASSERT_EQ("texto antigo", edit->EditValue().AsString());
  showAndActivate(form);
  focusEditor();

  openByClick();
  auto* memo = dynamic_cast<TcxPopupMemo*>(edit->PopupPane());
  ASSERT_NE(nullptr, memo);
  // Only the first 12 characters, the length of "texto antigo", are compared, so a line end added
  // after the text does not matter.
  EXPECT_EQ("texto antigo", memo->Lines()->Text().substr(0, 12));
  pumpFor(50);
  EXPECT_EQ(RectHeight(edit->PopupWindow()->PopupClientRect()), memo->Height()) << "the memo fills the popup";
  ASSERT_NE(nullptr, edit->OKButton());
  EXPECT_FALSE(edit->OKButton()->Enabled()) << "nothing changed yet";
  EXPECT_EQ(cxGetResourceString(&scxEditCancelButton), edit->CancelButton()->Caption());
  TBitmap shot;
  captureWindow(GetDesktopWindow(), shot);
  savePng(shot, "cxblobedit_memo_popup");

  // Moves the caret to the end first; on opening it stands at the start, and the new line would
  // land before the old text.
  pressWith({VK_CONTROL}, VK_END);
  pressKey(VK_RETURN);  // wants returns: a new line
  typeText("nova");
  ASSERT_TRUE(pumpUntil([&] { return memo->Lines()->Count() == 2; })) << "Enter makes a line";
  EXPECT_TRUE(edit->HasPopupWindow());
  EXPECT_TRUE(edit->OKButton()->Enabled()) << "a change enables OK";
  pressWith({VK_CONTROL}, VK_RETURN);
  ASSERT_TRUE(waitOpen(false)) << "Ctrl+Enter closes with OK";
  // The memo pointer taken above is dead from here on, so later checks read the editor's value
  // instead.
  EXPECT_EQ(nullptr, edit->PopupPane()) << "the panes go with the popup";
  EXPECT_EQ("texto antigo\r\nnova", edit->EditValue().AsString());
  EXPECT_TRUE(edit->ModifiedAfterEnter());

  table.storeAndReopen("Notas", edit->EditValue());
  EXPECT_EQ("texto antigo\r\nnova", table.field("Notas")->AsString()) << "written to the file";
}

TEST_F(BlobEditTest, ClosingKeysAndClicksKeepOrDropTheEdit) {
  // Esc cancels even when AlwaysSaveData is on; F4 and a click outside keep the edit then.
  struct Case {
    const char* What;
    bool AlwaysSaveData;
    int How;  // 0 Esc, 1 F4, 2 click outside, 3 Cancel button
    bool Kept;
  } cases[] = {
      {"Esc", true, 0, false},          {"F4 saving", true, 1, true},   {"F4 not saving", false, 1, false},
      {"outside saving", true, 2, true}, {"outside not saving", false, 2, false}, {"Cancel", true, 3, false},
  };
  edit->Properties()->SetBlobEditKind(bekMemo);
  showAndActivate(form);
  for (const Case& c : cases) {
    edit->Properties()->SetAlwaysSaveData(c.AlwaysSaveData);
    // Each case starts from the same text again, because a kept edit leaves "xantes" behind.
    edit->SetEditValue(Variant(std::string("antes")));
    focusEditor();
    openByClick();
    typeText("x");
    // Makes sure the key reached the pane before it is closed. Otherwise the cases that drop the
    // edit would pass without there having been an edit to drop.
    ASSERT_TRUE(pumpUntil([&] { return edit->PopupPane()->Modified(); })) << c.What;
    switch (c.How) {
      case 0: pressKey(VK_ESCAPE); break;
      case 1: pressKey(VK_F4); break;
      // A point on the form that is meant to lie clear of both the editor and its popup.
      case 2: clickAt(form, TPoint{400, 300}); break;
      default: clickButton(edit->CancelButton()); break;
    }
    ASSERT_TRUE(waitOpen(false)) << c.What;
    pumpFor(30);
    // The caret opens at the start of the memo, so the typed x goes in front: "xantes" if kept,
    // "antes" if dropped.
    EXPECT_EQ(c.Kept ? "xantes" : "antes", VarToStr(edit->EditValue())) << c.What;
  }
}

TEST_F(BlobEditTest, AutoReplaceTypesTheCharacterAsTheWholeMemo) {
  edit->Properties()->SetBlobEditKind(bekMemo);
  edit->Properties()->SetMemoAutoReplace(true);
  edit->SetEditValue(Variant(std::string("antigo")));
  showAndActivate(form);
  focusEditor();
  openByClick();
  // Hands the character straight to the popup instead of typing it. With MemoAutoReplace on it
  // takes the place of "antigo"; typed normally it would only go in front.
  edit->PopupWindow()->PassCharToFocus('x');
  auto* memo = static_cast<TcxPopupMemo*>(edit->PopupPane());
  // Compares the first line alone. If the text has no line end, find_first_of returns npos and
  // substr takes it whole.
  EXPECT_EQ("x", memo->Lines()->Text().substr(0, memo->Lines()->Text().find_first_of("\r\n")));
  // The caret stands after the character, so further typing would continue the text.
  EXPECT_EQ(1, memo->GetSelectionStart());
  pressKey(VK_ESCAPE);
  ASSERT_TRUE(waitOpen(false));
}

// --- The picture popup.

TEST_F(BlobEditTest, PicturePopupPastesAndOkStoresThePictureInTheColumn) {
  FichasTable table;
  edit->Properties()->SetBlobEditKind(bekPict);
  edit->SetEditValue(table.field("Foto")->Value());
  showAndActivate(form);
  focusEditor();

  openByClick();
  auto* image = dynamic_cast<TcxPopupImage*>(edit->PopupPane());
  ASSERT_NE(nullptr, image);
  // FichasTable stored a bitmap 20 wide. The one pasted below is 30 x 12, so the width alone tells
  // which picture is present.
  EXPECT_EQ(20, image->Picture()->Width()) << "the stored picture";
  EXPECT_TRUE(image->Properties()->Stretch());
  EXPECT_FALSE(edit->OKButton()->Enabled());
  pumpFor(100);
  TBitmap shot;
  captureWindow(GetDesktopWindow(), shot);
  savePng(shot, "cxblobedit_picture_popup");

  TBitmap green;
  green.SetPixelFormat(pf24bit);
  green.SetSize(30, 12);
  green.Canvas()->Brush()->SetColor(clLime);
  green.Canvas()->FillRect(Rect(0, 0, 30, 12));
  Clipboard()->Assign(&green);
  pressWith({VK_CONTROL}, 'V');
  // The paste is handled while messages are pumped, so both the picture and the OK button are
  // waited for before the click.
  ASSERT_TRUE(pumpUntil([&] { return image->Picture()->Width() == 30; })) << "Ctrl+V pastes into the pane";
  ASSERT_TRUE(pumpUntil([&] { return edit->OKButton()->Enabled(); }));
  clickButton(edit->OKButton());
  ASSERT_TRUE(waitOpen(false)) << "OK closes";

  TPicture picture;
  // The value is bare bytes, so the graphic class to load them with is named by the caller.
  cxLoadPictureFromValue(&picture, TBitmap::StaticClass(), edit->EditValue());
  EXPECT_EQ(30, picture.Width()) << "the pasted picture is the value";
  table.storeAndReopen("Foto", edit->EditValue());
  cxLoadPictureFromValue(&picture, TBitmap::StaticClass(), table.field("Foto")->Value());
  EXPECT_EQ(30, picture.Width()) << "and is in the file";
  EXPECT_EQ(12, picture.Height());
}

TEST_F(BlobEditTest, ReadOnlyHasOnlyACloseButtonAndKeepsTheValue) {
  edit->Properties()->SetBlobEditKind(bekPict);
  edit->Properties()->SetReadOnly(true);
  // Kept aside to compare with the editor's value after the popup has closed.
  const std::string value = blobBitmapBytes(8, 8, clBlue);
  edit->SetEditValue(Variant(value));
  showAndActivate(form);
  focusEditor();
  openByClick();
  EXPECT_EQ(nullptr, edit->OKButton());
  ASSERT_NE(nullptr, edit->CancelButton());
  EXPECT_EQ(cxGetResourceString(&scxEditCloseButton), edit->CancelButton()->Caption());
  const Integer h = edit->CancelButton()->Height(), w = edit->CancelButton()->Width();
  // The width is a margin of a third of the button height, the button, a scroll bar and half the
  // button height. For example, with h = 24, w = 60 and a scroll bar of 17 it is 8 + 60 + 17 + 12
  // = 97.
  EXPECT_EQ(h / 3 + w + GetSystemMetrics(SM_CXVSCROLL) + h / 2, edit->Properties()->PopupMinWidth())
      << "one button counted";
  auto* image = static_cast<TcxPopupImage*>(edit->PopupPane());
  // Shift+Delete is the cut key. A refused cut changes nothing that could be waited for, hence the
  // fixed pause before the check.
  pressWith({VK_SHIFT}, VK_DELETE);
  pumpFor(50);
  EXPECT_EQ(8, image->Picture()->Width()) << "the read-only pane refuses a cut";
  pressKey(VK_RETURN);
  ASSERT_TRUE(waitOpen(false)) << "Enter closes the picture pane";
  // Compared as raw bytes, since the value is a bitmap with zero bytes in it.
  EXPECT_EQ(value, edit->EditValue().RawString());
}

// --- In place over a background (a grid cell's bitmap).

TEST(BlobEditInplace, ATransparentViewInfoDrawsItsIconOverWhatLiesUnderIt) {
  TObjectPtr<TcxBlobEditProperties> p(New<TcxBlobEditProperties>(nullptr));
  p->SetBlobEditKind(bekMemo);
  // Lime is what lies under the editor in the target, white the background the editor paints when
  // it is opaque.
  const uint32_t lime = static_cast<uint32_t>(ColorToRGB(clLime)), white = 0xFFFFFFu;
  for (bool transparent : {false, true}) {
    SCOPED_TRACE(transparent ? "transparent" : "opaque");
    TBitmap target;
    // Paints without a form or an editor window; the returned view info holds the rectangles that
    // the pixel checks use.
    auto info = edittest::paintInPlace(p.get(), Variant(std::string("texto")), 60, 24, transparent, target);
    const std::string path = savePng(target, transparent ? "cxblobedit_inplace_transparent" : "cxblobedit_inplace_opaque");
    const TRect icon = static_cast<TcxBlobEditViewInfo*>(info.get())->IconRect;
    ASSERT_EQ(RectWidth(icon), 16);
    // Each icon pixel falls into exactly one count: lime shows through, white is background, the
    // rest is the drawing itself. The comparisons add 0 or 1.
    Integer limeInIcon = 0, whiteInIcon = 0, drawn = 0;
    for (Integer x = icon.left; x < icon.right; ++x)
      for (Integer y = std::max<Integer>(icon.top, 0); y < std::min<Integer>(icon.bottom, 24); ++y) {
        const uint32_t px = pixelAt(target, x, y);
        limeInIcon += px == lime;
        whiteInIcon += px == white;
        drawn += px != lime && px != white;
      }
    EXPECT_GT(drawn, 10) << "the icon is drawn, " << path;
    if (transparent) {
      EXPECT_GT(limeInIcon, 0) << "the icon's clear pixels show what lies under it, " << path;
    } else {
      EXPECT_EQ(limeInIcon, 0) << path;
      EXPECT_GT(whiteInIcon, 0) << "the icon's clear pixels show the background colour, " << path;
    }
    const TRect client = info->ClientRect;
    // Two pixels from the left edge at half height is well clear of the icon, which when centred
    // in a width of 60 starts near (60 - 16) / 2 = 22.
    EXPECT_EQ(pixelAt(target, client.left + 2, (client.top + client.bottom) / 2), transparent ? lime : white)
        << "beside the icon, " << path;
  }
}
