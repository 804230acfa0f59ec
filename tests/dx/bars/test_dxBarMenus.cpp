// Menus of the bar manager, driven by real input: keyboard menu mode (Alt, F10, arrows,
// Enter, Esc), item shortcuts and accelerators through the thread's hooks, sub-menus
// opened by a click, by hovering after the delay and by keys and closed by Esc or a press
// outside, popup menus at a point, placement against the screen's edges, scrolling of a
// long menu, and the menu's drawing in the Standard and Enhanced looks.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestFramework.h"
#include "dx/bars/dxBar.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"

using namespace guitest;

namespace {

class Recorder : public TObject {
public:
  std::vector<std::string> log;
  DWORD popupTick = 0;
  void Click(TObject* Sender) { log.push_back("click:" + static_cast<TComponent*>(Sender)->Name()); }
  void Popup(TObject* Sender) {
    popupTick = GetTickCount();
    log.push_back("popup:" + static_cast<TComponent*>(Sender)->Name());
  }
  void CloseUp(TObject* Sender) { log.push_back("closeup:" + static_cast<TComponent*>(Sender)->Name()); }
  bool has(const std::string& Entry) const {
    for (const std::string& e : log)
      if (e == Entry) return true;
    return false;
  }
};

// Runs Script once from a thread timer: the way to give input to a modal popup loop.
std::function<void()> pendingScript;
void CALLBACK runScript(HWND, UINT, UINT_PTR Id, DWORD) {
  KillTimer(nullptr, Id);
  std::function<void()> script = std::move(pendingScript);
  pendingScript = nullptr;
  if (script) script();
}
void runLater(std::function<void()> Script, UINT Delay = 150) {
  pendingScript = std::move(Script);
  SetTimer(nullptr, 0, Delay, runScript);
}

TdxBarSubMenuControl* menuOf(TdxBarSubItem* Item) {
  return dynamic_cast<TdxBarSubMenuControl*>(Item->ItemLinks()->BarControl());
}

bool isOpen(TdxBarSubItem* Item) {
  TdxBarSubMenuControl* menu = menuOf(Item);
  return menu && menu->HandleAllocated() && IsWindowVisible(menu->Handle());
}

TPoint screenCentreOf(TdxBarItemLink* Link) {
  const TRect& r = Link->ItemRect();
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(Link->BarControl()->Handle(), &p);
  return Point(p.x, p.y);
}

TRect screenRectOf(TdxBarItemLink* Link) {
  TRect r = Link->ItemRect();
  MapWindowPoints(Link->BarControl()->Handle(), nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

SIZE textSizeOf(TdxBarManager* Manager, const std::string& Text) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Manager->FontHandle());
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, Text.c_str(), static_cast<int>(Text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return size;
}
std::string text(const TRect& R) {
  return "(" + IntToStr(R.left) + ", " + IntToStr(R.top) + ", " + IntToStr(R.right) + ", " + IntToStr(R.bottom) + ")";
}
std::string text(const TPoint& P) { return "(" + IntToStr(P.x) + ", " + IntToStr(P.y) + ")"; }

Integer textWidthOf(TdxBarManager* Manager, const std::string& Text) { return textSizeOf(Manager, Text).cx; }

class MenuTest : public ::testing::Test {
public:
  void SetUp() override {
    form.reset(New<TForm>(nullptr));
    form->SetBounds(40, 40, 520, 300);
    form->SetCaption("Menus");
    edit = new TEdit(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(20, 150, 150, 24);
    manager = new TdxBarManager(form.get());
    abrir = button("Abrir", "&Abrir Projeto");
    projetos = button("Projetos", "Salvar &Projetos");
    salvar = button("Salvar", "&Salvar");
    salvar->SetShortCut(ShortCut('S', TShiftState{ssCtrl}));
    um = button("Um", "pesquisa.mdb");
    dois = button("Dois", "estratos.db");
    sobre = button("Sobre", "&Sobre");
    recentes = subItem("Recentes", "&Recentes", {um, dois});
    arquivos = subItem("Arquivos", "&Arquivos", {abrir, projetos, recentes, salvar});
    arquivos->ItemLinks()->Items(3)->SetBeginGroup(true);
    ajuda = subItem("Ajuda", "Aj&uda", {sobre});
    mainBar = manager->Bars()->Add();
    mainBar->SetCaption("Menu principal");
    mainBar->SetIsMainMenu(true);
    mainBar->SetDockingStyle(dsTop);
    mainBar->ItemLinks()->Add()->SetItem(arquivos);
    mainBar->ItemLinks()->Add()->SetItem(ajuda);
    mainBar->SetVisible(true);
    showAndActivate(form.get());
    edit->SetFocus();
    moveMouseTo(Point(700, 700));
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
    b->SetOnClick(TNotifyEvent(&rec, &Recorder::Click));
    return b;
  }
  TdxBarSubItem* subItem(const std::string& Name, const std::string& Caption, std::initializer_list<TdxBarItem*> Items) {
    auto* s = new TdxBarSubItem(form.get());
    s->SetName(Name);
    s->SetCaption(Caption);
    s->SetOnClick(TNotifyEvent(&rec, &Recorder::Click));
    s->SetOnPopup(TNotifyEvent(&rec, &Recorder::Popup));
    s->SetOnCloseUp(TNotifyEvent(&rec, &Recorder::CloseUp));
    for (TdxBarItem* item : Items) s->ItemLinks()->Add()->SetItem(item);
    return s;
  }
  TdxBarControl* bar() { return mainBar->Control(); }
  TdxBarItemLink* barLink(Integer i) { return mainBar->ItemLinks()->Items(i); }
  TdxBarItemLink* linkIn(TdxBarSubItem* Item, Integer i) { return Item->ItemLinks()->Items(i); }
  TdxBarItemControl* selectedIn(TdxBarSubItem* Item) {
    TdxBarSubMenuControl* menu = menuOf(Item);
    return menu ? menu->SelectedControl() : nullptr;
  }
  void clickOnScreen(const TPoint& P) {
    moveMouseTo(P);
    clickAt(form.get(), form->ScreenToClient(P));
  }
  // Opens "Arquivos" with a click on the main menu.
  void openArquivos() {
    clickOnScreen(screenCentreOf(barLink(0)));
    ASSERT_TRUE(pumpUntil([&] { return isOpen(arquivos); })) << "a click on the main menu opens its menu";
    pumpUntilIdle();
  }

  Recorder rec;
  std::unique_ptr<TForm> form;
  TEdit* edit = nullptr;
  TdxBarManager* manager = nullptr;
  TdxBarButton *abrir = nullptr, *projetos = nullptr, *salvar = nullptr, *um = nullptr, *dois = nullptr,
               *sobre = nullptr;
  TdxBarSubItem *arquivos = nullptr, *recentes = nullptr, *ajuda = nullptr;
  TdxBar* mainBar = nullptr;
};

// --- Keyboard menu mode.

TEST_F(MenuTest, AltOrF10EntersMenuModeAndTheKeysWalkAndRunTheMenu) {
  for (WORD key : {static_cast<WORD>(VK_MENU), static_cast<WORD>(VK_F10)}) {
    SCOPED_TRACE(key == VK_MENU ? "Alt" : "F10");
    rec.log.clear();
    pressKey(key);
    ASSERT_TRUE(pumpUntil([&] { return dxBarActiveBarControl() == bar(); })) << "the main menu takes the keyboard";
    EXPECT_EQ(bar()->SelectedControl(), barLink(0)->Control()) << "its first entry is selected";
    EXPECT_FALSE(isOpen(arquivos)) << "menu mode alone opens no menu";

    pressKey(VK_DOWN);
    ASSERT_TRUE(pumpUntil([&] { return isOpen(arquivos); })) << "Down opens the selected entry's menu";
    EXPECT_EQ(selectedIn(arquivos), linkIn(arquivos, 0)->Control()) << "with its first row selected";
    EXPECT_EQ(dxBarActiveBarControl(), menuOf(arquivos));
    pressKey(VK_DOWN);
    pumpUntilIdle();
    EXPECT_EQ(selectedIn(arquivos), linkIn(arquivos, 1)->Control());
    pressKey(VK_UP);
    pressKey(VK_UP);
    pumpUntilIdle();
    EXPECT_EQ(selectedIn(arquivos), linkIn(arquivos, 3)->Control()) << "Up from the first row wraps to the last";
    pressKey(VK_HOME);
    pressKey(VK_DOWN);
    pressKey(VK_RETURN);
    ASSERT_TRUE(pumpUntil([&] { return rec.has("click:Projetos"); })) << "Enter clicks the selected row";
    pumpUntilIdle();
    EXPECT_EQ(dxBarActiveBarControl(), nullptr) << "the click closes the chain";
    EXPECT_FALSE(isOpen(arquivos));
    EXPECT_EQ(manager->MenuModeBar(), nullptr);
    EXPECT_EQ(GetFocus(), edit->Handle()) << "the focus never left the edit";
    EXPECT_EQ(edit->Text(), "") << "no key reached the edit";
  }
}

TEST_F(MenuTest, EscClosesOneLevelAtATimeAndArrowsMoveAcrossTheMainMenu) {
  pressKey(VK_MENU);
  pressKey(VK_DOWN);
  ASSERT_TRUE(pumpUntil([&] { return isOpen(arquivos); }));
  pressKey(VK_RIGHT);
  ASSERT_TRUE(pumpUntil([&] { return isOpen(ajuda); })) << "Right on a plain row opens the next main-menu entry";
  EXPECT_FALSE(isOpen(arquivos));
  EXPECT_EQ(selectedIn(ajuda), linkIn(ajuda, 0)->Control());
  pressKey(VK_LEFT);
  ASSERT_TRUE(pumpUntil([&] { return isOpen(arquivos); })) << "Left goes back";
  EXPECT_FALSE(isOpen(ajuda));

  pressKey(VK_ESCAPE);
  pumpUntil([&] { return !isOpen(arquivos); });
  EXPECT_FALSE(isOpen(arquivos)) << "Esc closes the menu";
  EXPECT_EQ(dxBarActiveBarControl(), bar()) << "the main menu stays in menu mode";
  EXPECT_EQ(bar()->SelectedControl(), barLink(0)->Control());
  pressKey(VK_RIGHT);
  pumpUntilIdle();
  EXPECT_EQ(bar()->SelectedControl(), barLink(1)->Control()) << "with no menu open, Right only moves";
  EXPECT_FALSE(isOpen(ajuda));
  pressKey(VK_ESCAPE);
  ASSERT_TRUE(pumpUntil([&] { return dxBarActiveBarControl() == nullptr; })) << "a second Esc leaves menu mode";
  EXPECT_EQ(bar()->SelectedControl(), nullptr);
  EXPECT_TRUE(rec.has("closeup:Arquivos")) << "closing reports OnCloseUp";
}

// --- Shortcuts and accelerators.

TEST_F(MenuTest, ShortcutsAndAcceleratorsReachTheirItemsFromTheFocusedEdit) {
  pressWith({VK_CONTROL}, 'S');
  ASSERT_TRUE(pumpUntil([&] { return rec.has("click:Salvar"); })) << "Ctrl+S runs the item inside the menu";
  EXPECT_EQ(edit->Text(), "");
  EXPECT_EQ(dxBarActiveBarControl(), nullptr) << "no menu opens for a shortcut";

  rec.log.clear();
  salvar->SetEnabled(false);
  pressWith({VK_CONTROL}, 'S');
  pumpUntilIdle();
  EXPECT_FALSE(rec.has("click:Salvar")) << "a disabled item's shortcut does nothing";

  // Alt+U: the main menu's unique mnemonic opens that menu with its first row selected.
  pressWith({VK_MENU}, 'U');
  ASSERT_TRUE(pumpUntil([&] { return isOpen(ajuda); })) << "Alt and a mnemonic open the menu";
  EXPECT_EQ(selectedIn(ajuda), linkIn(ajuda, 0)->Control());
  // Inside the menu a unique mnemonic clicks its row.
  pressKey('S');
  ASSERT_TRUE(pumpUntil([&] { return rec.has("click:Sobre"); }));
  pumpUntilIdle();
  EXPECT_EQ(dxBarActiveBarControl(), nullptr);
  EXPECT_EQ(edit->Text(), "") << "neither the mnemonic nor Alt reached the edit";
}

// --- Sub-menus.

TEST_F(MenuTest, AClickOpensAMenuBelowItsEntryAndRunsOnPopupThenOnClick) {
  openArquivos();
  EXPECT_EQ(rec.log, (std::vector<std::string>{"popup:Arquivos", "click:Arquivos"}));
  TRect entry = screenRectOf(barLink(0));
  TdxBarSubMenuControl* menu = menuOf(arquivos);
  EXPECT_EQ(menu->Left(), entry.left);
  EXPECT_EQ(menu->Top(), entry.bottom) << "below the entry, its left edges in line";
  EXPECT_EQ(menu->SelectedControl(), nullptr) << "a menu opened by the mouse has no selection";

  // Layout by hand: rows a text size high from (2, 2), a 10-pixel separator before the
  // group, a 1-pixel border and a 2-pixel frame.
  Integer t = menu->TextSize();
  EXPECT_EQ(t, textSizeOf(manager, "0").cy + 6) << "the height of \"0\" plus 6";
  Integer widest = std::max({textWidthOf(manager, "Abrir Projeto") + 2 * t + 6,
                             textWidthOf(manager, "Salvar Projetos") + 2 * t + 6,
                             textWidthOf(manager, "Recentes") + 2 * t + 3,
                             textWidthOf(manager, "Salvar") + 2 * t + 6 + textWidthOf(manager, ShortCutToText(
                                                                                     ShortCut('S', TShiftState{ssCtrl}))) +
                                 t - 6});
  EXPECT_EQ(menu->ClientWidth(), widest + 6);
  EXPECT_EQ(menu->Width(), widest + 8);
  EXPECT_EQ(menu->Height(), 2 + 2 + 4 * t + 10 + 2);
  EXPECT_EQ(text(linkIn(arquivos, 0)->ItemRect()), text(Rect(2, 2, widest + 4, 2 + t)));
  EXPECT_EQ(linkIn(arquivos, 2)->ItemRect().top, 2 + 2 * t);
  EXPECT_EQ(linkIn(arquivos, 3)->ItemRect().top, 2 + 3 * t + 10) << "the group separator's room";

  // A click on the open entry leaves the menu open in the Enhanced look.
  clickOnScreen(screenCentreOf(barLink(0)));
  pumpUntilIdle();
  EXPECT_TRUE(isOpen(arquivos));
}

TEST_F(MenuTest, SubMenusOpenByClickByHoverAfterTheDelayAndByKeys) {
  openArquivos();
  TdxBarSubMenuControl* menu = menuOf(arquivos);

  // Hover: nothing before the delay, the menu after it.
  moveMouseTo(screenCentreOf(linkIn(arquivos, 1)));
  moveMouseTo(screenCentreOf(linkIn(arquivos, 2)));
  DWORD start = GetTickCount();
  pumpFor(200);
  EXPECT_FALSE(isOpen(recentes)) << "not before the hover delay";
  ASSERT_TRUE(pumpUntil([&] { return isOpen(recentes); }, 2000)) << "hovering opens the sub-menu";
  EXPECT_GE(GetTickCount() - start, TdxBarSubItemControl::HoverDelay - 50);
  // Beside its row, a menu edge above the row's top.
  TRect row = screenRectOf(linkIn(arquivos, 2));
  EXPECT_EQ(menuOf(recentes)->Left(), row.right);
  EXPECT_EQ(menuOf(recentes)->Top(), row.top - manager->PainterClass()->GetMenuEdgeSize());
  EXPECT_EQ(menuOf(recentes)->ParentBarControl(), menu);
  EXPECT_EQ(dxBarActiveBarControl(), menuOf(recentes));

  // Moving to a plain row closes the sub-menu after the delay; a click on the sub-item
  // opens it again at once.
  moveMouseTo(screenCentreOf(linkIn(arquivos, 0)));
  ASSERT_TRUE(pumpUntil([&] { return !isOpen(recentes); }, 2000)) << "leaving the row closes its menu";
  rec.popupTick = 0;
  DWORD pressed = GetTickCount();
  clickOnScreen(screenCentreOf(linkIn(arquivos, 2)));
  ASSERT_TRUE(pumpUntil([&] { return isOpen(recentes); }, 2000));
  EXPECT_LT(rec.popupTick - pressed, TdxBarSubItemControl::HoverDelay) << "a click does not wait for the delay";

  // Esc closes only the innermost menu; Right on the sub-item opens it again with its first
  // row selected.
  pressKey(VK_ESCAPE);
  ASSERT_TRUE(pumpUntil([&] { return !isOpen(recentes); }));
  EXPECT_TRUE(isOpen(arquivos));
  EXPECT_EQ(dxBarActiveBarControl(), menu);
  EXPECT_EQ(menu->SelectedControl(), linkIn(arquivos, 2)->Control()) << "the opener stays selected";
  pressKey(VK_RIGHT);
  ASSERT_TRUE(pumpUntil([&] { return isOpen(recentes); })) << "Right opens the sub-menu";
  EXPECT_EQ(selectedIn(recentes), linkIn(recentes, 0)->Control());
  pressKey(VK_LEFT);
  ASSERT_TRUE(pumpUntil([&] { return !isOpen(recentes); })) << "Left goes back to the parent menu";
  EXPECT_TRUE(isOpen(arquivos));

  // A press outside every menu closes them all; the form gets the press.
  pressKey(VK_RIGHT);
  ASSERT_TRUE(pumpUntil([&] { return isOpen(recentes); }));
  clickOnScreen(edit->ClientToScreen(Point(5, 5)));
  ASSERT_TRUE(pumpUntil([&] { return dxBarActiveBarControl() == nullptr; })) << "a press outside closes the chain";
  EXPECT_FALSE(isOpen(recentes));
  EXPECT_FALSE(isOpen(arquivos));
  EXPECT_TRUE(rec.has("closeup:Recentes"));
  EXPECT_TRUE(rec.has("closeup:Arquivos"));
  EXPECT_EQ(bar()->SelectedControl(), nullptr);
}

TEST_F(MenuTest, AClickOnARowRunsItsItemAndClosesEveryMenu) {
  openArquivos();
  clickOnScreen(screenCentreOf(linkIn(arquivos, 2)));
  ASSERT_TRUE(pumpUntil([&] { return isOpen(recentes); }));
  clickOnScreen(screenCentreOf(linkIn(recentes, 1)));
  ASSERT_TRUE(pumpUntil([&] { return rec.has("click:Dois"); }));
  pumpUntilIdle();
  EXPECT_EQ(dxBarActiveBarControl(), nullptr);
  EXPECT_FALSE(isOpen(recentes));
  EXPECT_FALSE(isOpen(arquivos));
  EXPECT_EQ(menuOf(arquivos), nullptr) << "closed menus are freed";
}

TEST_F(MenuTest, FreeingTheFormWithAnOpenMenuLeavesNoChainAndNoHooks) {
  openArquivos();
  clickOnScreen(screenCentreOf(linkIn(arquivos, 2)));
  ASSERT_TRUE(pumpUntil([&] { return isOpen(recentes); }));
  form.reset();
  pumpUntilIdle();
  EXPECT_EQ(dxBarActiveBarControl(), nullptr);
  EXPECT_FALSE(dxBarHooks::Installed()) << "the last manager took the hooks away";
  pressKey(VK_MENU);
  pumpUntilIdle();
  EXPECT_EQ(dxBarActiveBarControl(), nullptr);
}

// --- Popup menus.

class PopupMenuTest : public MenuTest {
public:
  void SetUp() override {
    MenuTest::SetUp();
    copiar = button("Copiar", "&Copiar");
    colar = button("Colar", "C&olar");
    popup = new TdxBarPopupMenu(form.get());
    popup->SetName("Contexto");
    popup->SetOnCloseUp(TNotifyEvent(&rec, &Recorder::CloseUp));
    popup->ItemLinks()->Add()->SetItem(copiar);
    popup->ItemLinks()->Add()->SetItem(colar);
    popup->ItemLinks()->Add()->SetItem(recentes);
  }
  TdxBarButton *copiar = nullptr, *colar = nullptr;
  TdxBarPopupMenu* popup = nullptr;
};

TEST_F(PopupMenuTest, PopupAtAPointRunsUntilAnItemIsChosen) {
  struct Case {
    const char* name;
    std::function<void(PopupMenuTest*)> input;
    const char* chosen;
  };
  std::vector<Case> cases = {
      {"mouse", [](PopupMenuTest* t) { t->clickOnScreen(screenCentreOf(t->popup->ItemLinks()->Items(1))); }, "click:Colar"},
      {"right button", [](PopupMenuTest* t) {
         moveMouseTo(screenCentreOf(t->popup->ItemLinks()->Items(0)));
         rightClickAt(t->form.get(), t->form->ScreenToClient(screenCentreOf(t->popup->ItemLinks()->Items(0))));
       }, "click:Copiar"},
      {"keys", [](PopupMenuTest*) {
         pressKey(VK_DOWN);
         pressKey(VK_DOWN);
         pressKey(VK_RETURN);
       }, "click:Colar"},
      {"mnemonic", [](PopupMenuTest*) { pressKey('O'); }, "click:Colar"},
      {"Esc", [](PopupMenuTest*) { pressKey(VK_ESCAPE); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The menu must not open under a resting cursor, which would select a row.
    moveMouseTo(Point(700, 700));
    rec.log.clear();
    TPoint placed{-1, -1};
    runLater([&] {
      if (TdxBarSubMenuControl* menu = popup->MenuWindow()) placed = Point(menu->Left(), menu->Top());
      popup->Popup(301, 302);  // a second call while open does nothing
      c.input(this);
    });
    popup->Popup(300, 300);
    EXPECT_FALSE(popup->PoppedUp());
    EXPECT_EQ(text(placed), text(Point(300, 300))) << "the menu's top-left corner at the point";
    if (c.chosen) EXPECT_TRUE(rec.has(c.chosen)) << "Popup returns after the chosen item ran";
    else EXPECT_TRUE(std::none_of(rec.log.begin(), rec.log.end(), [](const std::string& e) { return e.rfind("click:", 0) == 0; }));
    EXPECT_TRUE(rec.has("closeup:Contexto"));
    pumpUntilIdle();
    EXPECT_EQ(popup->MenuWindow(), nullptr);
    EXPECT_EQ(dxBarActiveBarControl(), nullptr);
  }
}

TEST_F(PopupMenuTest, FreeingTheFormWhileThePopupRunsEndsItsLoop) {
  runLater([&] {
    ASSERT_NE(popup->MenuWindow(), nullptr);
    form.reset();
  });
  popup->Popup(300, 300);
  pumpUntilIdle();
  EXPECT_EQ(dxBarActiveBarControl(), nullptr);
  EXPECT_FALSE(dxBarHooks::Installed());
}

TEST_F(PopupMenuTest, MenusNearTheScreenEdgesOpenTowardsTheRoom) {
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  TRect placed, child, row;
  bool flippedV = false, childFlippedH = false;
  runLater([&] {
    TdxBarSubMenuControl* menu = popup->MenuWindow();
    placed = menu->BoundsRect();
    flippedV = menu->FlippedVertically();
    // Down to the sub-item, Right opens it: no room on the right, so it opens on the left.
    pressKey(VK_END);
    pressKey(VK_RIGHT);
    pumpUntil([&] { return isOpen(recentes); });
    if (isOpen(recentes)) {
      child = menuOf(recentes)->BoundsRect();
      childFlippedH = menuOf(recentes)->FlippedHorizontally();
      row = screenRectOf(popup->ItemLinks()->Items(2));
    }
    pressKey(VK_ESCAPE);
    pressKey(VK_ESCAPE);
  });
  popup->Popup(work.right - 10, work.bottom - 5);
  Integer w = placed.right - placed.left, h = placed.bottom - placed.top;
  EXPECT_EQ(placed.right, work.right) << "moved left to end at the work area's edge";
  EXPECT_TRUE(flippedV);
  EXPECT_EQ(placed.top, work.bottom - 5 - h) << "opened upwards from the point";
  EXPECT_GT(w, 0);
  EXPECT_TRUE(childFlippedH) << "the sub-menu opens on the side with room";
  EXPECT_EQ(child.right, row.left) << "its right edge against the row's left edge";
}

// --- Scrolling.

TEST_F(MenuTest, AMenuTallerThanTheScreenScrollsThroughItsBands) {
  TdxBarSubItem* longo = subItem("Longo", "Longo", {});
  for (Integer i = 0; i < 80; ++i) longo->ItemLinks()->Add()->SetItem(button("Linha" + IntToStr(i), "Linha " + IntToStr(i)));
  mainBar->ItemLinks()->Add()->SetItem(longo);
  pumpUntilIdle();
  clickOnScreen(screenCentreOf(barLink(2)));
  ASSERT_TRUE(pumpUntil([&] { return isOpen(longo); }));
  TdxBarSubMenuControl* menu = menuOf(longo);
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_EQ(menu->Top() + menu->Height(), work.bottom) << "cut at the work area's bottom";
  EXPECT_TRUE(menu->HasScrollDown());
  EXPECT_FALSE(menu->HasScrollUp());
  TRect band = menu->ScrollDownRect();
  EXPECT_EQ(band.bottom - band.top, menu->TextSize()) << "the band takes the last row";
  EXPECT_LE(band.bottom, menu->ClientHeight() - 2);

  POINT p{(band.left + band.right) / 2, (band.top + band.bottom) / 2};
  ClientToScreen(menu->Handle(), &p);
  moveMouseTo(Point(p.x, p.y));
  ASSERT_TRUE(pumpUntil([&] { return menu->TopIndex() >= 3; }, 3000)) << "resting on the band scrolls";
  EXPECT_TRUE(menu->HasScrollUp());
  EXPECT_EQ(menu->SelectedControl(), nullptr) << "the band clears the selection";
  moveMouseTo(edit->ClientToScreen(Point(5, 5)));
  pumpFor(100);
  Integer stopped = menu->TopIndex();
  pumpFor(300);
  EXPECT_EQ(menu->TopIndex(), stopped) << "leaving the band stops scrolling";

  // The keyboard keeps the selection in view.
  pressKey(VK_END);
  pumpUntilIdle();
  TdxBarItemLink* last = longo->ItemLinks()->Items(79);
  EXPECT_EQ(menu->SelectedControl(), last->Control());
  EXPECT_FALSE(menu->HasScrollDown());
  EXPECT_FALSE(last->ItemRect().right <= last->ItemRect().left) << "the last row is shown";
  pressKey(VK_DOWN);
  pumpUntilIdle();
  EXPECT_EQ(menu->SelectedControl(), longo->ItemLinks()->Items(0)->Control()) << "Down wraps to the first row";
  EXPECT_EQ(menu->TopIndex(), 0);
}

// --- Drawing.

TEST_F(MenuTest, MenusAreDrawnInTheStandardAndEnhancedLooks) {
  struct Case {
    TdxBarManagerStyle style;
    const char* name;
    Integer separatorIndent;
  };
  uint32_t face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW),
           highlight = GetSysColor(COLOR_HIGHLIGHT), dark = GetSysColor(COLOR_3DDKSHADOW),
           lit = GetSysColor(COLOR_BTNHIGHLIGHT);
  for (const Case& c : {Case{bmsStandard, "standard", 2}, Case{bmsEnhanced, "enhanced", 12}}) {
    SCOPED_TRACE(c.name);
    manager->SetStyle(c.style);
    pumpUntilIdle();
    pressKey(VK_MENU);
    pressKey(VK_DOWN);
    ASSERT_TRUE(pumpUntil([&] { return isOpen(arquivos); }));
    pumpUntilIdle();
    TdxBarSubMenuControl* menu = menuOf(arquivos);
    TBitmap shot;
    captureWindow(menu->Handle(), shot);
    savePng(shot, std::string("menu-") + c.name);
    Integer w = menu->Width(), h = menu->Height(), t = menu->TextSize();
    // Window coordinates are client coordinates plus the 1-pixel border.
    EXPECT_EQ(hexOf(pixelAt(shot, w - 1, h - 1)), hexOf(dark)) << "raised outer edge at the bottom right";
    EXPECT_EQ(hexOf(pixelAt(shot, 0, h / 2)), hexOf(face)) << "face-coloured left border";
    EXPECT_EQ(hexOf(pixelAt(shot, 1, h / 2)), hexOf(lit)) << "the frame's raised inner edge";
    TRect first = linkIn(arquivos, 0)->ItemRect();
    EXPECT_EQ(hexOf(pixelAt(shot, 1 + first.left + t + 3, 1 + first.top + 1)), hexOf(highlight))
        << "the selected row's text area";
    EXPECT_EQ(hexOf(pixelAt(shot, 1 + first.left + t / 2, 1 + first.top + 1)), hexOf(highlight))
        << "a row without glyph is highlighted in its glyph column too";
    TRect group = linkIn(arquivos, 3)->ItemRect();
    Integer lineY = 1 + group.top - 10 + 4;
    EXPECT_EQ(hexOf(pixelAt(shot, 1 + group.left + 5, lineY)), hexOf(c.separatorIndent < 5 ? shadow : face))
        << "the etched line starts at the separator indent";
    EXPECT_EQ(hexOf(pixelAt(shot, 1 + group.left + 14, lineY)), hexOf(shadow));
    EXPECT_EQ(hexOf(pixelAt(shot, 1 + group.left + 14, lineY + 1)), hexOf(lit));
    EXPECT_EQ(hexOf(pixelAt(shot, 1 + group.left + 14, lineY - 2)), hexOf(face));

    if (c.style == bmsEnhanced) {
      // A look at the whole: the menu with its sub-menu open.
      pressKey(VK_END);
      pressKey(VK_UP);
      pressKey(VK_RIGHT);
      ASSERT_TRUE(pumpUntil([&] { return isOpen(recentes); }));
      pumpUntilIdle();
      TBitmap screen;
      captureWindow(GetDesktopWindow(), screen);
      savePng(screen, "menu-with-sub-menu");
    }
    pressKey(VK_ESCAPE);
    pressKey(VK_ESCAPE);
    pressKey(VK_ESCAPE);
    ASSERT_TRUE(pumpUntil([&] { return dxBarActiveBarControl() == nullptr; }));
  }
}

}  // namespace

// --- Hints.

namespace {

class HintTest : public MenuTest {
public:
  void SetUp() override {
    MenuTest::SetUp();
    gera = button("Gera", "Gerar estrato");
    gera->SetHint("Gerar estrato|Gera os estratos da pesquisa");
    grava = button("Grava", "Salvar Configuração");
    grava->SetHint("Salvar Configuração");
    grava->SetShortCut(ShortCut('G', TShiftState{ssCtrl}));
    tools = manager->Bars()->Add();
    tools->SetCaption("Ferramentas");
    tools->SetDockingStyle(dsTop);
    tools->SetRow(1);
    tools->ItemLinks()->Add()->SetItem(gera);
    tools->ItemLinks()->Add()->SetItem(grava);
    tools->SetVisible(true);
    pumpUntilIdle();
  }
  bool hintShowing() { return dxBarHintWindow() && dxBarHintWindow()->IsShowing(); }
  std::string hintText() { return dxBarHintWindow() ? dxBarHintWindow()->Text() : std::string(); }

  TdxBarButton *gera = nullptr, *grava = nullptr;
  TdxBar* tools = nullptr;
};

TEST_F(HintTest, AHintShowsAfterTheDelayMovesOnAtOnceAndHidesAfterItsTime) {
  manager->SetShowShortCutInHint(true);
  TPoint first = screenCentreOf(tools->ItemLinks()->Items(0));
  moveMouseTo(first);
  DWORD start = GetTickCount();
  pumpFor(TdxBarManager::HintShowDelay / 2);
  EXPECT_FALSE(hintShowing()) << "not before the delay";
  ASSERT_TRUE(pumpUntil([&] { return hintShowing(); }, 3000));
  EXPECT_GE(GetTickCount() - start, TdxBarManager::HintShowDelay - 100);
  EXPECT_EQ(hintText(), "Gerar estrato") << "the short part of the hint";
  EXPECT_EQ(dxBarHintWindow()->Top(), first.y + 20) << "20 pixels below the cursor";
  EXPECT_EQ(dxBarHintWindow()->Left(), first.x);

  moveMouseTo(screenCentreOf(tools->ItemLinks()->Items(1)));
  pumpFor(100);
  EXPECT_TRUE(hintShowing()) << "the next button's hint shows at once";
  EXPECT_EQ(hintText(), "Salvar Configuração (Ctrl+G)") << "with its shortcut";

  DWORD shown = GetTickCount();
  ASSERT_TRUE(pumpUntil([&] { return !hintShowing(); }, TdxBarManager::HintHideDelay + 2000)) << "it hides by itself";
  EXPECT_GE(GetTickCount() - shown, TdxBarManager::HintHideDelay - 500);
}

TEST_F(HintTest, NoHintForADisabledItemUnlessAskedNorForAnOpenMenu) {
  grava->SetEnabled(false);
  manager->SetShowHintForDisabledItems(false);
  moveMouseTo(screenCentreOf(tools->ItemLinks()->Items(1)));
  pumpFor(TdxBarManager::HintShowDelay + 400);
  EXPECT_FALSE(hintShowing()) << "a disabled item shows no hint unless asked";

  manager->SetShowHintForDisabledItems(true);
  moveMouseTo(Point(700, 700));
  ASSERT_TRUE(pumpUntil([&] { return tools->Control()->SelectedControl() == nullptr; }));
  moveMouseTo(screenCentreOf(tools->ItemLinks()->Items(1)));
  ASSERT_TRUE(pumpUntil([&] { return hintShowing(); }, 3000)) << "and shows it when asked";
  moveMouseTo(Point(700, 700));
  ASSERT_TRUE(pumpUntil([&] { return !hintShowing(); }));

  // The rows of an open menu show no hints.
  abrir->SetHint("Abre um projeto");
  openArquivos();
  moveMouseTo(screenCentreOf(linkIn(arquivos, 0)));
  pumpFor(TdxBarManager::HintShowDelay + 400);
  EXPECT_FALSE(hintShowing());
}

}  // namespace
