// The main menu bar of a form: Ctrl+Tab moving menu mode between bars, F1 on items, the
// close button shown by ShowCloseButton (its pixels in the Standard and Flat looks and its
// click), the manager's options that hide emptied bars, and an MDI frame's main menu bar
// merging the maximized child's main menu after the child's system menu, with the child's
// caption buttons at its end.
#include <memory>
#include <string>
#include <vector>

#include "TestFramework.h"
#include "dx/bars/dxBarBars.h"
#include "dx/bars/dxBarContainerItems.h"
#include "dx/bars/dxBarControl.h"
#include "dx/bars/dxBarCustomizing.h"
#include "dx/bars/dxBarDock.h"
#include "dx/bars/dxBarItem.h"
#include "dx/bars/dxBarMDI.h"
#include "dx/bars/dxBarManager.h"
#include "dx/bars/dxBarMenus.h"
#include "dx/bars/dxBarTypes.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestSupport.h"
#include "tests/dx/bars/BarTestSupport.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

using namespace guitest;

namespace {

struct MDIRecorder : TObject {
  std::vector<std::string> log;
  void Click(TObject* Sender) { log.push_back("click:" + static_cast<TComponent*>(Sender)->Name()); }
  void CloseButton(TObject*) { log.push_back("close button"); }
  bool Help(Word Command, NativeInt Data, bool& CallHelp) {
    log.push_back("help:" + IntToStr(Command) + ":" + IntToStr(static_cast<Integer>(Data)));
    CallHelp = false;
    return true;
  }
  void BarAdd(TObject*, TdxBar* Bar) { log.push_back("add:" + Bar->Caption()); }
  void BarDelete(TObject*, TdxBar* Bar) { log.push_back("delete:" + Bar->Caption()); }
  void Merge(TObject*, TdxBarManager* Child, bool AddItems) { log.push_back(AddItems ? "merge" : "unmerge"); }
};

TPoint screenCentreOf(TdxBarItemLink* Link) { return bartest::linkScreenCentre(Link); }
using bartest::screenCentreOf;

bool isEmptyRect(const TRect& R) { return R.right <= R.left || R.bottom <= R.top; }

// Pixels of Shot inside R (bar client coordinates) whose colour is Color.
Integer countColor(TBitmap& Shot, const TRect& R, uint32_t Color) {
  Integer n = 0;
  for (Integer y = R.top; y < R.bottom; ++y)
    for (Integer x = R.left; x < R.right; ++x)
      if (pixelAt(Shot, x, y) == Color) ++n;
  return n;
}

class MainMenuTest : public ::testing::Test {
protected:
  void SetUp() override {
    form.reset(New<TForm>(nullptr));
    form->SetBounds(40, 40, 520, 300);
    form->SetCaption("Principal");
    edit = new TEdit(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(20, 150, 150, 24);
    manager = new TdxBarManager(form.get());
    abrir = button("Abrir", "&Abrir");
    arquivo = subItem("Arquivo", "&Arquivo", {abrir});
    gera = button("Gera", "Gerar estrato");
    salva = button("Salva", "Salvar");
    filtra = button("Filtra", "Filtrar");
    mainBar = addBar("Menu principal", {arquivo});
    mainBar->SetIsMainMenu(true);
    mainBar->SetDockingStyle(dsTop);
    mainBar->SetVisible(true);
    tools = addBar("Principal", {gera, salva});
    tools->SetDockingStyle(dsTop);
    tools->SetRow(1);
    tools->SetVisible(true);
    data = addBar("Dados", {filtra});
    data->SetDockingStyle(dsTop);
    data->SetRow(2);
    data->SetVisible(true);
    showAndActivate(form.get());
    edit->SetFocus();
    moveMouseTo(Point(900, 900));
    pumpUntilIdle();
  }
  void TearDown() override {
    form.reset();
    pumpUntilIdle();
  }
  TdxBarButton* button(const std::string& Name, const std::string& Caption) {
    auto* b = new TdxBarButton(form.get());
    b->SetName(Name);
    b->SetCaption(Caption);
    b->SetOnClick(TNotifyEvent(&rec, &MDIRecorder::Click));
    return b;
  }
  TdxBarSubItem* subItem(const std::string& Name, const std::string& Caption, std::initializer_list<TdxBarItem*> Items) {
    auto* s = new TdxBarSubItem(form.get());
    s->SetName(Name);
    s->SetCaption(Caption);
    for (TdxBarItem* item : Items) s->ItemLinks()->Add()->SetItem(item);
    return s;
  }
  TdxBar* addBar(const std::string& Caption, std::initializer_list<TdxBarItem*> Items) {
    TdxBar* b = manager->Bars()->Add();
    b->SetCaption(Caption);
    for (TdxBarItem* item : Items) b->ItemLinks()->Add()->SetItem(item);
    return b;
  }
  // "Dados" alone holds the items of category 1; every other item is in "Default".
  void putFiltraInItsOwnCategory() {
    manager->Categories()->Add("Default");
    manager->Categories()->Add("Dados");
    for (TdxBarItem* item : {static_cast<TdxBarItem*>(abrir), static_cast<TdxBarItem*>(arquivo),
                             static_cast<TdxBarItem*>(gera), static_cast<TdxBarItem*>(salva)})
      item->SetCategory(0);
    filtra->SetCategory(1);
  }
  TdxBarItem* selectedItem() {
    TdxBarControl* bar = manager->MenuModeBar();
    return bar && bar->SelectedControl() ? bar->SelectedControl()->Item() : nullptr;
  }

  MDIRecorder rec;
  std::unique_ptr<TForm> form;
  TEdit* edit = nullptr;
  TdxBarManager* manager = nullptr;
  TdxBarButton *abrir = nullptr, *gera = nullptr, *salva = nullptr, *filtra = nullptr;
  TdxBarSubItem* arquivo = nullptr;
  TdxBar *mainBar = nullptr, *tools = nullptr, *data = nullptr;
};

// --- Ctrl+Tab.

// Alt puts the main menu in menu mode; Ctrl+Tab moves it to the next bar (its first
// link selected), round past the last bar to the first; Ctrl+Shift+Tab goes back. A
// hidden bar is passed over.
TEST_F(MainMenuTest, CtrlTabMovesMenuModeFromBarToBar) {
  pressKey(VK_MENU);
  ASSERT_TRUE(pumpUntil([&] { return manager->MenuModeBar() == mainBar->Control(); })) << "Alt opens menu mode";
  EXPECT_EQ(selectedItem(), arquivo);

  struct Step {
    bool back;
    TdxBar* bar;
    TdxBarItem* selected;
  };
  const Step steps[] = {{false, tools, gera}, {false, data, filtra}, {false, mainBar, arquivo},
                        {true, data, filtra}, {true, tools, gera}};
  for (const Step& step : steps) {
    if (step.back) pressWith({VK_CONTROL, VK_SHIFT}, VK_TAB);
    else pressWith({VK_CONTROL}, VK_TAB);
    pumpUntil([&] { return manager->MenuModeBar() == step.bar->Control(); });
    EXPECT_EQ(manager->MenuModeBar(), step.bar->Control())
        << (step.back ? "Ctrl+Shift+Tab" : "Ctrl+Tab") << " to " << step.bar->Caption();
    EXPECT_EQ(selectedItem(), step.selected) << step.bar->Caption();
    EXPECT_FALSE(mainBar->Control()->IsActive() && step.bar != mainBar) << "the bar left behind leaves menu mode";
  }

  data->SetVisible(false);
  pumpUntilIdle();
  pressWith({VK_CONTROL}, VK_TAB);
  pumpUntil([&] { return manager->MenuModeBar() == mainBar->Control(); });
  EXPECT_EQ(manager->MenuModeBar(), mainBar->Control()) << "a hidden bar has no window and is passed over";

  pressKey(VK_ESCAPE);
  pumpUntil([&] { return !manager->MenuModeBar(); });
  EXPECT_EQ(manager->MenuModeBar(), nullptr);
  EXPECT_EQ(GetFocus(), edit->Handle()) << "the focus goes back where it was";
  EXPECT_TRUE(rec.log.empty()) << "moving between bars clicks nothing";
}

// Ctrl+Tab with a sub-menu open from the main menu closes it on the way.
TEST_F(MainMenuTest, CtrlTabClosesTheMenusOfTheBarItLeaves) {
  pressKey(VK_MENU);
  pumpUntil([&] { return manager->MenuModeBar() != nullptr; });
  pressKey(VK_DOWN);
  auto menuOpen = [&] {
    auto* menu = dynamic_cast<TdxBarSubMenuControl*>(arquivo->ItemLinks()->BarControl());
    return menu && menu->HandleAllocated() && IsWindowVisible(menu->Handle());
  };
  ASSERT_TRUE(pumpUntil(menuOpen)) << "Down opens the sub-menu";
  pressWith({VK_CONTROL}, VK_TAB);
  pumpUntil([&] { return manager->MenuModeBar() == tools->Control(); });
  EXPECT_EQ(manager->MenuModeBar(), tools->Control());
  EXPECT_FALSE(menuOpen());
  EXPECT_EQ(selectedItem(), gera);
  pressKey(VK_ESCAPE);
  pumpUntilIdle();
}

// --- F1.

// Help asked over a bar window names the item's help context: a popup under the item
// when the form has the help border icon, else the plain context; an item without a
// context shows nothing. The system names the window and the mouse point in HELPINFO.
TEST_F(MainMenuTest, HelpOverAToolbarButtonShowsItsContext) {
  Application->SetOnHelp(THelpEvent(&rec, &MDIRecorder::Help));
  gera->SetHelpContext(310);
  TdxBarControl* bar = tools->Control();
  auto askHelp = [&](TdxBarItemLink* Link) {
    HELPINFO info{};
    info.cbSize = sizeof(info);
    info.iContextType = HELPINFO_WINDOW;
    info.hItemHandle = bar->Handle();
    TPoint p = screenCentreOf(Link);
    info.MousePos = POINT{p.x, p.y};
    SendMessageA(form->Handle(), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  };
  askHelp(tools->ItemLinks()->Items(0));
  EXPECT_EQ(rec.log, std::vector<std::string>{"help:" + IntToStr(HELP_CONTEXT) + ":310"});

  rec.log.clear();
  form->SetBorderIcons(TBorderIcons{biSystemMenu, biHelp});
  askHelp(tools->ItemLinks()->Items(0));
  const TRect& r = tools->ItemLinks()->Items(0)->ItemRect();
  POINT under{(r.left + r.right) / 2, r.bottom};
  ClientToScreen(bar->Handle(), &under);
  ASSERT_EQ(rec.log.size(), 2u);
  EXPECT_EQ(rec.log[0], "help:" + IntToStr(HELP_SETPOPUP_POS) + ":" + IntToStr(MAKELONG(under.x, under.y)))
      << "the popup stands under the middle of the button";
  EXPECT_EQ(rec.log[1], "help:" + IntToStr(HELP_CONTEXTPOPUP) + ":310");

  rec.log.clear();
  askHelp(tools->ItemLinks()->Items(1));
  EXPECT_TRUE(rec.log.empty()) << "no context, no help";
  Application->SetOnHelp(THelpEvent());
}

// With a menu open, the selected entry's context is used, else the context of the item
// that opened the menu; the menus close.
TEST_F(MainMenuTest, HelpInAnOpenMenuTakesTheSelectedOrTheOpeningItem) {
  Application->SetOnHelp(THelpEvent(&rec, &MDIRecorder::Help));
  arquivo->SetHelpContext(20);
  pressKey(VK_MENU);
  pumpUntil([&] { return manager->MenuModeBar() != nullptr; });
  pressKey(VK_DOWN);
  auto menu = [&] { return dynamic_cast<TdxBarSubMenuControl*>(arquivo->ItemLinks()->BarControl()); };
  ASSERT_TRUE(pumpUntil([&] { return menu() && menu()->SelectedControl(); }));
  HELPINFO info{};
  info.cbSize = sizeof(info);
  info.iContextType = HELPINFO_WINDOW;
  info.hItemHandle = edit->Handle();
  SendMessageA(edit->Handle(), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  ASSERT_FALSE(rec.log.empty()) << "the help of a window of the form goes to the bars while menus are open";
  EXPECT_EQ(rec.log.back(), "help:" + IntToStr(HELP_CONTEXT) + ":20") << "Abrir has none: Arquivo's";
  pumpUntil([&] { return !manager->MenuModeBar(); });
  EXPECT_EQ(manager->MenuModeBar(), nullptr) << "the menus close";
  Application->SetOnHelp(THelpEvent());
}

// --- The close button of the main menu bar.

// ShowCloseButton puts a close button at the end of the main menu bar, one menu-button
// wide, on the bar's last line; the Standard look draws the system's close glyph, the
// Flat look the glyph on the bar's face; without the option the place is plain face.
TEST_F(MainMenuTest, ShowCloseButtonDrawsTheButtonAtTheEndOfTheMainMenu) {
  TdxBarControl* bar = mainBar->Control();
  EXPECT_FALSE(bar->HasCaptionButtons());
  EXPECT_TRUE(isEmptyRect(bar->GetCaptionButtonRect(2)));
  for (TdxBarManagerStyle style : {bmsStandard, bmsFlat}) {
    const std::string name = style == bmsStandard ? "standard" : "flat";
    manager->SetStyle(style);
    manager->SetShowCloseButton(false);
    pumpUntilIdle();
    bar = mainBar->Control();
    // The bar's one line holds "Arquivo" across its whole thickness, so the button
    // centres on that line at its end.
    Integer w = GetSystemMetrics(SM_CXMENUSIZE) - 2, h = GetSystemMetrics(SM_CYMENUSIZE) - 4;
    Integer end = bar->ClientWidth() - (bar->HasMark() ? TdxBarControl::MarkSize : 0);
    TRect expected = Bounds(end - w, (bar->ClientHeight() - h) / 2, w, h);
    TBitmap without;
    captureClient(bar, without);
    Integer darkWithout = countColor(without, expected, GetSysColor(COLOR_BTNTEXT));

    manager->SetShowCloseButton(true);
    pumpUntilIdle();
    ASSERT_TRUE(bar->HasCaptionButtons()) << name;
    EXPECT_FALSE(bar->HasMdiButtons());
    TRect close = bar->GetCaptionButtonRect(2);
    EXPECT_EQ(rectText(close), rectText(expected)) << name;
    EXPECT_TRUE(isEmptyRect(bar->GetCaptionButtonRect(0))) << "no minimize button without an MDI child";
    TBitmap with;
    captureClient(bar, with);
    savePng(with, "mainmenu-close-button-" + name);
    Integer darkWith = countColor(with, close, GetSysColor(COLOR_BTNTEXT));
    EXPECT_EQ(darkWithout, 0) << name << ": the place is empty without the option";
    EXPECT_GE(darkWith, 8) << name << ": the close glyph is drawn";
    uint32_t corner = pixelAt(with, close.right - 1, close.bottom - 1);
    if (style == bmsStandard)
      EXPECT_EQ(hexOf(corner), hexOf(GetSysColor(COLOR_3DDKSHADOW))) << "the system's raised button frame";
    else
      EXPECT_EQ(hexOf(corner), hexOf(pixelAt(without, close.right - 1, close.bottom - 1)))
          << "the flat button has no frame of its own while not hot";
  }
}

// A click on the close button runs OnCloseButtonClick; a press released away from it does
// nothing; the button highlights under the mouse in the Flat look.
TEST_F(MainMenuTest, TheCloseButtonRunsItsEventOnARelease) {
  manager->SetOnCloseButtonClick(TNotifyEvent(&rec, &MDIRecorder::CloseButton));
  manager->SetStyle(bmsFlat);
  manager->SetShowCloseButton(true);
  pumpUntilIdle();
  TdxBarControl* bar = mainBar->Control();
  TRect close = bar->GetCaptionButtonRect(2);
  TPoint centre = screenCentreOf(bar, close);
  moveMouseTo(centre);
  pumpUntil([&] { return bar->HotCaptionButton() == 2; });
  EXPECT_EQ(bar->HotCaptionButton(), 2);
  TBitmap hot;
  captureClient(bar, hot);
  savePng(hot, "mainmenu-close-button-flat-hot");
  EXPECT_NE(hexOf(pixelAt(hot, close.left + 2, close.top + 2)), hexOf(GetSysColor(COLOR_BTNFACE)))
      << "the hot face is the selection colour";

  dragWithOwnInput(centre, Point(centre.x - 80, centre.y + 60));
  pumpUntilIdle();
  EXPECT_TRUE(rec.log.empty()) << "released away from the button";
  EXPECT_EQ(bar->PressedCaptionButton(), -1);
  clickAt(bar, guitest::centreOf(close));
  pumpUntil([&] { return !rec.log.empty(); });
  EXPECT_EQ(rec.log, std::vector<std::string>{"close button"});
}

// A bar freed while its close button is hot leaves no hot button behind: a move over
// another bar's buttons would otherwise reset the freed bar (which crashed the program).
TEST_F(MainMenuTest, AFreedBarLeavesNoHotCaptionButtonBehind) {
  manager->SetStyle(bmsFlat);
  manager->SetShowCloseButton(true);
  pumpUntilIdle();
  TdxBarControl* bar = mainBar->Control();
  moveMouseTo(screenCentreOf(bar, bar->GetCaptionButtonRect(2)));
  ASSERT_TRUE(pumpUntil([&] { return bar->HotCaptionButton() == 2; }));
  EXPECT_EQ(TdxBarControl::CaptionButtonsBar(), bar);
  form.reset();
  EXPECT_EQ(TdxBarControl::CaptionButtonsBar(), nullptr);
}

// --- Manager options and events.

// AutoHideEmptyBars: hiding a category's items hides the bars that become empty, and only
// those; showing them again brings back exactly those bars. Switching the option off
// forgets which bars it hid.
TEST_F(MainMenuTest, HidingACategoryHidesTheBarsItEmpties) {
  putFiltraInItsOwnCategory();
  TdxBar* empty = addBar("Vazia", {});
  empty->SetDockingStyle(dsTop);
  empty->SetRow(3);
  empty->SetVisible(true);
  manager->SetAutoHideEmptyBars(true);
  pumpUntilIdle();

  manager->SetCategoryItemsVisible(1, ivNever);
  pumpUntilIdle();
  EXPECT_FALSE(data->Visible()) << "Dados is emptied";
  EXPECT_TRUE(data->AutoHidden());
  EXPECT_TRUE(tools->Visible());
  EXPECT_TRUE(empty->Visible()) << "a bar empty before is left alone";
  EXPECT_FALSE(empty->AutoHidden());

  manager->SetCategoryItemsVisible(1, ivAlways);
  pumpUntilIdle();
  EXPECT_TRUE(data->Visible());
  EXPECT_FALSE(data->AutoHidden());
  ASSERT_NE(data->Control(), nullptr);
  EXPECT_EQ(data->ItemLinks()->ShownLinks().size(), 1u);

  manager->SetCategoryItemsVisible(1, ivNever);
  manager->SetAutoHideEmptyBars(false);
  EXPECT_FALSE(data->AutoHidden()) << "switching the option off clears the marks";
  manager->SetCategoryItemsVisible(1, ivAlways);
  EXPECT_FALSE(data->Visible()) << "so the bar stays hidden";
}

// A bar its emptied category hid, shown and then hidden again by the user through the
// toolbars popup, is the user's to show: the category coming back leaves it hidden.
TEST_F(MainMenuTest, ABarTheUserShowsByHandIsNoLongerTheCategorysToShow) {
  putFiltraInItsOwnCategory();
  manager->SetAutoHideEmptyBars(true);
  manager->SetCategoryItemsVisible(1, ivNever);
  pumpUntilIdle();
  ASSERT_TRUE(data->AutoHidden());
  // Right click on a toolbar, then the "Dados" row of the toolbars popup.
  auto toggleDados = [&] {
    rightClickAt(tools->Control(), Point(5, 5));
    auto* popup = dynamic_cast<TdxBarToolbarsPopup*>(dxBarActiveBarControl());
    ASSERT_NE(popup, nullptr) << "the toolbars popup opens";
    TdxBarItemLink* row = nullptr;
    for (TdxBarItemLink* link : popup->ItemLinks()->ShownLinks())
      if (link->Caption() == "Dados") row = link;
    ASSERT_NE(row, nullptr);
    const TRect& r = row->ItemRect();
    moveMouseTo(popup->ClientToScreen(guitest::centreOf(r)));
    clickAt(popup, guitest::centreOf(r));
    pumpUntil([&] { return dxBarActiveBarControl() == nullptr; });
    pumpUntilIdle();
  };
  toggleDados();
  ASSERT_TRUE(data->Visible()) << "shown by hand";
  EXPECT_FALSE(data->AutoHidden());
  toggleDados();
  ASSERT_FALSE(data->Visible()) << "hidden by hand";
  manager->SetCategoryItemsVisible(1, ivAlways);
  pumpUntilIdle();
  EXPECT_FALSE(data->Visible()) << "the bar the user hid stays hidden";
}

// A toolbar made the main menu bar at run time takes its whole row at once; the bar that
// was the main menu before gives its row back.
TEST_F(MainMenuTest, ABarMadeTheMainMenuTakesItsWholeRow) {
  TdxDockControl* site = manager->BuiltInDockControl(dsTop);
  ASSERT_LT(tools->Control()->Width(), site->ClientWidth()) << "a toolbar as long as its buttons";
  tools->SetIsMainMenu(true);
  pumpUntilIdle();
  EXPECT_TRUE(tools->WholeRow());
  EXPECT_FALSE(mainBar->IsMainMenu());
  EXPECT_EQ(tools->Control()->Width(), site->ClientWidth()) << "the new main menu bar spans its row";
  EXPECT_LT(mainBar->Control()->Width(), site->ClientWidth()) << "the old one is as long as its entries";
}

TEST_F(MainMenuTest, BarEventsAndRefusedValues) {
  manager->SetOnBarAdd(TdxBarEvent(&rec, &MDIRecorder::BarAdd));
  manager->SetOnBarDelete(TdxBarEvent(&rec, &MDIRecorder::BarDelete));
  TdxBar* extra = manager->Bars()->Add();
  extra->SetCaption("Extra");
  delete extra;
  ASSERT_EQ(rec.log.size(), 2u);
  EXPECT_EQ(rec.log[0], "add:") << "told when added, before it has a caption";
  EXPECT_EQ(rec.log[1], "delete:Extra");

  manager->SetLargeButtonArrowWidth(1);
  EXPECT_EQ(manager->LargeButtonArrowWidth(), 13) << "values below 2 are ignored";
  manager->SetLargeButtonArrowWidth(15);
  EXPECT_EQ(manager->LargeButtonArrowWidth(), 15);
  EXPECT_FALSE(manager->CanReset()) << "a manager made in code was never read from a form";
}

// OnDestroy runs as an item goes, while its links still stand; HasViews and ActiveLink
// follow the views the links have; a toolbar showing a freed item gives up its link.
TEST_F(MainMenuTest, AnItemTellsOfItsViewsAndOfItsGoing) {
  struct Watcher : TObject {
    Integer linksAtDestroy = -1;
    void Destroyed(TObject* Sender) { linksAtDestroy = static_cast<TdxBarItem*>(Sender)->LinkCount(); }
  } watcher;
  auto* extra = button("Extra", "Extra");
  EXPECT_FALSE(extra->HasViews()) << "not linked";
  tools->ItemLinks()->Add()->SetItem(extra);
  pumpUntilIdle();
  EXPECT_TRUE(extra->HasViews()) << "shown on a toolbar";
  EXPECT_TRUE(extra->HasViewOnToolbar());
  EXPECT_EQ(extra->ActiveLink(), nullptr) << "a button's view is not active";
  EXPECT_FALSE(abrir->HasViews()) << "its menu is closed";

  pressKey(VK_MENU);
  pumpUntil([&] { return manager->MenuModeBar() != nullptr; });
  pressKey(VK_DOWN);
  ASSERT_TRUE(pumpUntil([&] { return arquivo->ActiveLink() != nullptr; })) << "the sub-item's menu is open";
  EXPECT_EQ(arquivo->ActiveLink(), mainBar->ItemLinks()->Items(0));
  EXPECT_TRUE(abrir->HasViews()) << "in the open menu";
  pressKey(VK_ESCAPE);
  pressKey(VK_ESCAPE);
  pumpUntil([&] { return !manager->MenuModeBar(); });

  extra->SetOnDestroy(TNotifyEvent(&watcher, &decltype(watcher)::Destroyed));
  Integer before = tools->ItemLinks()->Count();
  delete extra;
  pumpUntilIdle();
  EXPECT_EQ(watcher.linksAtDestroy, 1) << "told before its links go";
  EXPECT_EQ(tools->ItemLinks()->Count(), before - 1);
  EXPECT_EQ(tools->ItemLinks()->ShownLinks().size(), 2u);
  EXPECT_FALSE(manager->LockUpdate()) << "the update lock taken while the links go is given back";
}

// A categorized item and a group are stored inside their manager (an uncategorized item
// stays with the form) and read back there.
TEST_F(MainMenuTest, CategorizedItemsAndGroupsAreStoredAsTheManagersChildren) {
  manager->SetName("BarManager");
  manager->Categories()->Add("Default");
  gera->SetCategory(0);
  TdxBarGroup* group = manager->AddGroup();
  group->SetName("Grupo");
  EXPECT_TRUE(gera->HasParent());
  EXPECT_EQ(gera->GetParentComponent(), manager);
  EXPECT_FALSE(salva->HasParent()) << "no category";
  EXPECT_EQ(salva->GetParentComponent(), nullptr);

  TMemoryStream binary;
  binary.WriteComponent(form.get());
  binary.SetPosition(0);
  TStringStream text;
  ObjectBinaryToText(&binary, &text);
  std::string stored = text.DataString();
  size_t managerAt = stored.find("object BarManager: TdxBarManager");
  ASSERT_NE(managerAt, std::string::npos) << stored;
  size_t geraAt = stored.find("object Gera: TdxBarButton");
  size_t grupoAt = stored.find("object Grupo: TdxBarGroup");
  size_t salvaAt = stored.find("object Salva: TdxBarButton");
  ASSERT_NE(geraAt, std::string::npos) << stored;
  ASSERT_NE(grupoAt, std::string::npos) << "the group is stored:\n" << stored;
  ASSERT_NE(salvaAt, std::string::npos) << stored;
  // Nested objects are indented one step further than the manager.
  auto indentOf = [&](size_t At) { return At - stored.rfind('\n', At) - 1; };
  EXPECT_EQ(indentOf(geraAt), indentOf(managerAt) + 2) << "inside the manager:\n" << stored;
  EXPECT_EQ(indentOf(grupoAt), indentOf(managerAt) + 2) << stored;
  EXPECT_EQ(indentOf(salvaAt), indentOf(managerAt)) << "beside the manager:\n" << stored;
  EXPECT_EQ(stored.find("object Gera", geraAt + 1), std::string::npos) << "stored once";
}

// --- MDI.

class MDITest : public ::testing::Test {
protected:
  void SetUp() override {
    Application->CreateForm(TForm::StaticClass(), &frame);
    frame->SetFormStyle(fsMDIForm);
    frame->SetBounds(40, 40, 640, 440);
    frame->SetCaption("Estratos");
    manager = new TdxBarManager(frame);
    manager->SetAlwaysMerge(alwaysMerge);
    arquivo = subItem(frame, "Arquivo", "&Arquivo");
    mainBar = manager->Bars()->Add();
    mainBar->SetCaption("Menu principal");
    mainBar->SetIsMainMenu(true);
    mainBar->SetDockingStyle(dsTop);
    mainBar->ItemLinks()->Add()->SetItem(arquivo);
    mainBar->SetVisible(true);
    showAndActivate(frame);

    child = New<TForm>(frame, 0);
    child->SetCaption("Tabela");
    child->SetBounds(20, 20, 300, 200);
    childManager = new TdxBarManager(child);
    editar = subItem(child, "Editar", "&Editar");
    filtro = subItem(child, "Filtro", "&Filtro");
    childBar = childManager->Bars()->Add();
    childBar->SetCaption("Menu da tabela");
    childBar->SetIsMainMenu(true);
    childBar->SetDockingStyle(dsTop);
    childBar->ItemLinks()->Add()->SetItem(editar);
    childBar->ItemLinks()->Add()->SetItem(filtro);
    childBar->SetVisible(true);
    child->SetFormStyle(fsMDIChild);
    pumpUntil([&] { return child->HandleAllocated() && IsWindowVisible(child->Handle()); });
    pumpUntilIdle();
  }
  void TearDown() override {
    frame->Free();
    pumpUntilIdle();
  }
  TdxBarSubItem* subItem(TComponent* Owner, const std::string& Name, const std::string& Caption) {
    auto* s = new TdxBarSubItem(Owner);
    s->SetName(Name);
    s->SetCaption(Caption);
    return s;
  }
  std::vector<std::string> mainCaptions() {
    std::vector<std::string> result;
    for (Integer i = 0; i < mainBar->ItemLinks()->Count(); ++i) {
      TdxBarItem* item = mainBar->ItemLinks()->Items(i)->Item();
      result.push_back(dynamic_cast<TSystemMenuSubItem*>(item) ? "(system)" : item->Caption());
    }
    return result;
  }
  void maximizeChild() {
    ShowWindow(child->Handle(), SW_MAXIMIZE);
    pumpUntil([&] { return manager->IsMDIChildMaximized(); });
    pumpUntilIdle();
  }

  bool alwaysMerge = false;
  MDIRecorder rec;
  TForm* frame = nullptr;
  TForm* child = nullptr;
  TdxBarManager *manager = nullptr, *childManager = nullptr;
  TdxBarSubItem *arquivo = nullptr, *editar = nullptr, *filtro = nullptr;
  TdxBar *mainBar = nullptr, *childBar = nullptr;
};

// Maximizing the child puts its system menu first on the frame's main menu bar and its
// own main menu after the frame's entries; the child's bar hides; the bar shows the
// child's minimize, restore and close buttons. Restoring takes it all back.
TEST_F(MDITest, AMaximizedChildsMenuIsMergedIntoTheMainMenuBar) {
  EXPECT_EQ(mainCaptions(), (std::vector<std::string>{"&Arquivo"}));
  EXPECT_TRUE(IsWindowVisible(childBar->Control()->Handle()));
  TBitmap before;
  captureWindow(frame->Handle(), before);
  savePng(before, "mdi-before-merge");
  maximizeChild();
  EXPECT_EQ(mainCaptions(), (std::vector<std::string>{"(system)", "&Arquivo", "&Editar", "&Filtro"}));
  EXPECT_FALSE(childBar->Visible()) << "the child's own bar hides while merged";
  TdxBarControl* bar = mainBar->Control();
  ASSERT_TRUE(bar->HasMdiButtons());
  Integer w = GetSystemMetrics(SM_CXMENUSIZE) - 2;
  TRect min = bar->GetCaptionButtonRect(0), restore = bar->GetCaptionButtonRect(1), close = bar->GetCaptionButtonRect(2);
  // The buttons end where the mark's room begins.
  Integer end = bar->ClientWidth() - (bar->HasMark() ? TdxBarControl::MarkSize : 0);
  EXPECT_EQ(close.right, end);
  EXPECT_EQ(close.left, restore.right + 2) << "the close button stands 2 pixels apart";
  EXPECT_EQ(restore.left, min.right);
  EXPECT_EQ(min.left, end - (3 * w + 2));
  EXPECT_TRUE(bar->IsCaptionButtonEnabled(1));
  TBitmap shot;
  captureWindow(frame->Handle(), shot);
  savePng(shot, "mdi-merged-main-menu");

  // The restore button, clicked for real, restores the child: the merge is undone.
  clickAt(bar, guitest::centreOf(restore));
  pumpUntil([&] { return !manager->IsMDIChildMaximized(); });
  pumpUntilIdle();
  EXPECT_FALSE(IsZoomed(child->Handle()));
  EXPECT_EQ(mainCaptions(), (std::vector<std::string>{"&Arquivo"}));
  EXPECT_TRUE(childBar->Visible()) << "the child's bar comes back";
  EXPECT_FALSE(mainBar->Control()->HasMdiButtons());
}

// Links assigned to the main menu while it shows a maximized child's system menu keep
// that entry first.
TEST_F(MDITest, LinksAssignedToTheMergedMainMenuKeepTheSystemMenuFirst) {
  maximizeChild();
  ASSERT_EQ(mainCaptions().front(), "(system)");
  TdxBar* other = manager->Bars()->Add();
  other->SetCaption("Outra");
  other->ItemLinks()->Add()->SetItem(arquivo);
  mainBar->ItemLinks()->Assign(other->ItemLinks());
  EXPECT_EQ(mainCaptions(), (std::vector<std::string>{"(system)", "&Arquivo"}));
}

// While a caption button is held the keys are its: none reaches the focused window.
TEST_F(MDITest, KeysWaitWhileACaptionButtonIsHeld) {
  auto* edit = new TEdit(frame);
  edit->SetParent(frame);
  edit->SetBounds(10, 200, 120, 24);
  maximizeChild();
  TdxBarControl* bar = mainBar->Control();
  TPoint restore = screenCentreOf(bar, bar->GetCaptionButtonRect(1));
  edit->SetFocus();
  pumpUntilIdle();
  TPoint away = Point(restore.x - 200, restore.y + 150);
  bool held = false;
  std::vector<InputStep> steps{{InputStep::Move, restore}, {InputStep::Down, restore},
                               {InputStep::Key, restore, 'X'},   {InputStep::Move, away},
                               {InputStep::Up, away}};
  playInput(steps, [&](int Taken) {
    if (Taken == 2) held = bar->PressedCaptionButton() == 1;
  });
  pumpUntil([&] { return bar->PressedCaptionButton() == -1; });
  pumpUntilIdle();
  EXPECT_TRUE(held) << "the restore button was held";
  EXPECT_EQ(edit->Text(), "") << "the key waited";
  EXPECT_TRUE(manager->IsMDIChildMaximized()) << "released away from the button";
  edit->SetFocus();
  typeText("y");
  EXPECT_TRUE(pumpUntil([&] { return edit->Text() == "y"; })) << "keys reach the edit again";
}

// A child's floating toolbar shows while its child is the active one and hides while
// another child is.
TEST_F(MDITest, AChildsFloatingBarFollowsTheChildsActivation) {
  TdxBar* floating = childManager->Bars()->Add();
  floating->SetCaption("Ferramentas");
  floating->ItemLinks()->Add()->SetItem(subItem(child, "Ordena", "Ordenar"));
  floating->SetFloatLeft(frame->Left() + 300);
  floating->SetFloatTop(frame->Top() + 250);
  floating->SetVisible(true);
  pumpUntilIdle();
  ASSERT_NE(floating->Control(), nullptr);
  HWND window = floating->Control()->Handle();
  SendMessageA(frame->ClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child->Handle()), 0);
  pumpUntil([&] { return IsWindowVisible(window); });
  EXPECT_TRUE(IsWindowVisible(window)) << "its child is active";

  TForm* other = New<TForm>(frame, 0);
  other->SetCaption("Outra");
  other->SetFormStyle(fsMDIChild);
  pumpUntil([&] { return other->HandleAllocated() && frame->ActiveMDIChild() == other; });
  pumpUntil([&] { return !IsWindowVisible(window); });
  EXPECT_FALSE(IsWindowVisible(window)) << "another child is active";

  SendMessageA(frame->ClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child->Handle()), 0);
  pumpUntil([&] { return IsWindowVisible(window); });
  EXPECT_TRUE(IsWindowVisible(window)) << "its child is active again";
}

// A floating bar hiding as its child loses the activation closes the menu open from it.
TEST_F(MDITest, AFloatingBarThatHidesClosesItsOpenMenu) {
  TdxBarSubItem* ordena = subItem(child, "Ordena", "Ordenar");
  auto* crescente = new TdxBarButton(child);
  crescente->SetName("Crescente");
  crescente->SetCaption("Crescente");
  ordena->ItemLinks()->Add()->SetItem(crescente);
  TdxBar* floating = childManager->Bars()->Add();
  floating->SetCaption("Ferramentas");
  floating->ItemLinks()->Add()->SetItem(ordena);
  floating->SetFloatLeft(frame->Left() + 300);
  floating->SetFloatTop(frame->Top() + 250);
  floating->SetVisible(true);
  pumpUntilIdle();
  TdxBarControl* window = floating->Control();
  ASSERT_NE(window, nullptr);
  pumpUntil([&] { return IsWindowVisible(window->Handle()); });
  TdxBarItemLink* link = floating->ItemLinks()->Items(0);
  moveMouseTo(screenCentreOf(link));
  clickAt(window, Point((link->ItemRect().left + link->ItemRect().right) / 2,
                        (link->ItemRect().top + link->ItemRect().bottom) / 2));
  auto menu = [&] { return dynamic_cast<TdxBarSubMenuControl*>(ordena->ItemLinks()->BarControl()); };
  ASSERT_TRUE(pumpUntil([&] { return menu() && IsWindowVisible(menu()->Handle()); })) << "the click opens Ordenar";

  TForm* other = New<TForm>(frame, 0);
  other->SetCaption("Outra");
  other->SetFormStyle(fsMDIChild);
  pumpUntil([&] { return other->HandleAllocated() && frame->ActiveMDIChild() == other; });
  ASSERT_TRUE(pumpUntil([&] { return !IsWindowVisible(window->Handle()); })) << "the bar hides";
  EXPECT_TRUE(pumpUntil([&] { return menu() == nullptr; })) << "and its menu closes";
  EXPECT_EQ(dxBarActiveBarControl(), nullptr);
}

// While the child's bars are customized the frame waits (disabled), yet the child's bars
// take the mouse: a link dragged along the child's toolbar moves there.
TEST_F(MDITest, AnMDIChildsBarsAreCustomizedWithTheMouse) {
  TdxBar* tools = childManager->Bars()->Add();
  tools->SetCaption("Ferramentas");
  tools->SetDockingStyle(dsTop);
  tools->SetRow(1);
  for (const char* name : {"Copiar", "Colar", "Apagar"}) {
    auto* b = new TdxBarButton(child);
    b->SetName(name);
    b->SetCaption(name);
    tools->ItemLinks()->Add()->SetItem(b);
  }
  tools->SetVisible(true);
  pumpUntilIdle();
  auto layout = [&] {
    std::string text;
    for (Integer i = 0; i < tools->ItemLinks()->Count(); ++i)
      text += (text.empty() ? "" : " ") + tools->ItemLinks()->Items(i)->Item()->Name();
    return text;
  };
  auto at = [&](Integer I, double Fx) {
    const TRect& r = tools->ItemLinks()->Items(I)->ItemRect();
    POINT p{r.left + static_cast<LONG>((r.right - r.left) * Fx), (r.top + r.bottom) / 2};
    ClientToScreen(tools->Control()->Handle(), &p);
    return Point(p.x, p.y);
  };
  childManager->SetCustomizing(true);
  ScopeExit done([&] { childManager->SetCustomizing(false); });
  pumpUntilIdle();
  ASSERT_TRUE(childManager->Customizing());
  EXPECT_FALSE(IsWindowEnabled(frame->Handle())) << "the frame waits while the child is customized";
  dragWithOwnInput(at(2, 0.5), at(0, 0.25));
  EXPECT_EQ(layout(), "Apagar Copiar Colar") << "the link moved along the child's toolbar";
}

// With AlwaysMerge the child's menu is merged as soon as the child is active and stays
// merged while it is restored; only the system menu entry comes and goes with maximizing.
class AlwaysMergeTest : public MDITest {
protected:
  AlwaysMergeTest() { alwaysMerge = true; }
};

TEST_F(AlwaysMergeTest, TheMenuStaysMergedWhileTheChildIsRestored) {
  EXPECT_EQ(mainCaptions(), (std::vector<std::string>{"&Arquivo", "&Editar", "&Filtro"}));
  EXPECT_FALSE(childBar->Visible());
  maximizeChild();
  EXPECT_EQ(mainCaptions(), (std::vector<std::string>{"(system)", "&Arquivo", "&Editar", "&Filtro"}));
  ShowWindow(child->Handle(), SW_RESTORE);
  pumpUntil([&] { return !manager->IsMDIChildMaximized(); });
  pumpUntilIdle();
  EXPECT_EQ(mainCaptions(), (std::vector<std::string>{"&Arquivo", "&Editar", "&Filtro"}));
  EXPECT_FALSE(childBar->Visible());
}

// OnMenuMerge takes the merge over: the links are left to it.
TEST_F(MDITest, OnMenuMergeDoesTheMergeItself) {
  manager->SetOnMenuMerge(TdxBarMenuMergeEvent(&rec, &MDIRecorder::Merge));
  maximizeChild();
  EXPECT_EQ(mainCaptions(), (std::vector<std::string>{"(system)", "&Arquivo"}));
  EXPECT_EQ(rec.log, std::vector<std::string>{"merge"});
  ShowWindow(child->Handle(), SW_RESTORE);
  pumpUntil([&] { return !manager->IsMDIChildMaximized(); });
  pumpUntilIdle();
  EXPECT_EQ(rec.log, (std::vector<std::string>{"merge", "unmerge"}));
  EXPECT_EQ(mainCaptions(), (std::vector<std::string>{"&Arquivo"}));
}

// The child's system menu as the system gives it on Windows: its close, restore, maximize
// and minimize entries carry the system's item pictures. Their bar entries take glyphs of
// their own for them.
TEST_F(MDITest, TheSystemMenusPicturedEntriesGetTheirGlyphs) {
  maximizeChild();
  HMENU sys = GetSystemMenu(child->Handle(), FALSE);
  ASSERT_NE(sys, nullptr);
  const std::pair<UINT, HBITMAP> pictures[] = {{SC_CLOSE, HBMMENU_POPUP_CLOSE},
                                               {SC_RESTORE, HBMMENU_POPUP_RESTORE},
                                               {SC_MAXIMIZE, HBMMENU_POPUP_MAXIMIZE},
                                               {SC_MINIMIZE, HBMMENU_POPUP_MINIMIZE}};
  for (const auto& [command, picture] : pictures) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_BITMAP;
    info.hbmpItem = picture;
    ASSERT_TRUE(SetMenuItemInfoA(sys, command, FALSE, &info));
  }
  auto* system = dynamic_cast<TSystemMenuSubItem*>(mainBar->ItemLinks()->Items(0)->Item());
  ASSERT_NE(system, nullptr);
  clickAt(mainBar->Control(), Point(4, 4));
  auto menu = [&] { return dynamic_cast<TdxBarSubMenuControl*>(system->ItemLinks()->BarControl()); };
  ASSERT_TRUE(pumpUntil([&] { return menu() && IsWindowVisible(menu()->Handle()); }));
  pumpUntilIdle();
  Integer pictured = 0;
  for (Integer i = 0; i < system->ItemLinks()->Count(); ++i) {
    TdxBarItem* item = system->ItemLinks()->Items(i)->Item();
    bool hasPicture = item->Tag() == SC_CLOSE || item->Tag() == SC_RESTORE || item->Tag() == SC_MAXIMIZE ||
                      item->Tag() == SC_MINIMIZE;
    SCOPED_TRACE(item->Caption());
    EXPECT_EQ(!item->Glyph()->Empty(), hasPicture);
    if (!hasPicture) continue;
    ++pictured;
    EXPECT_EQ(item->Glyph()->Width(), 16);
    if (item->Tag() == SC_CLOSE) {
      EXPECT_EQ(hexOf(item->Glyph()->Canvas()->Pixels(7, 7) & 0xFFFFFF), hexOf(0x000000)) << "the cross's middle";
      EXPECT_EQ(hexOf(item->Glyph()->Canvas()->Pixels(0, 15) & 0xFFFFFF), hexOf(0xFFFFFF)) << "its transparent corner";
    }
  }
  EXPECT_EQ(pictured, 4);
  TBitmap shot;
  captureWindow(menu()->Handle(), shot);
  savePng(shot, "mdi-system-menu-glyphs");
  pressKey(VK_ESCAPE);
  pressKey(VK_ESCAPE);
  pumpUntil([&] { return dxBarActiveBarControl() == nullptr; });
}

// --- Keys in the active child.

// The frame is the active window, but the keys belong to its active child: a shortcut of
// a button on the child's own toolbar runs it, and Alt with a letter of the child's main
// menu opens that entry. The frame's manager still serves its own main menu's shortcuts.
TEST_F(MDITest, KeysPressedInTheActiveChildReachTheChildsBars) {
  auto* gerar = new TdxBarButton(child);
  gerar->SetName("Gerar");
  gerar->SetCaption("Gerar estrato");
  gerar->SetShortCut(ShortCut('G', TShiftState{ssCtrl}));
  gerar->SetOnClick(TNotifyEvent(&rec, &MDIRecorder::Click));
  auto* copiar = new TdxBarButton(child);
  copiar->SetName("Copiar");
  copiar->SetCaption("&Copiar");
  editar->ItemLinks()->Add()->SetItem(copiar);
  TdxBar* tools = childManager->Bars()->Add();
  tools->SetCaption("Ferramentas");
  tools->SetDockingStyle(dsTop);
  tools->SetRow(1);
  tools->ItemLinks()->Add()->SetItem(gerar);
  tools->SetVisible(true);
  auto* abrir = new TdxBarButton(frame);
  abrir->SetName("Abrir");
  abrir->SetShortCut(ShortCut('O', TShiftState{ssCtrl}));
  abrir->SetOnClick(TNotifyEvent(&rec, &MDIRecorder::Click));
  arquivo->ItemLinks()->Add()->SetItem(abrir);
  pumpUntilIdle();
  ASSERT_EQ(frame->ActiveMDIChild(), child);
  ASSERT_EQ(GetActiveWindow(), frame->Handle());

  pressWith({VK_CONTROL}, 'G');
  pumpUntil([&] { return !rec.log.empty(); });
  EXPECT_EQ(rec.log, (std::vector<std::string>{"click:Gerar"})) << "the child's toolbar button ran";

  rec.log.clear();
  pressWith({VK_CONTROL}, 'O');
  pumpUntil([&] { return !rec.log.empty(); });
  EXPECT_EQ(rec.log, (std::vector<std::string>{"click:Abrir"})) << "the frame's main menu still answers";

  pressWith({VK_MENU}, 'E');
  auto menu = [&] { return dynamic_cast<TdxBarSubMenuControl*>(editar->ItemLinks()->BarControl()); };
  EXPECT_TRUE(pumpUntil([&] { return menu() && IsWindowVisible(menu()->Handle()); }))
      << "Alt+E opened the child's Editar menu";
  pressKey(VK_ESCAPE);
  pressKey(VK_ESCAPE);
  pumpUntilIdle();
}

// The system-menu entry, opened by a click, lists the child's system menu: its commands
// as buttons carrying their command and shortcut, enabled as the system menu says. A click
// on one runs that command in the child.
TEST_F(MDITest, TheSystemMenuEntryListsAndRunsTheChildsCommands) {
  maximizeChild();
  auto* system = dynamic_cast<TSystemMenuSubItem*>(mainBar->ItemLinks()->Items(0)->Item());
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->ChildWindow(), child->Handle());
  clickAt(mainBar->Control(), Point(4, 4));
  auto menu = [&] { return dynamic_cast<TdxBarSubMenuControl*>(system->ItemLinks()->BarControl()); };
  ASSERT_TRUE(pumpUntil([&] { return menu() && IsWindowVisible(menu()->Handle()); })) << "the system menu opens";
  pumpUntilIdle();
  HMENU sys = GetSystemMenu(child->Handle(), FALSE);
  Integer commands = 0;
  for (Integer i = 0; i < GetMenuItemCount(sys); ++i)
    if (!(GetMenuState(sys, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR)) ++commands;
  ASSERT_EQ(system->ItemLinks()->Count(), commands);
  TdxBarItemLink* restoreLink = nullptr;
  for (Integer i = 0; i < system->ItemLinks()->Count(); ++i) {
    TdxBarItem* item = system->ItemLinks()->Items(i)->Item();
    UINT state = GetMenuState(sys, static_cast<UINT>(item->Tag()), MF_BYCOMMAND);
    EXPECT_EQ(item->Enabled(), !(state & (MF_GRAYED | MF_DISABLED))) << item->Caption();
    if (item->Tag() == SC_CLOSE) EXPECT_EQ(item->ShortCut(), ShortCut(VK_F4, TShiftState{ssCtrl})) << "Ctrl+F4";
    if (item->Tag() == SC_RESTORE) restoreLink = system->ItemLinks()->Items(i);
  }
  ASSERT_NE(restoreLink, nullptr);
  ASSERT_TRUE(restoreLink->Item()->Enabled());
  moveMouseTo(screenCentreOf(restoreLink));
  clickAt(menu(), menu()->ScreenToClient(screenCentreOf(restoreLink)));
  pumpUntil([&] { return !IsZoomed(child->Handle()); });
  pumpUntilIdle();
  EXPECT_FALSE(IsZoomed(child->Handle())) << "Restore ran in the child";
  EXPECT_EQ(mainCaptions(), (std::vector<std::string>{"&Arquivo"}));
}

}  // namespace
