// The gradient page control: its defaults and window styles, the caption direction that
// follows the side of the tabs, glyphs per tab, the turned fonts, reading and writing its
// stored description, and its tabs as they show in a real window (styles, gradient,
// glyphs, wallpaper, colour events), with the tab change still asking OnChanging.
#include <string>
#include <vector>

#include "JvgTestHelpers.h"
#include "lib/JvgPage.h"
#include "lib/JvgUtils.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/MenusTestSupport.h"

using jvgtest::fillBitmap;
using jvgtest::sysRgb;

namespace {

// Gives each test a form with a page control of three tabs. The form is not shown yet: tests that
// look at pixels of the window show it first, and others ask for the handle or draw straight onto
// a bitmap. Reading pixels goes in two steps, as capture() fills the shot and inTab() counts in
// it.
class JvgPageTest : public guitest::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    form = own(TForm::CreateNew(nullptr));
    form->SetBounds(100, 100, 420, 300);
    // The form is the owner here, as it is of the sheets and image lists made below, so they go
    // when the form goes and the tests need not free them.
    pages = New<TJvgPageControl>(form);
    pages->SetName("Pages");
    // The parent comes before anything that needs the handle, because a child window cannot be
    // created without one.
    pages->SetParent(form);
    pages->SetBounds(10, 10, 380, 230);
    for (const char* caption : {"Dados", "Estrato", "\xC1rvore"}) addPage(caption);
  }
  TTabSheet* addPage(const std::string& Caption) {
    auto* sheet = New<TTabSheet>(form);
    sheet->SetCaption(Caption);
    // This is what puts the sheet among the tabs, after those already there. The order of the
    // calls is thus the order of the tab indexes that the tests use.
    sheet->SetPageControl(pages);
    return sheet;
  }
  // An image list of 16 x 16 images: a square of each colour on magenta, the colour the
  // tabs leave out.
  TImageList* makeGlyphs(std::initializer_list<uint32_t> Colors) {
    auto* list = New<TImageList>(form);
    list->SetWidth(16);
    list->SetHeight(16);
    for (uint32_t c : Colors) {
      TBitmap b;
      fillBitmap(b, 16, 16, 0xFF00FF);
      b.Canvas()->Brush()->SetColor(static_cast<TColor>(c));
      b.Canvas()->FillRect(Rect(4, 4, 12, 12));
      // No mask is given, so the glyph's background has to be recognised by its colour when the
      // tab is drawn. The list takes a copy of the picture, and the local bitmap may go.
      list->Add(&b, nullptr);
    }
    return list;
  }
  // Asking for the handle creates the window when there is none, so the style read is that of the
  // present window, also after a change that made a new one.
  LONG windowStyle() { return GetWindowLongA(pages->Handle(), GWL_STYLE); }
  std::vector<Integer> tabImages() {
    std::vector<Integer> images;
    // The answer is the image index of each tab in order, with -1 for a tab that has none.
    for (Integer i = 0; i < pages->Tabs()->Count(); ++i) images.push_back(pages->GetTabImage(i));
    return images;
  }
  // The control as it shows now; the whole form also goes to a PNG for a person to see.
  void capture(const std::string& Name) {
    // The repaint is only requested here. The messages have to run before the picture is taken, or
    // the shot would show the tabs as they were before the test's last change.
    pages->Invalidate();
    guitest::pumpFor(60);
    guitest::captureClient(pages, shot);
    guitest::savePng(shot, Name);
  }
  // How many pixels of tab Index (as the tab control places it) have Color.
  int inTab(Integer Index, uint32_t Color) {
    // Counts in the last shot, so capture() has to come after the change under test. The tab's
    // rectangle and the shot both use the control's client coordinates, and the right and bottom
    // edges are left out.
    const TRect r = pages->TabRect(Index);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (guitest::pixelAt(shot, x, y) == Color) ++n;
    return n;
  }
  TForm* form = nullptr;
  TJvgPageControl* pages = nullptr;
  TBitmap shot;
};

// Reads a form description in the text form into Root.
void readStoredText(TComponent* Root, const std::string& Text) {
  TStringStream in(Text);
  TMemoryStream binary;
  ObjectTextToBinary(&in, &binary);
  // Writing has left the stream at its end. Without going back to the start the reader would find
  // nothing.
  binary.SetPosition(0);
  binary.ReadComponent(Root);
}

// Event handlers that note what they were told and answer through their reference parameters. The
// tests connect them one by one, and the page control is expected to act on the answers.
class Recorder : public TObject {
public:
  std::vector<std::string> Log;
  bool Allow = true;
  // Changing reads the active page through this pointer, so it has to be set before OnChanging can
  // fire. The other handlers do not use it.
  TPageControl* Pages = nullptr;
  void Changing(TObject*, bool& AllowChange) {
    // While the question is being asked, the active page is still the one to be left, so the log
    // names the old tab and not the clicked one.
    Log.push_back("changing from " + Pages->ActivePage()->Caption());
    AllowChange = Allow;
  }
  // Changes the colour of tab 2 alone. For the other tabs the colour handed in stays as it was,
  // which is how a handler declines. FontColor does the same with tab 1.
  void ItemColor(TObject*, Integer Index, TColor& Color) {
    if (Index == 2) Color = clYellow;
  }
  void FontColor(TObject*, Integer Index, TColor& Color) {
    if (Index == 1) Color = clRed;
  }
  std::vector<Integer> GradientIndexes;
  TColor SeenFrom = clNone;
  void Gradient(TObject*, Integer Index, TJvgGradient*& G) {
    GradientIndexes.push_back(Index);
    // The colour has to be read before it is overwritten below, since the test wants to know what
    // the gradient held when the handler was called.
    SeenFrom = G->FromColor();
    // The object behind the pointer is changed and the pointer itself is left alone. Both ends are
    // lime, so that the drawn tab has one flat colour to compare.
    G->SetActive(true);
    G->SetFromColor(clLime);
    G->SetToColor(clLime);
  }
};

// ---------------------------------------------------------------------------------------
// Defaults, window styles, caption direction.

TEST_F(JvgPageTest, StartsWithItsTwoTabStylesNoTabStopAndOwnerDrawnTabs) {
  EXPECT_FALSE(pages->TabStop());
  EXPECT_EQ(clBtnShadow, pages->TabStyle()->BackgrColor());
  EXPECT_EQ(clBtnHighlight, pages->TabStyle()->Font()->Color());
  EXPECT_EQ(fhaCenter, pages->TabStyle()->CaptionHAlign());
  EXPECT_EQ("Arial", pages->TabStyle()->Font()->Name());
  EXPECT_EQ(clBtnFace, pages->TabSelectedStyle()->BackgrColor());
  EXPECT_EQ(clBtnText, pages->TabSelectedStyle()->Font()->Color());
  EXPECT_EQ(fhaCenter, pages->TabSelectedStyle()->CaptionHAlign());
  EXPECT_EQ("Arial", pages->TabSelectedStyle()->Font()->Name());
  EXPECT_EQ(fvaCenter, pages->TabStyle()->CaptionVAlign()) << "the rest as a new style has it";
  EXPECT_EQ((TglTabOptions{ftoAutoFontDirection, ftoExcludeGlyphs}), pages->Options());
  EXPECT_EQ(fldLeftRight, pages->FontDirection());
  EXPECT_EQ(fsdTop, pages->TabsPosition());
  EXPECT_EQ(fwoNone, pages->DrawGlyphsOption());
  EXPECT_EQ(nullptr, pages->Glyphs());
  // With this style Windows asks the control to draw each tab itself. Without it the system would
  // paint the tabs and the two tab styles would not show.
  EXPECT_TRUE(windowStyle() & TCS_OWNERDRAWFIXED);
  EXPECT_FALSE(windowStyle() & TCS_BUTTONS);
}

TEST_F(JvgPageTest, ButtonLookAndTabSidesRecreateTheWindowWithTheirStyles) {
  struct Case {
    TglSide Side;
    bool Buttons;
    LONG Wanted, Unwanted;
  };
  // TCS_RIGHT and TCS_BOTTOM are the same bit in the Windows headers, and it means right only
  // together with TCS_VERTICAL. That is why the bottom case rules out TCS_VERTICAL and does not
  // mention TCS_RIGHT. Each case also moves the tabs to another side than the one before, so a new
  // window is due each time.
  for (const Case& c : {Case{fsdLeft, false, TCS_VERTICAL, TCS_RIGHT | TCS_BUTTONS},
                        Case{fsdRight, true, TCS_VERTICAL | TCS_RIGHT | TCS_BUTTONS, 0},
                        Case{fsdBottom, false, TCS_BOTTOM, TCS_VERTICAL | TCS_BUTTONS},
                        Case{fsdTop, true, TCS_BUTTONS, TCS_VERTICAL | TCS_BOTTOM}}) {
    const HWND before = pages->Handle();
    pages->SetTabsPosition(c.Side);
    pages->SetLookLikeButtons(c.Buttons);
    const std::string label = GetEnumName(TypeInfo<TglSide>(), c.Side) + (c.Buttons ? " buttons" : "");
    EXPECT_NE(before, pages->Handle()) << label << ": a new window";
    // The mask keeps just the wanted bits, so all of them must be set while other styles of the
    // window do not matter.
    EXPECT_EQ(c.Wanted | TCS_OWNERDRAWFIXED, windowStyle() & (c.Wanted | TCS_OWNERDRAWFIXED)) << label;
    EXPECT_EQ(0, windowStyle() & c.Unwanted) << label;
    // The count comes from the native control and not from the Tabs list. A new window starts
    // without tabs, and they have to be inserted into it again.
    EXPECT_EQ(3, SendMessageA(pages->Handle(), TCM_GETITEMCOUNT, 0, 0)) << label << ": the tabs come back";
  }
}

TEST_F(JvgPageTest, CaptionDirectionFollowsTheTabsSideUntilTheOptionIsOff) {
  struct Case {
    TglSide Side;
    TglLabelDir Direction;
    Integer Escapement;
  };
  // The two upright sides come after the turned ones, so the direction really has to be turned
  // back and cannot pass by having stayed at its default.
  for (const Case& c : {Case{fsdLeft, fldDownUp, 900}, Case{fsdRight, fldUpDown, -900}, Case{fsdBottom, fldLeftRight, 0},
                        Case{fsdTop, fldLeftRight, 0}}) {
    pages->SetTabsPosition(c.Side);
    EXPECT_EQ(c.Direction, pages->FontDirection()) << GetEnumName(TypeInfo<TglSide>(), c.Side);
    EXPECT_EQ(c.Escapement, pages->NormalTabFont()->Orientation()) << "the turned fonts follow";
    EXPECT_EQ(c.Escapement, pages->SelectedTabFont()->Orientation());
  }
  pages->SetTabsPosition(fsdLeft);
  // The new set replaces the old one, and ftoAutoFontDirection is no longer in it. From here on a
  // change of side leaves the direction alone.
  pages->SetOptions(TglTabOptions{ftoExcludeGlyphs});
  EXPECT_EQ(fldDownUp, pages->FontDirection()) << "switching the option off keeps the direction";
  pages->SetTabsPosition(fsdTop);
  EXPECT_EQ(fldDownUp, pages->FontDirection());
  // Set by hand, the direction still rebuilds the turned fonts: upside down is -1800 tenths of a
  // degree.
  pages->SetFontDirection(fldRightLeft);
  EXPECT_EQ(-1800, pages->NormalTabFont()->Orientation());
  // The tabs are at the top by now, so the direction goes from fldRightLeft to fldLeftRight at
  // once, without waiting for the next change of side.
  pages->SetOptions(TglTabOptions{ftoAutoFontDirection});
  EXPECT_EQ(fldLeftRight, pages->FontDirection()) << "switching it on takes the side's direction";
}

TEST_F(JvgPageTest, RebuildingTheTurnedFontsOverAndOverLeavesEveryFontUsable) {
  // The direction alternates so that each round is a real change. The last round is i = 39, an odd
  // number, which leaves fldUpDown and the -900 expected below.
  for (int i = 0; i < 40; ++i) pages->SetFontDirection(i % 2 ? fldUpDown : fldDownUp);
  // The style fonts are checked along with the turned ones, which are made from them. A handle
  // shared between the two would be lost to one when the other lets it go.
  for (TFont* f : {pages->TabStyle()->Font(), pages->TabSelectedStyle()->Font(), pages->NormalTabFont(),
                   pages->SelectedTabFont()}) {
    LOGFONTA lf{};
    // For a handle that is no longer valid GetObject returns 0, so the full size of the structure
    // shows a living font. The name is worth comparing only after that.
    ASSERT_EQ(static_cast<int>(sizeof lf), GetObjectA(f->Handle(), sizeof lf, &lf));
    EXPECT_STREQ("Arial", lf.lfFaceName);
  }
  EXPECT_EQ(0, pages->TabStyle()->Font()->Orientation()) << "the style fonts are not turned";
  EXPECT_EQ(-900, pages->NormalTabFont()->Orientation()) << "the last direction, top down";
  EXPECT_EQ(clBtnHighlight, pages->NormalTabFont()->Color());
  EXPECT_EQ(clBtnText, pages->SelectedTabFont()->Color());
  // A change of a style's font makes its turned font again.
  pages->TabStyle()->Font()->SetName("Courier New");
  EXPECT_EQ("Courier New", pages->NormalTabFont()->Name());
  EXPECT_EQ(-900, pages->NormalTabFont()->Orientation());
}

TEST_F(JvgPageTest, TheControlsFontReachesBothStylesOnlyWithInheritedTabFonts) {
  TFont courier;
  courier.SetName("Courier New");
  courier.SetSize(9);
  // The default options do not include ftoInheriteTabFonts, so the control's font stops at the
  // control.
  pages->SetFont(&courier);
  EXPECT_EQ("Arial", pages->TabStyle()->Font()->Name());
  pages->SetOptions(TglTabOptions{ftoInheriteTabFonts});
  TFont tahoma;
  tahoma.SetName("Tahoma");
  tahoma.SetSize(10);
  // A different font from the one above, so that this is a change. It passes from the control to
  // both styles and from there to the turned fonts that the tabs are drawn with.
  pages->SetFont(&tahoma);
  EXPECT_EQ("Tahoma", pages->TabStyle()->Font()->Name());
  EXPECT_EQ("Tahoma", pages->TabSelectedStyle()->Font()->Name());
  EXPECT_EQ("Tahoma", pages->NormalTabFont()->Name());
  // A change of the control's font itself does the same.
  pages->Font()->SetName("Times New Roman");
  EXPECT_EQ("Times New Roman", pages->TabSelectedStyle()->Font()->Name());
  EXPECT_EQ("Times New Roman", pages->SelectedTabFont()->Name());
}

// ---------------------------------------------------------------------------------------
// Glyphs.

TEST_F(JvgPageTest, GlyphsGoToTheTabsByIndexOrAllShowTheFirst) {
  pages->HandleNeeded();
  addPage("Relat\xF3rio");
  addPage("Mem\xF3ria");
  EXPECT_EQ((std::vector<Integer>{-1, -1, -1, -1, -1}), tabImages()) << "without Glyphs";
  // Tabs 3 and 4 lie past the three images of the list made below. The 7 is an image that list
  // does not have, and the -1 means none; both must survive SetGlyphs.
  pages->SetTabImage(3, 7);
  pages->SetTabImage(4, -1);
  TImageList* list = makeGlyphs({0x0000FF, 0x00FF00, 0xFF0000});
  pages->SetGlyphs(list);
  EXPECT_EQ((std::vector<Integer>{0, 1, 2, 7, -1}), tabImages()) << "tabs past the images keep theirs";
  {
    // A tab whose image the list does not have is drawn without a glyph.
    TBitmap bmp;
    fillBitmap(bmp, 100, 50, 0xFFFFFF);
    // The tab is drawn onto a bitmap without a visible window. The state stays 0 from the
    // initialiser, which makes this a normal tab, and so the shadow colour is expected.
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_TAB;
    dis.itemID = 3;
    dis.hDC = bmp.Canvas()->Handle();
    dis.rcItem = Rect(10, 10, 70, 30);
    EXPECT_NO_THROW(pages->DrawTab(dis));
    // The point lies just inside the tab's upper left corner, away from the centred caption.
    EXPECT_EQ(hexColor(sysRgb(COLOR_BTNSHADOW)), hexColor(pixelOf(bmp, 13, 14))) << "the tab is drawn";
  }
  // Asks the native control for its image list, since the Glyphs property could be right while the
  // window was not told.
  EXPECT_EQ(reinterpret_cast<LRESULT>(list->Handle()), SendMessageA(pages->Handle(), TCM_GETIMAGELIST, 0, 0));
  pages->SetTabImage(4, 1);
  // With one glyph for all, every tab goes to image 0, including tab 3 with its 7 and tab 4 with
  // its 1.
  pages->SetSingleGlyph(true);
  EXPECT_EQ((std::vector<Integer>{0, 0, 0, 0, 0}), tabImages());
  // These two are set while the single glyph is on. Switching it off numbers tabs 0 to 2 again and
  // leaves 2 and 1 on the tabs that have no image of their own index.
  pages->SetTabImage(3, 2);
  pages->SetTabImage(4, 1);
  pages->SetSingleGlyph(false);
  EXPECT_EQ((std::vector<Integer>{0, 1, 2, 2, 1}), tabImages()) << "tabs past the images keep theirs";

  // New tabs: their own index while the list has it, else none; the first with SingleGlyph.
  pages->SetTabImage(3, -1);
  // The new tab is number 5 and the list ends at image 2, so it gets none. The next one, number 6,
  // is added with the single glyph on and gets image 0.
  addPage("Nova");
  EXPECT_EQ(-1, pages->GetTabImage(5));
  pages->SetSingleGlyph(true);
  addPage("Outra");
  EXPECT_EQ(0, pages->GetTabImage(6));

  // Taking the list away clears the tabs' image indexes and also detaches the list from the
  // window.
  pages->SetGlyphs(nullptr);
  EXPECT_EQ(-1, pages->GetTabImage(0));
  EXPECT_EQ(0, SendMessageA(pages->Handle(), TCM_GETIMAGELIST, 0, 0));
}

TEST_F(JvgPageTest, GlyphsKeepTheImagesTabsAlreadyHave) {
  pages->HandleNeeded();
  // The image is set on the sheet here and not with SetTabImage as in the test above. SetGlyphs
  // then does not number the tabs at all: the other two stay at -1 where they would otherwise
  // become 1 and 2.
  pages->Pages(0)->SetImageIndex(2);
  pages->SetGlyphs(makeGlyphs({0x0000FF, 0x00FF00, 0xFF0000}));
  EXPECT_EQ((std::vector<Integer>{2, -1, -1}), tabImages());
}

TEST_F(JvgPageTest, InsertingATabAnswersZeroAndARefusedInsertStaysAFailure) {
  // A control without sheets, so that the messages below meet an empty window and the counts start
  // from nothing.
  auto* bare = New<TJvgPageControl>(form);
  bare->SetParent(form);
  bare->HandleNeeded();
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  // The structure wants a pointer to writable text, so an array is used and not a string literal.
  char text[] = "x";
  item.pszText = text;
  EXPECT_EQ(0, bare->Perform(TCM_INSERTITEMA, 0, &item));
  // The native message answers with the index of the new tab, which would be 1 here. The control
  // turns a success into 0, so the caller learns that it worked but not where the tab went.
  EXPECT_EQ(0, bare->Perform(TCM_INSERTITEMA, 5, &item)) << "appended as the second tab";
  EXPECT_EQ(2, SendMessageA(bare->Handle(), TCM_GETITEMCOUNT, 0, 0));
  // The window refuses an index of -1. That answer has to come through unchanged, as a 0 here
  // would look like a success.
  EXPECT_EQ(-1, bare->Perform(TCM_INSERTITEMA, static_cast<WPARAM>(-1), &item));
  EXPECT_EQ(2, SendMessageA(bare->Handle(), TCM_GETITEMCOUNT, 0, 0));
  // These tabs were inserted by message and have no sheets behind them, so they are taken out
  // again before the control goes.
  SendMessageA(bare->Handle(), TCM_DELETEALLITEMS, 0, 0);
}

TEST_F(JvgPageTest, AGlyphListOrWallpaperImageThatGoesIsLetGo) {
  TImageList* list = makeGlyphs({0x0000FF});
  pages->SetGlyphs(list);
  auto* image = New<TImage>(form);
  TBitmap picture;
  fillBitmap(picture, 8, 8, 0x00FFFF);
  image->Picture()->SetBitmap(&picture);
  pages->Wallpaper()->SetImage(image);
  ASSERT_EQ(image->Picture()->Graphic(), pages->Wallpaper()->ActiveBitmap());
  // Both objects are freed while the page control still refers to them. It has to drop its
  // pointers by itself, and the image's end also has to bring the wallpaper back to its own
  // bitmap.
  list->Free();
  image->Free();
  EXPECT_EQ(nullptr, pages->Glyphs());
  EXPECT_EQ(nullptr, pages->Wallpaper()->Image());
  EXPECT_EQ(pages->Wallpaper()->Bitmap(), pages->Wallpaper()->ActiveBitmap());
  EXPECT_EQ(-1, pages->GetTabImage(0));
  // The painting would use a pointer that was kept, so the window is shown and its messages are
  // run.
  form->Show();
  guitest::pumpFor(50);  // the tabs still paint
  EXPECT_TRUE(boxes().Calls().empty());
}

// ---------------------------------------------------------------------------------------
// Stored description.

TEST_F(JvgPageTest, StoredDescriptionSetsEveryPropertyAndDefaultsAreNotWritten) {
  const std::string defaults = textFormOf(form);
  // The names are searched for as plain text in the description of the whole form, so a property
  // of that name on another component would be found as well.
  for (const char* name : {"SingleGlyph", "LookLikeButtons", "TabsPosition", "Options", "FontDirection",
                           "DrawGlyphsOption", "TabStop", "Wallpaper.Tile", "Gradient.Active", "TabStyle.Borders"})
    EXPECT_EQ(std::string::npos, defaults.find(name)) << "default " << name << " stored in:\n" << defaults;

  TForm* read = own(TForm::CreateNew(nullptr));
  // The direction here is fldUpDown, although tabs on the left would by themselves give fldDownUp.
  // The check further down can thus tell the stored value from one worked out from the side.
  const std::string text =
      "object Form1: TForm\n"
      "  Left = 0\n  Top = 0\n  Width = 300\n  Height = 200\n"
      "  object Img: TImage\n    Left = 0\n    Top = 0\n    Width = 10\n    Height = 10\n  end\n"
      "  object JvgPageControl1: TJvgPageControl\n    Left = 4\n    Top = 4\n    Width = 200\n    Height = 150\n"
      "    Style = tsFlatButtons\n"
      "    SingleGlyph = True\n"
      "    TabStyle.BackgrColor = clTeal\n"
      "    TabStyle.Bold = True\n"
      "    TabStyle.BevelOuter = bvRaised\n"
      "    TabStyle.Font.Style = [fsBold]\n"
      "    TabStyle.Gradient.Active = True\n"
      "    TabStyle.Gradient.Orientation = fgdHorzConvergent\n"
      "    TabStyle.Gradient.FromColor = clBlue\n"
      "    TabSelectedStyle.TextStyle = fstShadow\n"
      "    Wallpaper.Image = Img\n"
      "    Wallpaper.FillClient = True\n"
      "    DrawGlyphsOption = fwoTile\n"
      "    LookLikeButtons = True\n"
      "    TabsPosition = fsdLeft\n"
      "    Options = [ftoExcludeGlyphs, ftoWordWrap]\n"
      "    FontDirection = fldUpDown\n"
      "  end\n"
      "end\n";
  readStoredText(read, text);
  auto* p = dynamic_cast<TJvgPageControl*>(read->FindComponent("JvgPageControl1"));
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(tsFlatButtons, p->Style());
  EXPECT_TRUE(p->SingleGlyph());
  EXPECT_EQ(clTeal, p->TabStyle()->BackgrColor());
  EXPECT_TRUE(p->TabStyle()->Bold());
  EXPECT_EQ(bvRaised, p->TabStyle()->BevelOuter());
  EXPECT_EQ((TFontStyles{fsBold}), p->TabStyle()->Font()->Style());
  EXPECT_TRUE(p->TabStyle()->Gradient()->Active());
  EXPECT_EQ(fgdHorzConvergent, p->TabStyle()->Gradient()->Orientation());
  // Colours are held as 0x00BBGGRR, so blue stands in the highest of the three bytes.
  EXPECT_EQ(0xFF0000u, p->TabStyle()->Gradient()->RGBFromColor());
  EXPECT_EQ(fstShadow, p->TabSelectedStyle()->TextStyle());
  // The description refers to the image by name. The reader has to turn that name into the object
  // it created in the same form.
  EXPECT_EQ(read->FindComponent("Img"), p->Wallpaper()->Image());
  EXPECT_TRUE(p->Wallpaper()->FillClient());
  EXPECT_EQ(fwoTile, p->DrawGlyphsOption());
  EXPECT_TRUE(p->LookLikeButtons());
  EXPECT_EQ(fsdLeft, p->TabsPosition());
  EXPECT_EQ((TglTabOptions{ftoExcludeGlyphs, ftoWordWrap}), p->Options());
  EXPECT_EQ(fldUpDown, p->FontDirection());
  EXPECT_EQ(-900, p->NormalTabFont()->Orientation()) << "the turned fonts are made once loaded";
  EXPECT_EQ((TFontStyles{fsBold}), p->NormalTabFont()->Style());

  // Writes the form that was just read, which closes the circle: values that differ from the
  // defaults must come out again, unlike those in the first half of the test.
  const std::string written = textFormOf(read);
  for (const char* line : {"TabStyle.BackgrColor = clTeal", "TabStyle.Gradient.Orientation = fgdHorzConvergent",
                           "Wallpaper.Image = Img", "TabsPosition = fsdLeft", "Options = [ftoExcludeGlyphs, ftoWordWrap]",
                           "FontDirection = fldUpDown", "LookLikeButtons = True", "SingleGlyph = True"})
    EXPECT_NE(std::string::npos, written.find(line)) << "missing \"" << line << "\" in:\n" << written;
}

TEST_F(JvgPageTest, ATabSideReadFromADescriptionLeavesTheStoredDirection) {
  TForm* read = own(TForm::CreateNew(nullptr));
  const std::string text =
      "object Form1: TForm\n  Left = 0\n  Top = 0\n  Width = 300\n  Height = 200\n"
      "  object P: TJvgPageControl\n    Left = 4\n    Top = 4\n    Width = 200\n    Height = 150\n"
      "    TabsPosition = fsdRight\n  end\nend\n";
  // The writer leaves defaults out, so a missing FontDirection means fldLeftRight. If loading
  // worked the direction out from fsdRight, a stored default would come back as fldUpDown. Outside
  // loading, with the default options, the same change of side does turn the captions.
  readStoredText(read, text);
  auto* p = dynamic_cast<TJvgPageControl*>(read->FindComponent("P"));
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(fsdRight, p->TabsPosition());
  EXPECT_EQ(fldLeftRight, p->FontDirection()) << "a description stores the direction itself";
}

// ---------------------------------------------------------------------------------------
// Drawing in a real window.

TEST_F(JvgPageTest, TabsShowTheirStylesColoursGlyphsAndWallpaper) {
  guitest::showAndActivate(form);
  capture("jvgpage-default");
  const uint32_t face = sysRgb(COLOR_BTNFACE), shadow = sysRgb(COLOR_BTNSHADOW), white = sysRgb(COLOR_BTNHIGHLIGHT);
  // The counts are loose lower limits and not exact figures, since the size of the tabs and the
  // shape of the letters depend on the system's fonts and theme.
  EXPECT_GT(inTab(0, face), 50) << "the selected tab in the button face";
  EXPECT_GT(inTab(1, shadow), 50) << "a normal tab in the shadow colour";
  EXPECT_GT(inTab(1, white), 5) << "with its caption in the highlight colour";

  // The colour events.
  TObjectPtr<Recorder> rec(new Recorder());
  pages->SetOnGetItemColor(TglOnGetItemColorEvent(rec.get(), &Recorder::ItemColor));
  pages->SetOnGetItemFontColor(TglOnGetItemColorEvent(rec.get(), &Recorder::FontColor));
  capture("jvgpage-item-colours");
  EXPECT_GT(inTab(2, 0x00FFFF), 50) << "OnGetItemColor's yellow";
  EXPECT_LT(inTab(2, shadow), 40) << "only the frame the tab control draws";
  EXPECT_GT(inTab(1, 0x0000FF), 5) << "OnGetItemFontColor's red caption";
  // The handlers are taken off again so that the captures below show the colours of the styles.
  pages->SetOnGetItemColor({});
  pages->SetOnGetItemFontColor({});

  // A gradient with bevels on buttons.
  pages->SetLookLikeButtons(true);
  pages->TabStyle()->SetBevelOuter(bvRaised);
  pages->TabStyle()->SetBold(true);
  pages->TabStyle()->SetBevelInner(bvRaised);
  TJvgGradient* g = pages->TabStyle()->Gradient();
  // Red is 0x0000FF and navy 0x800000, so no step between them contains green. The counting below
  // relies on this; another pair of colours would need another test.
  g->SetFromColor(clRed);
  g->SetToColor(clNavy);
  g->SetOrientation(fgdHorzConvergent);
  g->SetActive(true);
  pages->TabSelectedStyle()->SetTextStyle(fstShadow);
  pages->TabStyle()->SetTextStyle(fstRaised);
  capture("jvgpage-gradient-buttons");
  // Between red and navy every band has no green.
  auto gradientPixels = [&](Integer Index) {
    const TRect r = pages->TabRect(Index);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const uint32_t c = guitest::pixelAt(shot, x, y);
        // The first half asks for no green and the second for some red or blue, so black is not
        // counted. Greys and white contain green and drop out as well.
        if ((c & 0x00FF00) == 0 && (c & 0xFF00FF) != 0) ++n;
      }
    return n;
  };
  EXPECT_GT(gradientPixels(1), 100) << "the gradient fills the normal tab";
  // The gradient was set on the normal style alone, so the selected tab must not show a single
  // such pixel.
  EXPECT_EQ(0, gradientPixels(0)) << "not the selected one";
  EXPECT_GT(inTab(0, face), 50) << "the selected tab keeps its style";

  // Glyphs and a wallpaper right of the last tab.
  pages->SetGlyphs(makeGlyphs({0x00FF00, 0xFF0000}));
  TBitmap tile;
  fillBitmap(tile, 8, 8, 0x00FFFF);
  tile.Canvas()->Brush()->SetColor(clOlive);
  // Olive covers one quarter of the tile and the rest is yellow. The pixel compared at the end has
  // to fall on the yellow part, so a change to the tile or to the offsets there can make the check
  // miss.
  tile.Canvas()->FillRect(Rect(0, 0, 4, 4));
  pages->Wallpaper()->SetBitmap(&tile);
  pages->Wallpaper()->SetFillCaptionBakgr(true);
  capture("jvgpage-glyphs-wallpaper");
  EXPECT_GT(inTab(0, 0x00FF00), 20) << "tab 0 shows image 0";
  EXPECT_GT(inTab(1, 0xFF0000), 20) << "tab 1 shows image 1";
  EXPECT_EQ(0, inTab(2, 0x00FF00) + inTab(2, 0xFF0000)) << "tab 2 has no image";
  EXPECT_EQ(0, inTab(0, 0xFF00FF) + inTab(1, 0xFF00FF)) << "the glyphs' magenta is left out";
  // The last tab's right edge is where FillCaptionBakgr starts. The point compared is 20 pixels
  // past it and 6 below its top, in the part of the row without tabs.
  const TRect last = pages->TabRect(2);
  EXPECT_EQ(guitest::hexOf(0x00FFFF), guitest::hexOf(guitest::pixelAt(shot, last.right + 20, last.top + 6)))
      << "the rest of the tab row shows the wallpaper";
}

TEST_F(JvgPageTest, FlatButtonsWithABoldFontAndAConvergingGradient) {
  pages->SetStyle(tsFlatButtons);
  pages->TabStyle()->Font()->SetStyle(TFontStyles{fsBold});
  TJvgGradient* g = pages->TabStyle()->Gradient();
  g->SetFromColor(clBtnShadow);
  g->SetToColor(clNavy);
  g->SetOrientation(fgdHorzConvergent);
  g->SetActive(true);
  guitest::showAndActivate(form);
  capture("jvgpage-flat-buttons");
  EXPECT_TRUE(windowStyle() & TCS_FLATBUTTONS);
  // The turned font is made anew from the style's font, and the bold has to come along.
  EXPECT_EQ((TFontStyles{fsBold}), pages->NormalTabFont()->Style());
  // The middle row of a normal tab carries the navy end of the gradient.
  const TRect r = pages->TabRect(1);
  int navy = 0;
  for (int x = r.left; x < r.right; ++x)
    for (int y = r.top; y < r.bottom; ++y)
      if (guitest::pixelAt(shot, x, y) == 0x800000) ++navy;
  // The comparison is exact, with the value of clNavy, so bands that are still on their way from
  // the shadow colour do not count. More than 10 matches mean that the gradient reaches its end
  // colour.
  EXPECT_GT(navy, 10);
  EXPECT_GT(inTab(0, sysRgb(COLOR_BTNFACE)), 50) << "the selected tab without a gradient";
}

TEST_F(JvgPageTest, TabsOnTheLeftAndAtTheBottomWithTurnedCaptions) {
  pages->SetTabsPosition(fsdLeft);
  pages->TabStyle()->SetBevelOuter(bvRaised);
  guitest::showAndActivate(form);
  capture("jvgpage-left");
  const TRect tab1 = pages->TabRect(1);
  EXPECT_GT(RectHeight(tab1), RectWidth(tab1)) << "tall tabs on the left";
  EXPECT_GT(inTab(1, sysRgb(COLOR_BTNSHADOW)), 50);
  // The caption runs upwards: its highlight-coloured ink is taller than wide.
  TRect ink = Rect(10000, 10000, -1, -1);
  // The raised bevel draws its left and top lines in the same highlight colour as the caption. The
  // left line lies 2 pixels inside the tab, so the scan starts at 4, and a few pixels are left out
  // on the other sides too. Without these margins the bevel would be measured as ink.
  for (int y = tab1.top + 3; y < tab1.bottom - 3; ++y)
    for (int x = tab1.left + 4; x < tab1.right - 3; ++x)
      if (guitest::pixelAt(shot, x, y) == sysRgb(COLOR_BTNHIGHLIGHT)) {
        // The type is named because x is an int and the rectangle's fields are LONG, and std::min
        // cannot work out one type from two.
        ink.left = std::min<LONG>(ink.left, x);
        ink.right = std::max<LONG>(ink.right, x);
        ink.top = std::min<LONG>(ink.top, y);
        ink.bottom = std::max<LONG>(ink.bottom, y);
      }
  // The rectangle starts inside out, with its right at -1. It is still negative if no pixel
  // matched.
  ASSERT_GE(ink.right, 0) << "the caption shows";
  EXPECT_GT(RectHeight(ink), RectWidth(ink)) << jvgtest::boxText(ink);

  // The side changes while the window is showing, so the tabs are laid out again before the next
  // capture.
  pages->SetTabsPosition(fsdBottom);
  capture("jvgpage-bottom");
  const TRect bottomTab = pages->TabRect(1);
  EXPECT_GT(bottomTab.top, pages->Height() / 2) << "the tabs are at the bottom";
  EXPECT_GT(inTab(1, sysRgb(COLOR_BTNSHADOW)), 50);
}

TEST_F(JvgPageTest, ADisabledSelectedTabIsDrawnAsANormalOne) {
  pages->HandleNeeded();
  TBitmap bmp;
  fillBitmap(bmp, 100, 50, 0xFFFFFF);
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_TAB;
  dis.itemID = 0;
  dis.hDC = bmp.Canvas()->Handle();
  dis.rcItem = Rect(10, 10, 70, 30);
  // Disabled outweighs selected, so the tab gets the normal style and with it the shadow colour.
  dis.itemState = ODS_SELECTED | ODS_DISABLED;
  pages->DrawTab(dis);
  EXPECT_EQ(hexColor(sysRgb(COLOR_BTNSHADOW)), hexColor(pixelOf(bmp, 20, 20)));
  dis.itemState = ODS_SELECTED;
  // The bitmap is not cleared in between. The second drawing has to cover the first, and the same
  // pixel changes from the shadow colour to the button face.
  pages->DrawTab(dis);
  EXPECT_EQ(hexColor(sysRgb(COLOR_BTNFACE)), hexColor(pixelOf(bmp, 20, 20)));
}

TEST_F(JvgPageTest, TheGradientOnGetGradientColorsLeavesIsTheOneDrawn) {
  pages->HandleNeeded();
  // Maroon serves as a mark: the handler must find it in the gradient it is given, and it must
  // still be in the style afterwards. The style's gradient is inactive, so any gradient drawn
  // comes from the handler.
  pages->TabStyle()->Gradient()->SetFromColor(clMaroon);
  TObjectPtr<Recorder> rec(new Recorder());
  pages->SetOnGetGradientColors(TglOnGetGradientColors(rec.get(), &Recorder::Gradient));
  TBitmap bmp;
  fillBitmap(bmp, 100, 50, 0xFFFFFF);
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_TAB;
  dis.itemID = 1;
  dis.hDC = bmp.Canvas()->Handle();
  dis.rcItem = Rect(10, 10, 70, 30);
  pages->DrawTab(dis);
  // The whole list is compared, so one drawing has to call the handler exactly once, with the
  // index of the tab drawn.
  EXPECT_EQ(std::vector<Integer>{1}, rec->GradientIndexes);
  EXPECT_EQ(clMaroon, rec->SeenFrom) << "the handler starts from the style's gradient";
  EXPECT_EQ(hexColor(0x00FF00), hexColor(pixelOf(bmp, 30, 20))) << "its gradient is drawn";
  // The handler switched its gradient on and made it lime. Since the style shows neither, the
  // handler worked on a separate gradient filled from the style's.
  EXPECT_FALSE(pages->TabStyle()->Gradient()->Active()) << "the style's own gradient is untouched";
  EXPECT_EQ(clMaroon, pages->TabStyle()->Gradient()->FromColor());
}

TEST_F(JvgPageTest, ClickingATabStillAsksOnChanging) {
  TObjectPtr<Recorder> rec(new Recorder());
  // Set before the handler is connected, because the handler reads the active page through it.
  rec->Pages = pages;
  pages->SetOnChanging(TTabChangingEvent(rec.get(), &Recorder::Changing));
  guitest::showAndActivate(form);
  auto clickTab = [&](Integer i) {
    const TRect r = pages->TabRect(i);
    guitest::clickAt(pages, guitest::centreOf(r));
  };
  // The refusal comes first, so that the click on the same tab can be repeated from the same
  // starting page. The log shows that the question was asked even though the page stayed.
  rec->Allow = false;
  clickTab(1);
  EXPECT_EQ(pages->Pages(0), pages->ActivePage());
  EXPECT_EQ(std::vector<std::string>{"changing from Dados"}, rec->Log);
  rec->Allow = true;
  // Emptied so that the second click is compared by itself. It says Dados again because the
  // refused click left that page active, and a single entry means one question for one click.
  rec->Log.clear();
  clickTab(1);
  EXPECT_EQ(pages->Pages(1), pages->ActivePage());
  EXPECT_EQ(std::vector<std::string>{"changing from Dados"}, rec->Log);
  capture("jvgpage-second-selected");
  // Both tabs are looked at, since the change has to repaint the one that lost the selection as
  // well.
  EXPECT_GT(inTab(1, sysRgb(COLOR_BTNFACE)), 50) << "the newly selected tab takes the selected style";
  EXPECT_GT(inTab(0, sysRgb(COLOR_BTNSHADOW)), 50);
}

}  // namespace
