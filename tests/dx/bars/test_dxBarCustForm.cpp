// The customizing form driven by real input: opened through the manager's customizing
// mode with the owner forms disabled until it closes; its layout from the stored
// description; the toolbars page (new toolbar named in the name dialog, a duplicate name
// refused, rename, delete, reset with confirmation, toolbars shown and hidden by their check
// boxes); the commands page (visible categories, descriptions, a command dragged onto a
// toolbar); the options page writing to the manager; the command rows' pixels in the
// standard and flat looks; the name and new-item dialogs.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <commctrl.h>

#include "TestFramework.h"
#include "cx/foundation/cxClasses.h"
#include "cx/grid/ModalDialogDriver.h"
#include "cx/foundation/dxOffice11.h"
#include "dx/bars/dxBarBars.h"
#include "dx/bars/dxBarContainerItems.h"
#include "dx/bars/dxBarControl.h"
#include "dx/bars/dxBarCustForm.h"
#include "dx/bars/dxBarCustomizing.h"
#include "dx/bars/dxBarItem.h"
#include "dx/bars/dxBarManager.h"
#include "dx/bars/dxBarPopupMenu.h"
#include "dx/bars/dxBarStrs.h"
#include "dx/bars/dxBarTypes.h"
#include "dx/bars/dxBarWindowItems.h"
#include "platform/gui/ExtCtrlsTimer.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestSupport.h"
#include "tests/dx/bars/BarTestSupport.h"
#include "platform/rtl/SysUtils.h"

using namespace guitest;

// The form of the stored description "CustFormTestForm.dfm": a manager read from the
// description, with one designed toolbar.
class TCustFormTestForm : public TForm {
  RTL_DECLARE_CLASS(TCustFormTestForm, TForm)
public:
  // The constructor only passes the owner on. CustFormDesignedTest makes the form with New and
  // then looks for a component called "Gerente" in it, so the manager must come in with the form's
  // description and not from code here.
  explicit TCustFormTestForm(TComponent* AOwner) : TForm(AOwner) {}
};

// The class is registered under this exact name, which matches the stored description's name
// without the leading T. Renaming the class means renaming the description too, or the
// designed-toolbar fixture finds no manager.
RTL_BEGIN_CLASS(TCustFormTestForm)
RTL_END_CLASS

namespace {

using NameDriver = ModalDialogDriver<TdxBarNameEd>;
using ItemDriver = ModalDialogDriver<TdxBarItemAddEditor>;

// A 16 x 16 glyph: a square of Inner (4..11) on fuchsia, its transparent colour.
void squareGlyph(TBitmap* Glyph, TColor Inner) {
  Glyph->SetWidth(16);
  Glyph->SetHeight(16);
  // The background goes first and the inner square over it, because FillRect paints with whatever
  // colour the brush holds at that moment. Swapping the two fills would leave a plain fuchsia
  // glyph.
  Glyph->Canvas()->Brush()->SetColor(clFuchsia);
  Glyph->Canvas()->FillRect(Rect(0, 0, 16, 16));
  Glyph->Canvas()->Brush()->SetColor(Inner);
  // The right and bottom edges of a filled rectangle are exclusive, so Rect(4, 4, 12, 12) colours
  // pixels 4 to 11 in both directions and leaves a fuchsia border 4 pixels wide on each side.
  Glyph->Canvas()->FillRect(Rect(4, 4, 12, 12));
}

// A rectangle as "(left, top, right, bottom)", so that comparisons print readable values.

uint32_t sys(int Index) { return static_cast<uint32_t>(GetSysColor(Index)); }

// Selects the whole text of the focused edit with keys (End, then Shift+Home).
void selectAllText() {
  // End comes first so that Shift+Home extends the selection from the last character back to the
  // first, wherever the caret stood. The keys go to the control with the focus, so a caller must
  // focus the edit beforehand; text typed next replaces the selection.
  pressKey(VK_END);
  pressWith({VK_SHIFT}, VK_HOME);
}

// The point is relative to the control's own top left corner, as clickAt expects, not to its
// parent. A 104 x 22 button gives (52, 11).
TPoint controlCentre(TControl* Control) { return Point(Control->Width() / 2, Control->Height() / 2); }

// Clicks the tab of Page with the real mouse and waits until it is the active page.
void clickTab(TPageControl* Pages, TTabSheet* Page) {
  // The header's rectangle is asked from the native tab control, so the click lands on the tab
  // whatever its caption width. The wait at the end matters because the callers go on to use
  // controls of the page, which must be showing by then.
  RECT r{};
  SendMessageA(Pages->Handle(), TCM_GETITEMRECT, static_cast<WPARAM>(Page->TabIndex()), reinterpret_cast<LPARAM>(&r));
  clickAt(Pages, guitest::centreOf(r));
  pumpUntil([&] { return Pages->ActivePage() == Page; });
}

// Measures with plain GDI on a screen context instead of a form's canvas, so the expected button
// width does not depend on the form under test. The previous font is selected back before the
// context is released, since a context must not be handed back with a foreign font in it.
Integer textWidthIn(HFONT Font, const std::string& Text) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font);
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, Text.c_str(), static_cast<int>(Text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return size.cx;
}

// Fixture with a small, fixed set of data that the tests rely on by position. The first category
// holds two commands, the second is invisible and the third holds one; the two toolbars stand in
// rows 0 and 1 of the toolbar list. Tests that need more add it before calling open(), which then
// shows the form and makes it the active window for keys.
class CustFormTest : public GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    form = own(New<TForm>(nullptr));
    form->SetBounds(420, 60, 460, 220);
    form->SetCaption("Estratos");
    manager = new TdxBarManager(form);
    // Any categories the manager starts with are removed, so that the numbers passed to button()
    // below are fixed: 0 is Arquivo, 1 is Oculta, 2 is Editar.
    manager->Categories()->Clear();
    manager->Categories()->Add("Arquivo");
    manager->Categories()->Add("Oculta");
    manager->Categories()->Add("Editar");
    // Hiding the category leaves its index in place. Editar therefore stays category 2 although it
    // becomes row 1 of the commands page, a difference several tests depend on.
    manager->SetCategoryVisible(1, false);
    abrir = button("Abrir", "&Abrir", 0, "Abre um banco de dados");
    // This command has no description on purpose: selecting it after "Abrir" must empty the
    // description text. It also has no glyph, which the pixel tests use for the empty glyph box.
    gerar = button("Gerar", "Gerar estrato", 0, "");
    segredo = button("Segredo", "Segredo", 1, "");
    // The character codes are written as hex escapes, and such an escape runs on over every hex
    // digit that follows it. The letter o is not one, so the last escape ends where it should; a
    // following a to f would be swallowed.
    copiar = button("Copiar", "Copiar", 2, "Copia a sele\xE7\xE3o");
    principal = manager->Bars()->Add();
    principal->SetCaption("Principal");
    principal->SetDockingStyle(dsTop);
    principal->ItemLinks()->Add()->SetItem(abrir);
    principal->SetVisible(true);
    extra = manager->Bars()->Add();
    extra->SetCaption("Extra");
    extra->SetDockingStyle(dsTop);
    // Row 1 puts this toolbar in a dock row of its own below Principal, so the drag test has free
    // space to the right of its single link.
    extra->SetRow(1);
    extra->ItemLinks()->Add()->SetItem(gerar);
    extra->SetVisible(true);
    showAndActivate(form);
  }
  void TearDown() override {
    // The base tear-down comes last, after the customizing form has been closed and the queued
    // messages have been handled. A test that stopped early with the form still open thus does not
    // leave customizing running for the next one.
    if (TdxBarCustomizingForm* f = openCustomizingForm()) f->Close();
    pumpUntilIdle();
    GuiTest::TearDown();
  }

  TdxBarButton* button(const std::string& Name, const std::string& Caption, Integer Category,
                       const std::string& Description) {
    // The button is owned by the form, which frees it, so the fixture keeps plain pointers. A test
    // may still delete a button itself, because a component that is destroyed leaves its owner's
    // list.
    auto* b = new TdxBarButton(form);
    b->SetName(Name);
    b->SetCaption(Caption);
    b->SetCategory(Category);
    b->SetDescription(Description);
    return b;
  }

  // Enters customizing through the manager, as an application would, and returns the form ready
  // for real input. A missing form is recorded here as a failure and returned as null, so callers
  // check the result with ASSERT_NE before using it.
  TdxBarCustomizingForm* open() {
    manager->SetCustomizing(true);
    TdxBarCustomizingForm* f = openCustomizingForm();
    EXPECT_NE(f, nullptr) << "customizing opens the form";
    if (!f) return nullptr;
    // The order matters: a window must exist and be visible before it can be brought to the front,
    // and it must be active before keys are sent, or they would reach another window.
    pumpUntil([&] { return f->HandleAllocated() && IsWindowVisible(f->Handle()); });
    SetForegroundWindow(f->Handle());
    pumpUntil([&] { return f->Active(); });
    return f;
  }

  // The check box square of a toolbar row, in the list's client area.
  TPoint checkPoint(TdxBarCustomizingForm* F, Integer Row) {
    const TRect r = F->BarsListBox()->CheckRect(Row);
    return guitest::centreOf(r);
  }
  TPoint commandPoint(TdxBarCustomizingForm* F, Integer Row) {
    const TRect r = F->LCommands()->ItemRect(Row);
    // The offset of 40 pixels lies past the 23-pixel glyph box, on the caption. In an unscrolled
    // list row 1 runs from 22 to 44, so the point is 40 pixels in from the row's left edge and 33
    // down.
    return Point(r.left + 40, (r.top + r.bottom) / 2);
  }
  // A press on a command waits in the system's drag detection until the button comes up or
  // the mouse moves away: the click comes from a thread of its own, as a user's does.
  void clickCommand(TdxBarCustomizingForm* F, Integer Row) {
    // The input is given in screen coordinates. Start and end are the same point, which makes the
    // gesture a plain click that selects the row without starting a drag.
    const TPoint p = F->LCommands()->ClientToScreen(commandPoint(F, Row));
    dragWithOwnInput(p, p);
    pumpUntilIdle();
  }
  std::vector<std::string> rows(TStrings* Items) {
    // Copying the strings into a vector lets a test compare the whole list in one expectation,
    // order included, and print both sides when they differ.
    std::vector<std::string> result;
    for (Integer i = 0; i < Items->Count(); ++i) result.push_back(Items->Strings(i));
    return result;
  }

  TForm* form = nullptr;
  TdxBarManager* manager = nullptr;
  TdxBarButton *abrir = nullptr, *gerar = nullptr, *segredo = nullptr, *copiar = nullptr;
  TdxBar *principal = nullptr, *extra = nullptr;
};

// --- Opening and closing ---------------------------------------------------------------

TEST_F(CustFormTest, OtherOwnerFormsAreDisabledWhileTheFormIsOpenAndEnabledAfterClose) {
  // The second form is a local object, so it goes at the end of the test body, before TearDown
  // runs. Its manager is owned by it and goes along with it.
  std::unique_ptr<TForm> other(New<TForm>(nullptr));
  other->SetBounds(40, 300, 200, 100);
  auto* otherManager = new TdxBarManager(other.get());
  (void)otherManager;
  // The form is shown before customizing starts, so it has a window that can be disabled. The
  // manager's own form is checked as the counterpart: it must stay enabled, because its toolbars
  // are what the user is customizing.
  other->Show();
  pumpUntilIdle();
  TdxBarCustomizingForm* f = open();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(manager->IsCustomizing());
  EXPECT_TRUE(IsWindowEnabled(form->Handle())) << "the manager's own form keeps its bars reachable";
  EXPECT_FALSE(IsWindowEnabled(other->Handle())) << "every other live manager's form";
  EXPECT_EQ(GetWindow(f->Handle(), GW_OWNER), form->Handle()) << "owned by the manager's form";

  // A second opening changes nothing: the one form stays.
  ShowCustomizingForm(manager, true);
  EXPECT_EQ(openCustomizingForm(), f);

  clickAt(f->BClose, controlCentre(f->BClose));
  ASSERT_TRUE(pumpUntil([&] { return openCustomizingForm() == nullptr; })) << "Close frees the form";
  EXPECT_TRUE(IsWindowEnabled(form->Handle()));
  EXPECT_TRUE(IsWindowEnabled(other->Handle()));
  EXPECT_FALSE(manager->IsCustomizing()) << "closing the form ends customizing";
}

TEST_F(CustFormTest, LeavingCustomizingClosesTheFormAndAFormThatWasDisabledBeforeStaysDisabled) {
  std::unique_ptr<TForm> other(New<TForm>(nullptr));
  other->SetBounds(40, 300, 200, 100);
  new TdxBarManager(other.get());
  other->Show();
  pumpUntilIdle();
  // The window is disabled before open(), so the customizing form meets it already in that state.
  // This tells the two possible behaviours apart: enabling every form on close would pass the
  // previous test and fail here.
  EnableWindow(other->Handle(), FALSE);
  ASSERT_NE(open(), nullptr);
  manager->SetCustomizing(false);
  // No messages are pumped between leaving customizing and this check, so the form has to be gone
  // by the time SetCustomizing(false) returns.
  EXPECT_EQ(openCustomizingForm(), nullptr);
  EXPECT_TRUE(IsWindowEnabled(form->Handle()));
  EXPECT_FALSE(IsWindowEnabled(other->Handle())) << "only the windows the form disabled are enabled again";
}

TEST_F(CustFormTest, ShowAndHideEventsRunAroundTheForm) {
  // The handler object derives from TObject because the event binds an object and one of its
  // methods. Each handler notes whether the form exists at that moment, so the log shows order and
  // state together: "show:none" means the event came before the form was made, "hide:none" that it
  // came after the form had gone.
  struct Events : TObject {
    std::vector<std::string> log;
    void Shown(TObject*) { log.push_back(std::string("show:") + (openCustomizingForm() ? "form" : "none")); }
    void Hidden(TObject*) { log.push_back(std::string("hide:") + (openCustomizingForm() ? "form" : "none")); }
  } events;
  manager->SetOnShowCustomizingForm(TNotifyEvent(&events, &Events::Shown));
  manager->SetOnHideCustomizingForm(TNotifyEvent(&events, &Events::Hidden));
  ASSERT_NE(open(), nullptr);
  // Customizing ends inside the test, while the local handler object still exists. TearDown then
  // finds no open form and triggers no further hide event.
  manager->SetCustomizing(false);
  EXPECT_EQ(events.log, (std::vector<std::string>{"show:none", "hide:none"}));
}

TEST_F(CustFormTest, TheFormHidesAndShowsWithItsOwner) {
  TdxBarCustomizingForm* f = open();
  ASSERT_NE(f, nullptr);
  // Hiding the owner must not close the customizing form, only hide it. The same pointer is used
  // for the second check, after the owner is shown again.
  form->Hide();
  EXPECT_TRUE(pumpUntil([&] { return !IsWindowVisible(f->Handle()); })) << "hidden with the owner";
  form->Show();
  EXPECT_TRUE(pumpUntil([&] { return IsWindowVisible(f->Handle()); })) << "shown again with it";
}

TEST_F(CustFormTest, AManagerThatGoesTakesItsOpenFormAlongAndEnablesTheForms) {
  std::unique_ptr<TForm> other(New<TForm>(nullptr));
  other->SetBounds(40, 300, 200, 100);
  auto* otherManager = new TdxBarManager(other.get());
  other->Show();
  pumpUntilIdle();
  // The roles are swapped here: the other manager is customized, so the fixture's form is the one
  // that gets disabled.
  otherManager->SetCustomizing(true);
  ASSERT_NE(openCustomizingForm(), nullptr);
  EXPECT_FALSE(IsWindowEnabled(form->Handle()));
  // Destroying the form takes its manager along while customizing is still on. The closing work
  // has to happen from the manager's destruction, and it must still enable the fixture's form,
  // since nobody calls SetCustomizing(false) here.
  other.reset();
  pumpUntilIdle();
  EXPECT_EQ(openCustomizingForm(), nullptr);
  EXPECT_TRUE(IsWindowEnabled(form->Handle())) << "the other manager's form is enabled again";
}

TEST_F(CustFormTest, ListsDropTheRowsOfItemsAndBarsThatGo) {
  TdxBarCustomizingForm* f = open();
  ASSERT_NE(f, nullptr);
  clickTab(f->PageControl, f->TabSheet2);
  ASSERT_EQ(f->LCommands()->Items()->Count(), 2);
  // The rows are compared right after the delete, without pumping, so the list has to drop the row
  // during the destruction. A row left behind would refer to a freed item the next time the list
  // paints, which the repaint at the end exercises.
  delete gerar;
  EXPECT_EQ(rows(f->LCommands()->Items()), std::vector<std::string>{"&Abrir"});
  delete extra;
  EXPECT_EQ(rows(f->BarsListBox()->Items()), std::vector<std::string>{"Principal"});
  // Both lists still paint.
  f->Repaint();
  EXPECT_TRUE(pumpUntilIdle());
}

// --- Layout ------------------------------------------------------------------------------

TEST_F(CustFormTest, ControlsStandWhereTheStoredDescriptionPutsThem) {
  TdxBarCustomizingForm* f = open();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->ClientWidth(), 366);
  // These two sizes fix the numbers below: 366 - 8 gives the page control's right edge at 358, and
  // 310 - 36 gives its bottom at 274.
  EXPECT_EQ(f->ClientHeight(), 310);
  EXPECT_EQ(f->Caption(), "Customize");
  // The page control fills what the 6-pixel top, 8-pixel side and 36-pixel bottom panels leave.
  EXPECT_EQ(rectText(f->PageControl->BoundsRect()), rectText(Rect(8, 6, 358, 274)));
  // Close: as wide as its caption in the manager's font + 49, its right edge at the margin.
  EXPECT_EQ(f->BClose->Width(), textWidthIn(manager->FontHandle(), "Close") + 49);
  // The button's width changes with the caption and font, but its right edge must stay at 358, so
  // a wider button grows to the left.
  EXPECT_EQ(f->BClose->Left() + f->BClose->Width(), 366 - 8);
  EXPECT_EQ(rectText(f->BHelp->BoundsRect()), rectText(Rect(8, 7, 32, 30)));
  // The toolbar list took its placeholder's place; rows are "0" high + 2.
  EXPECT_EQ(rectText(f->BarsListBox()->BoundsRect()), rectText(Rect(4, 22, 231, 235)));
  // Bounds are relative to the parent, so the rectangle above means the right place only if the
  // list sits on the toolbars page itself.
  EXPECT_EQ(f->BarsListBox()->Parent(), f->TabSheet1);
  EXPECT_EQ(f->BarsListBox()->ItemHeight(), f->Canvas()->TextHeight("0") + 2);
  // The four buttons, 104 x 22, 29 pixels apart.
  TButton* buttons[] = {f->BBarNew, f->BBarRename, f->BBarDelete, f->BBarReset};
  // Both edges move down together. For i = 2 the top is 22 + 58 = 80 and the bottom 44 + 58 = 102,
  // with left and right unchanged.
  for (Integer i = 0; i < 4; ++i)
    EXPECT_EQ(rectText(buttons[i]->BoundsRect()), rectText(Rect(236, 22 + 29 * i, 340, 44 + 29 * i))) << buttons[i]->Name();
  // The commands list: 194 wide at the right of the 135-pixel categories list, 22 per row.
  EXPECT_EQ(rectText(f->LCategories->BoundsRect()), rectText(Rect(4, 25, 139, 176)));
  EXPECT_EQ(rectText(f->LCommands()->BoundsRect()), rectText(Rect(144, 25, 338, 176)));
  ASSERT_GT(f->LCommands()->Items()->Count(), 1);
  // The row height is taken as the distance between two row tops, which also shows that the rows
  // follow each other without gaps. The check above makes sure that a second row exists.
  EXPECT_EQ(f->LCommands()->ItemRect(1).top - f->LCommands()->ItemRect(0).top, 22);
  // The heading lines start right after their labels and keep their right ends.
  EXPECT_EQ(f->Bevel1->Left(), f->Label3->Left() + f->Canvas()->TextWidth("Personalized Menus and Toolbars  "));
  EXPECT_EQ(f->Bevel1->Left() + f->Bevel1->Width(), 338);
  EXPECT_EQ(f->Bevel2->Left(), f->Label2->Left() + f->Canvas()->TextWidth("Other  "));
  EXPECT_EQ(f->Bevel2->Left() + f->Bevel2->Width(), 338);
  // The animation combos: their items in the order of the values, as wide as the widest + 54.
  EXPECT_EQ(rows(f->ComboBoxMenuAnimationsEx->Items()),
            (std::vector<std::string>{"(None)", "Random", "Unfold", "Slide", "Fade"}));
  // The widest text is measured on the form's canvas, so the expectation follows the font in use.
  // If the widest item took 36 pixels, the combo would have to be 90 wide.
  Integer widest = 0;
  for (const char* text : {"(None)", "Random", "Unfold", "Slide", "Fade"})
    widest = std::max(widest, f->Canvas()->TextWidth(text));
  EXPECT_EQ(f->ComboBoxMenuAnimationsEx->Width(), widest + 54);
  EXPECT_GE(f->ComboBoxMenuAnimationsEx->Left(), f->Label1->Left() + f->Canvas()->TextWidth("Menu animations:") + 10);
  // "&Reset my usage data": its text + 17.
  EXPECT_EQ(f->BResetUsageData->Width(), f->Canvas()->TextWidth("Reset my usage data") + 17);
}

TEST_F(CustFormTest, TextsComeFromTheBarStringsAndFollowOverrides) {
  // The override has to be in place before open(), because the captions are expected to be read
  // while the form is made.
  cxSetResourceString(&dxSBAR_TABSHEET1, " Barras ");
  TdxBarCustomizingForm* f = open();
  // The normal text is put back before the first check that can end the test, so a failure here
  // cannot leak the override into other tests. The open form keeps the text it has already read.
  cxSetResourceString(&dxSBAR_TABSHEET1, " Toolbars ");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->TabSheet1->Caption(), " Barras ");
  EXPECT_EQ(f->TabSheet2->Caption(), " Commands ");
  EXPECT_EQ(f->TabSheet3->Caption(), " Options ");
  EXPECT_EQ(f->LabelToobars->Caption(), "Toolb&ars:");
  EXPECT_EQ(f->BBarRename->Caption(), "R&ename...");
  EXPECT_EQ(f->LabelCategories->Caption(), "Cate&gories:");
  EXPECT_EQ(f->CBHint2Ex->Caption(), "Show s&hortcut keys in ToolTips");
}

// --- Toolbars page ---------------------------------------------------------------------

TEST_F(CustFormTest, ToolbarListShowsTheBarsWithTheFirstVisibleSelected) {
  // Invisible and hidden are two different states. Principal is merely not visible and stays in
  // the list so that the user can show it again, while the bar marked hidden is left out. The
  // first visible bar is then row 1, which must be the selected one.
  principal->SetVisible(false);
  TdxBar* hidden = manager->Bars()->Add();
  hidden->SetCaption("Escondida");
  hidden->SetHidden(true);
  TdxBarCustomizingForm* f = open();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(rows(f->BarsListBox()->Items()), (std::vector<std::string>{"Principal", "Extra"}))
      << "a bar hidden from the user is not listed at run time";
  EXPECT_EQ(f->BarsListBox()->ItemIndex(), 1);
}

TEST_F(CustFormTest, NewToolbarIsNamedInTheDialogAndADuplicateNameIsRefused) {
  // Taking the numbers 1 and 3 leaves a gap at 2. A proposal made from the number of toolbars or
  // from the highest number in use would not give "Custom 2".
  TdxBar* custom1 = manager->Bars()->Add();
  custom1->SetCaption("Custom 1");
  TdxBar* custom3 = manager->Bars()->Add();
  custom3->SetCaption("Custom 3");
  TdxBarCustomizingForm* f = open();
  ASSERT_NE(f, nullptr);
  std::string proposed, caption, label;
  // The start values are the opposite of what is expected, so the checks fail if a step of the
  // driver does not run.
  bool okWhileEmpty = true, stayedOpen = false;
  std::vector<std::string> messages;
  // The driver has to exist before the click, because the modal dialog runs within it and the test
  // goes on only after the dialog has closed. The first step tries a name already taken; the
  // second runs in the same dialog, still open after the refusal, and gives a free one.
  NameDriver driver(form, {[&](TdxBarNameEd* d) {
                             proposed = d->EName->Text();
                             caption = d->Caption();
                             label = d->LName->Caption();
                             selectAllText();
                             pressKey(VK_BACK);
                             okWhileEmpty = d->BOK->Enabled();
                             typeText("Extra");
                             pressKey(VK_RETURN);
                           },
                           [&](TdxBarNameEd* d) {
                             stayedOpen = d->Visible() && d->ModalResult() == mrNone;
                             for (const auto& call : boxes().Calls()) messages.push_back(call.Text);
                             // The message box took the input away from the dialog, so the edit is
                             // clicked again before the keys select and replace the refused name.
                             clickAt(d->EName, Point(20, 10));
                             selectAllText();
                             typeText("Minha barra");
                             pressKey(VK_RETURN);
                           }});
  clickAt(f->BBarNew, controlCentre(f->BBarNew));
  ASSERT_TRUE(driver.Ran);
  EXPECT_EQ(proposed, "Custom 2") << "the smallest free number";
  EXPECT_EQ(caption, "Add Toolbar");
  EXPECT_EQ(label, "&Toolbar name:");
  EXPECT_FALSE(okWhileEmpty) << "an empty name disables OK";
  EXPECT_TRUE(stayedOpen) << "a name another toolbar has keeps the dialog open";
  EXPECT_EQ(messages, std::vector<std::string>{"A toolbar named 'Extra' already exists. Type another name."});
  expectBoxes();
  TdxBar* added = manager->BarByCaption("Minha barra");
  ASSERT_NE(added, nullptr);
  EXPECT_TRUE(added->Visible());
  EXPECT_EQ(added->DockingStyle(), dsNone) << "a new toolbar floats";
  EXPECT_EQ(added->FloatTop(), f->Top());
  // Looking the text up by the selected index checks two things at once: the new row is in the
  // list and it is the selected one.
  EXPECT_EQ(f->BarsListBox()->Items()->Strings(f->BarsListBox()->ItemIndex()), "Minha barra");
  EXPECT_TRUE(f->BBarRename->Enabled() && f->BBarDelete->Enabled()) << "a toolbar the user made may be renamed and deleted";
}

TEST_F(CustFormTest, RenamingKeepsItsOwnNameAndTakesANewOne) {
  TdxBarCustomizingForm* f = open();
  ASSERT_NE(f, nullptr);
  f->BarsListBox()->SetItemIndex(1);
  // The selection was set from code and not by a click, so the buttons are brought up to date by
  // hand before one of them is used.
  f->UpdateToolbarButtons();
  std::string caption, proposed;
  {
    // The inner block ends the first driver before the second is made, so the second dialog is
    // handled by its own steps alone.
    NameDriver sameName(form, {[&](TdxBarNameEd* d) {
      caption = d->Caption();
      proposed = d->EName->Text();
      pressKey(VK_RETURN);
    }});
    clickAt(f->BBarRename, controlCentre(f->BBarRename));
    ASSERT_TRUE(sameName.Ran);
  }
  EXPECT_EQ(caption, "Rename Toolbar");
  EXPECT_EQ(proposed, "Extra");
  EXPECT_TRUE(boxes().Calls().empty()) << "its own name is no duplicate";

  NameDriver newName(form, {[&](TdxBarNameEd*) {
    selectAllText();
    typeText("Ferramentas");
    pressKey(VK_RETURN);
  }});
  clickAt(f->BBarRename, controlCentre(f->BBarRename));
  ASSERT_TRUE(newName.Ran);
  EXPECT_EQ(extra->Caption(), "Ferramentas");
  EXPECT_EQ(f->BarsListBox()->Items()->Strings(1), "Ferramentas");
}

TEST_F(CustFormTest, CancelledNameDialogChangesNothing) {
  TdxBarCustomizingForm* f = open();
  ASSERT_NE(f, nullptr);
  const Integer bars = manager->Bars()->Count();
  NameDriver driver(form, {[&](TdxBarNameEd*) {
    // Something is typed before Esc so that there is an entry to throw away; an untouched dialog
    // would prove less.
    typeText("Nada");
    pressKey(VK_ESCAPE);
  }});
  clickAt(f->BBarNew, controlCentre(f->BBarNew));
  ASSERT_TRUE(driver.Ran);
  EXPECT_EQ(manager->Bars()->Count(), bars);
  // The same number serves for both checks because no toolbar here is hidden from the user, so the
  // list has one row per toolbar.
  EXPECT_EQ(f->BarsListBox()->Items()->Count(), bars);
}

TEST_F(CustFormTest, DeletingAsksAndSelectsTheNextRow) {
  // The third toolbar gives the deletion a next row: after row 1 is removed, Terceira moves up
  // from 2 to 1 and the selected index stays 1.
  TdxBar* third = manager->Bars()->Add();
  third->SetCaption("Terceira");
  TdxBarCustomizingForm* f = open();
  ASSERT_NE(f, nullptr);
  f->BarsListBox()->SetItemIndex(1);
  f->UpdateToolbarButtons();
  // The answer is set before the click because the message box comes up while the click is
  // handled.
  boxes().SetAnswer(IDCANCEL);
  clickAt(f->BBarDelete, controlCentre(f->BBarDelete));
  pumpUntilIdle();
  ASSERT_EQ(boxes().Calls().size(), 1u);
  EXPECT_EQ(boxes().Calls()[0].Text, "Are you sure you want to delete the 'Extra' toolbar?");
  EXPECT_EQ(boxes().Calls()[0].Flags, MB_OKCANCEL | MB_ICONEXCLAMATION);
  EXPECT_EQ(manager->Bars()->Count(), 3) << "Cancel keeps the toolbar";

  // An overridden text is used at the next confirmation.
  cxSetResourceString(&dxSBAR_WANTTODELETETOOLBAR, "Apagar a barra '%s'?");
  // Clearing the recorded boxes lets the second confirmation be checked as call 0 of one,
  // independent of the cancelled one.
  boxes().Clear();
  boxes().SetAnswer(IDOK);
  clickAt(f->BBarDelete, controlCentre(f->BBarDelete));
  pumpUntilIdle();
  // Restored before the next ASSERT, which could end the test and leave the changed text behind.
  cxSetResourceString(&dxSBAR_WANTTODELETETOOLBAR, "Are you sure you want to delete the '%s' toolbar?");
  ASSERT_EQ(boxes().Calls().size(), 1u);
  EXPECT_EQ(boxes().Calls()[0].Text, "Apagar a barra 'Extra'?");
  expectBoxes();
  EXPECT_EQ(manager->BarByCaption("Extra"), nullptr);
  EXPECT_EQ(manager->Bars()->Count(), 2);
  EXPECT_EQ(rows(f->BarsListBox()->Items()), (std::vector<std::string>{"Principal", "Terceira"}));
  EXPECT_EQ(f->BarsListBox()->ItemIndex(), 1) << "the next row";
}

TEST_F(CustFormTest, CheckBoxesShowAndHideToolbars) {
  TdxBarCustomizingForm* f = open();
  ASSERT_NE(f, nullptr);
  auto* list = f->BarsListBox();
  // A click inside the box toggles; a click on the text only selects.
  clickAt(list, checkPoint(f, 1));
  EXPECT_TRUE(pumpUntil([&] { return !extra->Visible(); })) << "the box hides the toolbar";
  // A toolbar that is not visible has no control, so tests that use Control() need the bar to be
  // shown.
  EXPECT_EQ(extra->Control(), nullptr);
  const TRect text = list->ItemRect(1);
  clickAt(list, Point(text.right - 20, (text.top + text.bottom) / 2));
  pumpUntilIdle();
  EXPECT_FALSE(extra->Visible()) << "the text is no check box";
  doubleClickAt(list, Point(text.right - 20, (text.top + text.bottom) / 2));
  EXPECT_TRUE(pumpUntil([&] { return extra->Visible(); })) << "a double click on the row toggles";
  list->SetItemIndex(0);
  // The key reaches the list because the clicks before gave it the focus; setting the index from
  // code only chooses the row.
  pressKey(VK_SPACE);
  EXPECT_TRUE(pumpUntil([&] { return !principal->Visible(); })) << "Space toggles the selected row";
}

TEST_F(CustFormTest, ABarThatMayNotBeHiddenKeepsItsCheck) {
  // Two separate reasons to refuse hiding are tested side by side: one bar is the main menu, the
  // other may not be closed.
  principal->SetIsMainMenu(true);
  extra->SetAllowClose(false);
  TdxBarCustomizingForm* f = open();
  ASSERT_NE(f, nullptr);
  clickAt(f->BarsListBox(), checkPoint(f, 0));
  clickAt(f->BarsListBox(), checkPoint(f, 1));
  pumpUntilIdle();
  EXPECT_TRUE(principal->Visible()) << "the main menu stays";
  EXPECT_TRUE(extra->Visible()) << "a bar that may not be closed stays";
  f->BarsListBox()->SetItemIndex(1);
  f->UpdateToolbarButtons();
  // The same toolbar can be deleted in the test of the confirmation, so it is the ban on closing
  // that disables the button here.
  EXPECT_FALSE(f->BBarDelete->Enabled());
}

TEST_F(CustFormTest, HidingABarElsewhereRedrawsItsCheckAndRenamingItsRow) {
  TdxBarCustomizingForm* f = open();
  ASSERT_NE(f, nullptr);
  // The list row must change along with the caption, without pumping. The rename comes before the
  // first picture, so the two pictures differ in the visibility alone.
  extra->SetCaption("Outra");
  EXPECT_EQ(f->BarsListBox()->Items()->Strings(1), "Outra");
  TBitmap before, after;
  captureClient(f->BarsListBox(), before);
  extra->SetVisible(false);
  captureClient(f->BarsListBox(), after);
  // The centre of the box is compared because the tick passes through it; a point on the box's
  // border would look the same in both pictures.
  const TPoint p = checkPoint(f, 1);
  EXPECT_NE(pixelAt(before, p.x, p.y), pixelAt(after, p.x, p.y)) << "the tick goes from the row's box";
}

// --- Reset and the designed toolbars ----------------------------------------------------

class CustFormDesignedTest : public GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    designed = own(New<TCustFormTestForm>(nullptr));
    // The manager is found by the name it has in the description and then cast, so a missing
    // component and one of another type both give null and stop the test in SetUp.
    manager = dynamic_cast<TdxBarManager*>(designed->FindComponent("Gerente"));
    ASSERT_NE(manager, nullptr);
    showAndActivate(designed);
  }
  void TearDown() override {
    if (TdxBarCustomizingForm* f = openCustomizingForm()) f->Close();
    pumpUntilIdle();
    GuiTest::TearDown();
  }
  TForm* designed = nullptr;
  TdxBarManager* manager = nullptr;
};

TEST_F(CustFormDesignedTest, ADesignedToolbarMayBeResetButNotRenamedOrDeleted) {
  TdxBar* principal = manager->Bars()->Items(0);
  manager->SetCustomizing(true);
  TdxBarCustomizingForm* f = openCustomizingForm();
  ASSERT_NE(f, nullptr);
  pumpUntil([&] { return f->HandleAllocated() && IsWindowVisible(f->Handle()); });
  ASSERT_EQ(f->BarsListBox()->ItemIndex(), 0);
  EXPECT_TRUE(f->BBarReset->Visible());
  EXPECT_TRUE(f->BBarReset->Enabled());
  EXPECT_FALSE(f->BBarRename->Enabled()) << "a toolbar of the form keeps its name";
  EXPECT_FALSE(f->BBarDelete->Enabled());

  // The user changes the toolbar; Reset asks and brings the designed links back.
  principal->ItemLinks()->Items(1)->Free();
  ASSERT_EQ(principal->ItemLinks()->Count(), 1);
  boxes().SetAnswer(IDCANCEL);
  clickAt(f->BBarReset, controlCentre(f->BBarReset));
  pumpUntilIdle();
  EXPECT_EQ(principal->ItemLinks()->Count(), 1) << "Cancel resets nothing";
  boxes().SetAnswer(IDOK);
  clickAt(f->BBarReset, controlCentre(f->BBarReset));
  pumpUntilIdle();
  ASSERT_EQ(boxes().Calls().size(), 2u);
  // The recorded boxes were not cleared after the cancelled attempt, so the confirmed one is call
  // 1 of two.
  EXPECT_EQ(boxes().Calls()[1].Text, "Are you sure you want to reset the changes made to the 'Principal' toolbar?");
  expectBoxes();
  EXPECT_EQ(principal->ItemLinks()->Count(), 2) << "the designed links are back";
}

// --- Options page ------------------------------------------------------------------------

TEST_F(CustFormTest, OptionCheckBoxesWriteTheManagersProperties) {
  TdxBarCustomizingForm* f = open();
  ASSERT_NE(f, nullptr);
  clickTab(f->PageControl, f->TabSheet3);
  EXPECT_TRUE(f->EnhancedOptionsPanel->Visible());
  EXPECT_FALSE(f->StandardOptionsPanel->Visible());
  EXPECT_TRUE(f->CBMenusShowRecentItemsFirst->Checked());
  EXPECT_TRUE(f->CBShowFullMenusAfterDelay->Enabled());

  clickAt(f->CBLargeIconsEx, Point(6, f->CBLargeIconsEx->Height() / 2));
  EXPECT_TRUE(pumpUntil([&] { return manager->LargeIcons(); }));
  // The options are clicked in an order that respects their dependence. Tooltips are switched off
  // to see the shortcut option disabled, then on again, because a disabled check box would ignore
  // the later click on it.
  clickAt(f->CBMenusShowRecentItemsFirst, Point(6, 8));
  EXPECT_TRUE(pumpUntil([&] { return !manager->MenusShowRecentItemsFirst(); }));
  EXPECT_FALSE(f->CBShowFullMenusAfterDelay->Enabled()) << "the delay needs recent items first";
  clickAt(f->CBHint1Ex, Point(6, 8));
  EXPECT_TRUE(pumpUntil([&] { return !manager->ShowHint(); }));
  EXPECT_FALSE(f->CBHint2Ex->Enabled()) << "shortcut keys need tooltips";
  clickAt(f->CBHint1Ex, Point(6, 8));
  EXPECT_TRUE(pumpUntil([&] { return manager->ShowHint(); }));
  clickAt(f->CBHint2Ex, Point(6, 8));
  EXPECT_TRUE(pumpUntil([&] { return manager->ShowShortCutInHint(); }));

  // The animation combo: keys choose the index, which is the value.
  f->ComboBoxMenuAnimationsEx->SetFocus();
  pumpUntilIdle();
  // The combo starts at "(None)", index 0, so three steps down give index 3, "Slide". The wait is
  // on the manager's value, not the combo's, to show that the choice was written through.
  pressKey(VK_DOWN);
  pressKey(VK_DOWN);
  pressKey(VK_DOWN);
  EXPECT_TRUE(pumpUntil([&] { return manager->MenuAnimations() == TdxBarMenuAnimations::maSlide; }))
      << "index " << static_cast<Integer>(manager->MenuAnimations());

  // A change made elsewhere shows at once.
  manager->SetLargeIcons(false);
  EXPECT_FALSE(f->CBLargeIconsEx->Checked());
  manager->SetMenuAnimations(TdxBarMenuAnimations::maFade);
  EXPECT_EQ(f->ComboBoxMenuAnimationsEx->ItemIndex(), 4);
}

TEST_F(CustFormTest, StandardLookShowsOnlyItsOwnOptions) {
  manager->SetStyle(bmsStandard);
  TdxBarCustomizingForm* f = open();
  ASSERT_NE(f, nullptr);
  clickTab(f->PageControl, f->TabSheet3);
  EXPECT_TRUE(f->StandardOptionsPanel->Visible());
  EXPECT_FALSE(f->EnhancedOptionsPanel->Visible());
  EXPECT_EQ(f->CBLargeIcons->Caption(), "&Large icons");
  // The two panels have separate check boxes for the same manager property, so this one must work
  // just as its counterpart on the other panel does.
  clickAt(f->CBHint2, Point(6, 8));
  EXPECT_TRUE(pumpUntil([&] { return manager->ShowShortCutInHint(); }));
  // Switching the look switches the panels.
  manager->SetStyle(bmsFlat);
  EXPECT_FALSE(f->StandardOptionsPanel->Visible());
  EXPECT_TRUE(f->EnhancedOptionsPanel->Visible());
}

TEST_F(CustFormTest, HelpButtonFollowsShowHelpButton) {
  TdxBarCustomizingForm* f = open();
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(f->BHelp->Visible()) << "hidden by default";
  struct Clicks : TObject {
    int count = 0;
    void Click(TObject*) { ++count; }
  } clicks;
  manager->SetOnHelpButtonClick(TNotifyEvent(&clicks, &Clicks::Click));
  manager->SetShowHelpButton(true);
  EXPECT_TRUE(f->BHelp->Visible());
  // The click is aimed through the form, so the button's position is added to that of the panel
  // holding it. With the layout tested above this gives x = 8 + 12 = 20 and y = 274 + 7 + 11 =
  // 292.
  clickAt(f, Point(f->BHelp->Left() + 12, f->PanelBottom->Top() + f->BHelp->Top() + 11));
  EXPECT_TRUE(pumpUntil([&] { return clicks.count == 1; }));
}

// --- Commands page ---------------------------------------------------------------------

TEST_F(CustFormTest, CommandsPageListsVisibleCategoriesAndDescribesTheSelectedCommand) {
  TdxBarCustomizingForm* f = open();
  ASSERT_NE(f, nullptr);
  clickTab(f->PageControl, f->TabSheet2);
  EXPECT_EQ(rows(f->LCategories->Items()), (std::vector<std::string>{"Arquivo", "Editar"}))
      << "a category whose visible flag is off is not listed";
  EXPECT_EQ(rows(f->LCommands()->Items()), (std::vector<std::string>{"&Abrir", "Gerar estrato"}));
  // The command with a description is chosen first, so that the empty text expected after the
  // second click is a real change and not the state at the start.
  clickCommand(f, 0);
  EXPECT_TRUE(pumpUntil([&] { return f->DescriptionLabel->Caption() == "Abre um banco de dados"; }));
  clickCommand(f, 1);
  EXPECT_TRUE(pumpUntil([&] { return f->DescriptionLabel->Caption().empty(); })) << "no description clears the text";

  // Row 1 of this list stands for category 2, since the invisible category takes no row. Using the
  // row number directly as the category would show "Segredo" instead.
  const TRect second = f->LCategories->ItemRect(1);
  clickAt(f->LCategories, Point(20, (second.top + second.bottom) / 2));
  EXPECT_TRUE(pumpUntil([&] { return rows(f->LCommands()->Items()) == std::vector<std::string>{"Copiar"}; }))
      << "the hidden category's items are skipped: the second row is Editar";
}

TEST_F(CustFormTest, TheWheelOverAListScrollsItWhileTheFocusIsElsewhere) {
  // Twelve more commands make 14 rows of 22 pixels, 308 in all, in a list 151 pixels high. Without
  // them every row would fit and the wheel could not move the list.
  for (Integer i = 0; i < 12; ++i) button("Extra" + IntToStr(i), "Comando " + IntToStr(i), 0, "");
  TdxBarCustomizingForm* f = open();
  ASSERT_NE(f, nullptr);
  clickTab(f->PageControl, f->TabSheet2);
  // The focus is put on another control on purpose: the wheel must act on the list under the mouse
  // pointer and not on the focused window.
  f->BClose->SetFocus();
  pumpUntilIdle();
  ASSERT_EQ(f->LCommands()->TopIndex(), 0);
  moveMouseTo(f->LCommands()->ClientToScreen(Point(40, 40)));
  INPUT wheel{};
  wheel.type = INPUT_MOUSE;
  wheel.mi.dwFlags = MOUSEEVENTF_WHEEL;
  // A negative amount turns the wheel towards the user, which scrolls down. The field is unsigned,
  // so the value is converted explicitly and keeps its bit pattern.
  wheel.mi.mouseData = static_cast<DWORD>(-WHEEL_DELTA);
  SendInput(1, &wheel, sizeof(INPUT));
  // The expected distance is the user's system setting. The start value 3 stays in use if the
  // system call fails to fill it in.
  UINT lines = 3;
  SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  EXPECT_TRUE(pumpUntil([&] { return f->LCommands()->TopIndex() == static_cast<Integer>(lines); }))
      << "a notch down scrolls the system's wheel lines; top row " << f->LCommands()->TopIndex();
}

TEST_F(CustFormTest, ACommandDraggedOntoAToolbarAddsItsLink) {
  TdxBarCustomizingForm* f = open();
  ASSERT_NE(f, nullptr);
  clickTab(f->PageControl, f->TabSheet2);
  ASSERT_EQ(extra->ItemLinks()->Count(), 1);
  TdxBarControl* bar = extra->Control();
  ASSERT_NE(bar, nullptr);
  const TRect last = extra->ItemLinks()->Items(0)->ItemRect();
  // The drop point lies 4 pixels to the right of the last link, still on the toolbar, so the new
  // link must come after it as number 1. The link's rectangle is relative to the toolbar and is
  // turned into screen coordinates for the drag.
  const TPoint target = bar->ClientToScreen(Point(last.right + 4, (last.top + last.bottom) / 2));
  const TPoint from = commandPoint(f, 0);
  // A press without moving only selects.
  clickCommand(f, 0);
  EXPECT_EQ(extra->ItemLinks()->Count(), 1);
  dragWithOwnInput(f->LCommands()->ClientToScreen(from), target);
  EXPECT_TRUE(pumpUntil([&] { return extra->ItemLinks()->Count() == 2; })) << "the drop adds a link";
  // The second link is read only if it exists, because a failed EXPECT does not end the test and
  // an index out of range would follow.
  if (extra->ItemLinks()->Count() == 2) EXPECT_EQ(extra->ItemLinks()->Items(1)->Item(), abrir);
}

// --- Command rows by pixels --------------------------------------------------------------

class CommandRowsTest : public CustFormTest {
protected:
  // The commands list of the first category with "Abrir" (a glyph) and "Gerar estrato"
  // (none) after a drop-down button with a glyph.
  TdxBarCustomizingForm* rowsForm(TdxBarManagerStyle Style) {
    // Look and glyph are set before the form opens, so the rows are drawn with them from the
    // start.
    manager->SetStyle(Style);
    squareGlyph(abrir->Glyph(), clRed);
    TdxBarCustomizingForm* f = open();
    if (!f) return nullptr;
    clickTab(f->PageControl, f->TabSheet2);
    return f;
  }
  // The rows as they show once the list has lost the focus (no focus rectangle over them).
  void captureRows(TdxBarCustomizingForm* F, TBitmap& Shot, const std::string& Name) {
    // Focus goes to the neighbouring list, which keeps the selection in the commands list but
    // takes away the dotted rectangle that would disturb the sampled pixels.
    F->LCategories->SetFocus();
    pumpUntilIdle();
    captureClient(F->LCommands(), Shot);
    savePng(Shot, Name);
  }
};

TEST_F(CommandRowsTest, StandardLookRaisesOnlyTheSelectedGlyphBox) {
  TdxBarCustomizingForm* f = rowsForm(bmsStandard);
  ASSERT_NE(f, nullptr);
  clickCommand(f, 0);
  pumpUntilIdle();
  TBitmap shot;
  captureRows(f, shot, "custform_rows_standard");
  const TRect row0 = f->LCommands()->ItemRect(0), row1 = f->LCommands()->ItemRect(1);
  // Selected row with a glyph: a raised edge around the 23-pixel box (highlight at its top
  // left, shadow at its bottom right), the glyph inside, the caption on the highlight colour.
  EXPECT_EQ(hexOf(pixelAt(shot, row0.left, row0.top + 5)), hexOf(sys(COLOR_BTNHIGHLIGHT)));
  EXPECT_EQ(hexOf(pixelAt(shot, row0.left + 22, row0.top + 5)), hexOf(sys(COLOR_BTNSHADOW)));
  // Colours are stored with red in the lowest byte, so 0x0000FF is pure red. With the 16-pixel
  // glyph centred in the 23-pixel box it starts at 3, and pixel 11 of the row is pixel 8 of the
  // glyph, inside its red square of 4 to 11.
  EXPECT_EQ(hexOf(pixelAt(shot, row0.left + 11, row0.top + 11)), hexOf(0x0000FF)) << "the red glyph";
  EXPECT_EQ(hexOf(pixelAt(shot, row0.left + 26, row0.top + 2)), hexOf(sys(COLOR_HIGHLIGHT)));
  // The unselected row without a glyph: an empty box on button face, never an edge.
  EXPECT_EQ(hexOf(pixelAt(shot, row1.left, row1.top + 5)), hexOf(sys(COLOR_BTNFACE)));
  EXPECT_EQ(hexOf(pixelAt(shot, row1.left + 11, row1.top + 11)), hexOf(sys(COLOR_BTNFACE)));
  EXPECT_EQ(hexOf(pixelAt(shot, row1.left + 26, row1.top + 2)), hexOf(sys(COLOR_BTNFACE)));
  // Below the last row: the unselected background.
  EXPECT_EQ(hexOf(pixelAt(shot, 5, row1.bottom + 3)), hexOf(sys(COLOR_BTNFACE)));
}

TEST_F(CommandRowsTest, FlatLookFillsAndFramesTheSelectedRow) {
  TdxBarCustomizingForm* f = rowsForm(bmsFlat);
  ASSERT_NE(f, nullptr);
  clickCommand(f, 1);
  pumpUntilIdle();
  TBitmap shot;
  captureRows(f, shot, "custform_rows_flat");
  const TRect row0 = f->LCommands()->ItemRect(0), row1 = f->LCommands()->ItemRect(1);
  // The expected colour is mixed from system colours by the library's own functions, so the test
  // holds under any colour scheme. The result is turned into a plain RGB value to be comparable
  // with a captured pixel.
  const uint32_t selected = static_cast<uint32_t>(ColorToRGB(dxGetNearestColor(dxMixSystemColors(-2, 30, 72))));
  // Selected row: the whole row in the flat selected colour inside a highlight frame.
  EXPECT_EQ(hexOf(pixelAt(shot, row1.left + 5, row1.top)), hexOf(sys(COLOR_HIGHLIGHT)));
  EXPECT_EQ(hexOf(pixelAt(shot, row1.left + 5, row1.top + 5)), hexOf(selected)) << "the glyph box too";
  EXPECT_EQ(hexOf(pixelAt(shot, row1.right - 5, row1.top + 5)), hexOf(selected));
  // Unselected row: a button-face box as wide as the row is high, the rest on the window colour.
  EXPECT_EQ(hexOf(pixelAt(shot, row0.left + 1, row0.top + 1)), hexOf(sys(COLOR_BTNFACE)));
  // A row is 22 pixels high, so the box covers columns 0 to 21 and column 22 is the first one on
  // the window colour.
  EXPECT_EQ(hexOf(pixelAt(shot, row0.left + 22, row0.top + 1)), hexOf(sys(COLOR_WINDOW)));
  // The glyph of an unselected row is drawn lightened, as the flat look shows glyphs at rest.
  const uint32_t glyph = pixelAt(shot, row0.left + 11, row0.top + 11);
  // The lowest byte is red and the third is blue. A lightened red such as 0x4C4CFF passes: full
  // red, blue below 0xC0. Plain red fails the last part, while white and fuchsia both fail on
  // their blue of 0xFF.
  EXPECT_TRUE((glyph & 0xFF) == 0xFF && (glyph >> 16) < 0xC0 && glyph != 0x0000FF) << hexOf(glyph);
  EXPECT_EQ(hexOf(pixelAt(shot, 5, row1.bottom + 3)), hexOf(sys(COLOR_WINDOW))) << "flat lists sit on the window colour";
}

TEST_F(CommandRowsTest, DropDownButtonShowsItsArrowPartAndASubItemItsArrowOnly) {
  gerar->SetButtonStyle(bsDropDown);
  auto* sub = new TdxBarSubItem(form);
  sub->SetName("Mais");
  sub->SetCaption("Mais");
  // Category 0 is the one shown when the page opens, so the submenu appears as the third row,
  // after the two buttons.
  sub->SetCategory(0);
  TdxBarCustomizingForm* f = rowsForm(bmsStandard);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->LCommands()->Items()->Count(), 3);
  TBitmap shot;
  captureClient(f->LCommands(), shot);
  const TRect drop = f->LCommands()->ItemRect(1), subRow = f->LCommands()->ItemRect(2);
  // The 13-pixel part: an etched line at its left, the arrow (3 wide, 7 high) at right - 9.
  EXPECT_EQ(hexOf(pixelAt(shot, drop.right - 13, drop.top + 10)), hexOf(sys(COLOR_BTNSHADOW)));
  EXPECT_EQ(hexOf(pixelAt(shot, drop.right - 9, drop.top + 10)), hexOf(sys(COLOR_BTNTEXT)));
  EXPECT_EQ(hexOf(pixelAt(shot, subRow.right - 13, subRow.top + 10)), hexOf(sys(COLOR_BTNFACE))) << "no part";
  EXPECT_EQ(hexOf(pixelAt(shot, subRow.right - 9, subRow.top + 10)), hexOf(sys(COLOR_BTNTEXT))) << "the arrow";
}

// --- Screenshots of the pages -------------------------------------------------------------

TEST_F(CustFormTest, PagesAsTheyShow) {
  TdxBarCustomizingForm* f = open();
  ASSERT_NE(f, nullptr);
  TTabSheet* pages[] = {f->TabSheet1, f->TabSheet2, f->TabSheet3};
  const char* names[] = {"custform_toolbars", "custform_commands", "custform_options"};
  // The pages are clicked in turn, and the index ties each page to the file name of its picture.
  // The pump before the capture lets the page finish painting.
  for (Integer i = 0; i < 3; ++i) {
    clickTab(f->PageControl, pages[i]);
    pumpUntilIdle();
    TBitmap shot;
    captureWindow(f->Handle(), shot);
    EXPECT_FALSE(savePng(shot, names[i]).empty());
    EXPECT_TRUE(pages[i]->Showing());
  }
}

// --- Name dialog -------------------------------------------------------------------------

TEST_F(CustFormTest, NameDialogTextsByKindAndMode) {
  struct Case {
    // Kind 0 is a toolbar and 1 a category. The meaning of Mode depends on the kind: 1 renames a
    // toolbar but inserts a category, whose renaming is mode 2.
    Integer Kind, Mode;
    const char* Caption;
    const char* Label;
  };
  const Case cases[] = {{0, 0, "Add Toolbar", "&Toolbar name:"},
                        {0, 1, "Rename Toolbar", "&Toolbar name:"},
                        {1, 0, "Add Category", "&Category name:"},
                        {1, 1, "Insert Category", "&Category name:"},
                        {1, 2, "Rename Category", "&Category name:"}};
  for (const Case& c : cases) {
    TObjectPtr<TdxBarNameEd> dialog(New<TdxBarNameEd>(nullptr));
    // Setup alone fills in the texts, so the dialog is checked without being shown. A new dialog
    // is made for each case, so nothing carries over from the case before.
    dialog->Setup("x", c.Kind, c.Mode, manager, nullptr);
    EXPECT_EQ(dialog->Caption(), c.Caption);
    EXPECT_EQ(dialog->LName->Caption(), c.Label);
    EXPECT_EQ(dialog->BOK->Caption(), "OK");
    EXPECT_EQ(dialog->BCancel->Caption(), "Cancel");
    EXPECT_EQ(dialog->ClientWidth(), 266);
    EXPECT_EQ(dialog->ClientHeight(), 87);
  }
}

TEST_F(CustFormTest, CategoryNamesMayRepeatAndTheDialogShows) {
  // The name is that of an existing category and is accepted unchanged with Return. The same
  // situation with a toolbar brings up the duplicate message.
  std::string name = "Arquivo";
  std::string shotPath;
  NameDriver driver(form, {[&](TdxBarNameEd* d) {
    TBitmap shot;
    captureWindow(d->Handle(), shot);
    shotPath = savePng(shot, "custform_name_dialog");
    pressKey(VK_RETURN);
  }});
  EXPECT_TRUE(EditName(name, 1, 0, manager, nullptr)) << "a category name is never compared";
  EXPECT_TRUE(driver.Ran);
  EXPECT_EQ(name, "Arquivo");
  EXPECT_FALSE(shotPath.empty());
}

// --- New-item dialog -----------------------------------------------------------------------

TEST_F(CustFormTest, NewItemDialogProposesNamesAndMakesTheItem) {
  std::vector<std::string> types, categories;
  std::string proposedButton, proposedSub;
  ItemDriver driver(form, {[&](TdxBarItemAddEditor* d) {
    types = rows(d->ComboBox1->Items());
    categories = rows(d->ComboBox2->Items());
    proposedButton = d->Edit1->Text();
    d->ComboBox1->SetFocus();
    pumpUntilIdle();
    // The type list starts at TdxBarButton, row 0, so four steps down reach TdxBarSubItem, row 4.
    // A new type put before it in the list changes this count.
    for (int i = 0; i < 4; ++i) pressKey(VK_DOWN);
    pumpUntilIdle();
    // Read after pumping, because the proposed name has to follow the newly chosen type:
    // "dxBarButton1" becomes "dxBarSubItem1", the class name without its T and with a number.
    proposedSub = d->Edit1->Text();
    d->Edit2->SetFocus();
    selectAllText();
    typeText("Mais");
    pressKey(VK_RETURN);
  }});
  TdxBarItem* item = AddNewItem(manager, 2);
  ASSERT_TRUE(driver.Ran);
  EXPECT_EQ(types, (std::vector<std::string>{"TdxBarButton", "TdxBarEdit", "TCustomdxBarCombo", "TdxBarCombo",
                                             "TdxBarSubItem", "TdxBarListItem", "TdxBarContainerItem"}));
  // Unlike the commands page, this dialog lists the invisible category too, so row and category
  // index agree and the 2 passed to AddNewItem means Editar.
  EXPECT_EQ(categories, (std::vector<std::string>{"Arquivo", "Oculta", "Editar"}));
  EXPECT_EQ(proposedButton, "dxBarButton1");
  EXPECT_EQ(proposedSub, "dxBarSubItem1");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(Is<TdxBarSubItem>(item));
  EXPECT_EQ(item->Name(), "dxBarSubItem1");
  EXPECT_EQ(item->Caption(), "Mais");
  EXPECT_EQ(item->Category(), 2);
  EXPECT_EQ(item->Owner(), form);
  EXPECT_EQ(item->BarManager(), manager);
}

TEST_F(CustFormTest, NewItemWithAnInvalidNameKeepsTheDialogOpenWithAFreshProposal) {
  bool stayedOpen = false;
  std::string proposal;
  const Integer items = manager->ItemCount();
  ItemDriver driver(form, {[&](TdxBarItemAddEditor* d) {
                             d->Edit1->SetFocus();
                             selectAllText();
                             // The text cannot be a component name, since it starts with a digit
                             // and contains a space. The refusal must leave the dialog open with a
                             // valid proposal, which the second step reads before cancelling.
                             typeText("1 errado");
                             pressKey(VK_RETURN);
                           },
                           [&](TdxBarItemAddEditor* d) {
                             stayedOpen = d->Visible() && d->ModalResult() == mrNone;
                             proposal = d->Edit1->Text();
                             pressKey(VK_ESCAPE);
                           }});
  EXPECT_EQ(AddNewItem(manager, 0), nullptr) << "cancelled at the end";
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(proposal, "dxBarButton1");
  EXPECT_EQ(manager->ItemCount(), items) << "the refused item is gone";
}

// --- The "... modify" button --------------------------------------------------------------

// While the popup menu is open (its own message loop runs): notes the button's state and
// where the menu window stands, then closes the menu with Esc.
class MenuWatcher : public TObject {
public:
  MenuWatcher(TComponent* Owner, TdxBarPopupMenu* Menu, TCheckableButton* Button) : menu_(Menu), button_(Button) {
    // The timer is needed because the click does not return while the menu's own loop runs; the
    // ticks are delivered by that loop. It belongs to the owner passed in and so outlives the
    // watcher.
    timer_ = New<TTimer>(Owner);
    timer_->SetInterval(50);
    timer_->SetOnTimer(TNotifyEvent(this, &MenuWatcher::Tick));
  }
  // The timer remains with its owner, so it is stopped here; a later tick would otherwise call a
  // method of a destroyed object.
  ~MenuWatcher() override { timer_->SetEnabled(false); }
  bool done = false, downWhileOpen = false;
  RECT menuRect{};

private:
  void Tick(TObject*) {
    if (done || !menu_->PoppedUp() || !menu_->MenuWindow()) return;
    // Set before anything else, so that further ticks neither overwrite the noted values nor press
    // Esc a second time. The state is read before the key, as the button comes up once the menu
    // has closed.
    done = true;
    downWhileOpen = button_->Down();
    GetWindowRect(menu_->MenuWindow()->Handle(), &menuRect);
    pressKey(VK_ESCAPE);
  }
  TdxBarPopupMenu* menu_;
  TCheckableButton* button_;
  TTimer* timer_;
};

TEST_F(CustFormTest, ModifyButtonDropsItsMenuBelowItselfAndComesUpWhenItCloses) {
  auto* menu = new TdxBarPopupMenu(form);
  menu->SetBarManager(manager);
  menu->ItemLinks()->Add()->SetItem(abrir);
  auto* modify = new TCheckableButton(form);
  modify->SetParent(form);
  modify->SetBounds(10, 80, 65, 17);
  modify->SetCaption("... modify");
  modify->SetDropDownMenu(menu);
  pumpUntilIdle();
  MenuWatcher watcher(form, menu, modify);
  clickAt(modify, Point(20, 8));
  // Both conditions are needed: the menu is closed before it opens as well, so waiting for that
  // alone could end before the watcher has seen it.
  ASSERT_TRUE(pumpUntil([&] { return watcher.done && !menu->PoppedUp(); }));
  EXPECT_TRUE(watcher.downWhileOpen) << "down while its menu is open";
  // The button is 17 pixels high, so the menu's top left corner must stand at the button's left
  // edge, 17 pixels below its top, in screen coordinates.
  const TPoint bottomLeft = modify->ClientToScreen(Point(0, modify->Height()));
  EXPECT_EQ(watcher.menuRect.left, bottomLeft.x);
  EXPECT_EQ(watcher.menuRect.top, bottomLeft.y) << "the menu drops below the button";
  EXPECT_FALSE(modify->Down()) << "up again once the menu closed";
  delete menu;
  EXPECT_EQ(modify->DropDownMenu(), nullptr) << "a freed menu is let go";
}

// --- Group items dialog ------------------------------------------------------------------

TEST_F(CustFormTest, GroupItemsDialogListsTheOtherGroupsAndTheCategoriesItems) {
  TdxBarGroup* only = manager->AddGroup();
  only->SetName("Grupo1");
  {
    TObjectPtr<TfrmAddGroupItems> dialog(New<TfrmAddGroupItems>(nullptr));
    dialog->Fill(only);
    // Headings carry a leading "~". Items of the invisible category are listed here as well, and
    // the first dialog ends with its block before the second group is added.
    EXPECT_EQ(rows(dialog->lbGroupItems->Items()),
              (std::vector<std::string>{"~Arquivo", "&Abrir", "Gerar estrato", "~Oculta", "Segredo", "~Editar", "Copiar"}))
        << "with one group there is no groups section";
  }
  TdxBarGroup* second = manager->AddGroup();
  second->SetName("Grupo2");
  // Making "Abrir" a member of the group first shows that the dialog still lists it; members are
  // not filtered out.
  only->AddMember(abrir);
  TObjectPtr<TfrmAddGroupItems> dialog(New<TfrmAddGroupItems>(nullptr));
  dialog->Fill(only);
  EXPECT_EQ(rows(dialog->lbGroupItems->Items()),
            (std::vector<std::string>{"~< Groups >", "Grupo2", "~Arquivo", "&Abrir", "Gerar estrato", "~Oculta", "Segredo",
                                      "~Editar", "Copiar"}))
      << "the group itself is never listed";
  EXPECT_EQ(dialog->lbGroupItems->ItemRect(1).bottom - dialog->lbGroupItems->ItemRect(1).top,
            dialog->lbGroupItems->Canvas()->TextHeight("Qq") + 2);
}

TEST_F(CustFormTest, GroupItemsDialogReturnsTheChosenRows) {
  TdxBarGroup* first = manager->AddGroup();
  first->SetName("Grupo1");
  TdxBarGroup* second = manager->AddGroup();
  second->SetName("Grupo2");
  TList chosen;
  Integer selectedInList = -1;
  ModalDialogDriver<TfrmAddGroupItems> driver(form, {[&](TfrmAddGroupItems* d) {
    // "Segredo", then Shift+Down over the "Editar" heading to "Copiar".
    TListBox* list = d->lbGroupItems;
    // Counting from 0, the rows are the groups heading, Grupo2, ~Arquivo and its two buttons,
    // ~Oculta, and then "Segredo" as 6. The local rectangle shares its name with the fixture's
    // button only inside this step; the check after the dialog uses the button.
    const TRect segredo = list->ItemRect(6);
    clickAt(list, Point(30, (segredo.top + segredo.bottom) / 2));
    pressKey(VK_DOWN, true);
    pressKey(VK_DOWN, true);
    selectedInList = list->SelCount();
    pressKey(VK_RETURN);
  }});
  ASSERT_TRUE(AddGroupItems(first, &chosen));
  ASSERT_TRUE(driver.Ran);
  // The selection covers rows 6, 7 and 8. Row 7 is the "Editar" heading, so three selected rows
  // give two returned items.
  EXPECT_EQ(selectedInList, 3);
  ASSERT_EQ(chosen.Count(), 2) << "a heading adds nothing";
  EXPECT_EQ(chosen.Items(0), static_cast<void*>(segredo));
  EXPECT_EQ(chosen.Items(1), static_cast<void*>(copiar));
}

}  // namespace

namespace {

// Whether Upper lies above Lower in the order of the top-level windows.
bool isAbove(HWND Upper, HWND Lower) {
  // The walk starts at the window just below Upper and goes down the stacking order. Two equal
  // handles therefore give false, as does a Lower that stands higher.
  for (HWND w = GetWindow(Upper, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT))
    if (w == Lower) return true;
  return false;
}

}  // namespace

// A toolbar made with "New..." and named with OK floats beside the form, and the customizing
// form stays above the form it customizes, active, so that its "Close" ends customizing.
TEST_F(CustFormTest, TheFormStaysAboveItsOwnerAfterANewToolbarIsNamed) {
  TdxBarCustomizingForm* f = open();
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(isAbove(f->Handle(), form->Handle()));
  // Return accepts the proposed name, which is "Custom 1" because no toolbar of that pattern
  // exists yet.
  NameDriver driver(form, {[&](TdxBarNameEd*) { pressKey(VK_RETURN); }});
  clickAt(f->BBarNew, controlCentre(f->BBarNew));
  ASSERT_TRUE(driver.Ran);
  pumpUntilIdle();
  TdxBar* added = manager->BarByCaption("Custom 1");
  ASSERT_NE(added, nullptr);
  // The floating toolbar must really have a window on screen, since its appearance is what could
  // disturb the order and activation checked next.
  ASSERT_TRUE(added->Control() && IsWindowVisible(added->Control()->Handle()));
  EXPECT_TRUE(isAbove(f->Handle(), form->Handle())) << "the customizing form above the form it customizes";
  EXPECT_EQ(GetActiveWindow(), f->Handle()) << "the customizing form is active again";
  clickAt(f->BClose, controlCentre(f->BClose));
  EXPECT_TRUE(pumpUntil([&] { return !manager->Customizing(); })) << "Close ends customizing";
}
