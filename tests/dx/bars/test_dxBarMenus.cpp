// Menus of the bar manager, driven by real input: keyboard menu mode (Alt, F10, arrows,
// Enter, Esc), item shortcuts and accelerators through the thread's hooks, sub-menus
// opened by a click, by hovering after the delay and by keys and closed by Esc or a press
// outside, popup menus at a point, placement against the screen's edges, scrolling of a
// long menu, the menu's drawing through each look's painter, personalised menus and their
// expansion, tear-off, animation, shadows, the side band, drop-down buttons and
// popup-menu links.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestFramework.h"
#include "cx/foundation/cxControls.h"
#include "cx/foundation/dxOffice11.h"
#include "dx/bars/dxBarBars.h"
#include "dx/bars/dxBarControl.h"
#include "dx/bars/dxBarHints.h"
#include "dx/bars/dxBarItem.h"
#include "dx/bars/dxBarItemControl.h"
#include "dx/bars/dxBarManager.h"
#include "dx/bars/dxBarMenus.h"
#include "dx/bars/dxBarPainter.h"
#include "dx/bars/dxBarPopupMenu.h"
#include "dx/bars/dxBarShadows.h"
#include "dx/bars/dxBarTypes.h"
#include "dx/bars/dxStatusBar.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestSupport.h"
#include "tests/dx/bars/BarTestSupport.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

using namespace guitest;

namespace {

// How long a test waits for a menu to grow whole. A growth draws a frame per clock tick, each
// carried out on this thread, however long a loaded machine takes for them: the bound only
// catches a growth that never ends.
constexpr DWORD wholeGrowthBound = 30000;

class MenuRecorder : public TObject {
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

// Runs a script once from a thread timer, as soon as the popup menu shows whole: the way to
// give input to its modal loop. The script waits for the menu tick after tick, however late a
// busy machine brings it (the menu may come from input the machine has yet to handle, or after
// the test's own pumping): a script run before would leave the menu's loop open with nobody to
// end it.
struct PendingScript {
  TdxBarPopupMenu* popup = nullptr;
  std::function<void()> script;
  UINT_PTR timer = 0;
};
PendingScript pending;
void dropPendingScript() {
  if (pending.timer) KillTimer(nullptr, pending.timer);
  pending = PendingScript();
}
void CALLBACK runScript(HWND, UINT, UINT_PTR Id, DWORD) {
  TdxBarSubMenuControl* menu = pending.popup ? pending.popup->MenuWindow() : nullptr;
  if (!menu || !menu->HandleAllocated() || !IsWindowVisible(menu->Handle()) || menu->IsAnimating()) return;
  KillTimer(nullptr, Id);
  std::function<void()> script = std::move(pending.script);
  pending = PendingScript();
  if (script) script();
}
void runWhenShown(TdxBarPopupMenu* Popup, std::function<void()> Script) {
  dropPendingScript();
  pending.popup = Popup;
  pending.script = std::move(Script);
  pending.timer = SetTimer(nullptr, 0, 20, runScript);
}

TdxBarSubMenuControl* menuOf(TdxBarSubItem* Item) {
  return dynamic_cast<TdxBarSubMenuControl*>(Item->ItemLinks()->BarControl());
}

bool isOpen(TdxBarSubItem* Item) {
  TdxBarSubMenuControl* menu = menuOf(Item);
  return menu && menu->HandleAllocated() && IsWindowVisible(menu->Handle());
}

using bartest::linkScreenCentre;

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
std::string text(const TPoint& P) { return "(" + IntToStr(P.x) + ", " + IntToStr(P.y) + ")"; }

Integer textWidthOf(TdxBarManager* Manager, const std::string& Text) { return textSizeOf(Manager, Text).cx; }

// The colour at X of an Office11 menu's glyph column Width pixels wide: its gradient from
// the scheme's first bar colour to its second, or behind a rarely used row its darker pair.
COLORREF office11ColumnColour(Integer Width, Integer X, bool RarelyUsed) {
  TBitmap column;
  column.SetPixelFormat(pf24bit);
  column.SetSize(Width, 1);
  dxFillDoubleGradientRect(column.Canvas()->Handle(), Rect(0, 0, Width, 1),
                           RarelyUsed ? Office11RarelyUsedColumnColor1 : Office11BarColor1, true,
                           RarelyUsed ? Office11RarelyUsedColumnColor2 : Office11BarColor2);
  return pixelAt(column, X, 0);
}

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
    dropPendingScript();
    form.reset();
    pumpUntilIdle();
  }

  TdxBarButton* button(const std::string& Name, const std::string& Caption) {
    auto* b = new TdxBarButton(form.get());
    b->SetName(Name);
    b->SetCaption(Caption);
    b->SetOnClick(TNotifyEvent(&rec, &MenuRecorder::Click));
    return b;
  }
  TdxBarSubItem* subItem(const std::string& Name, const std::string& Caption, std::initializer_list<TdxBarItem*> Items) {
    auto* s = new TdxBarSubItem(form.get());
    s->SetName(Name);
    s->SetCaption(Caption);
    s->SetOnClick(TNotifyEvent(&rec, &MenuRecorder::Click));
    s->SetOnPopup(TNotifyEvent(&rec, &MenuRecorder::Popup));
    s->SetOnCloseUp(TNotifyEvent(&rec, &MenuRecorder::CloseUp));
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
  // Opens "Arquivos" from the keyboard (Alt, Down) in Style; null when it does not open.
  TdxBarSubMenuControl* openArquivosIn(TdxBarManagerStyle Style) {
    manager->SetStyle(Style);
    pumpUntilIdle();
    pressKey(VK_MENU);
    pressKey(VK_DOWN);
    if (!pumpUntil([&] { return isOpen(arquivos); })) return nullptr;
    pumpUntilIdle();
    return menuOf(arquivos);
  }
  // "Longo" on the main menu (its third entry): a menu of 30 rows, whose growth takes many
  // frames; the menus slide open.
  TdxBarSubItem* addLongMenu() {
    TdxBarSubItem* longo = subItem("Longo", "Longo", {});
    for (Integer i = 0; i < 30; ++i)
      longo->ItemLinks()->Add()->SetItem(button("Linha" + IntToStr(i), "Linha " + IntToStr(i)));
    mainBar->ItemLinks()->Add()->SetItem(longo);
    manager->SetMenuAnimations(TdxBarMenuAnimations::maSlide);
    pumpUntilIdle();
    return longo;
  }
  // Opens Longo with a click on its entry and waits until its menu grows and shows its first frame.
  TdxBarSubMenuControl* startGrowing(TdxBarSubItem* Longo) {
    clickOnScreen(linkScreenCentre(barLink(2)));
    if (!pumpUntil([&] {
          TdxBarSubMenuControl* menu = menuOf(Longo);
          return menu && menu->IsAnimating() && IsWindowVisible(menu->Handle());
        }))
      return nullptr;
    return menuOf(Longo);
  }
  // Opens "Arquivos" with a click on the main menu.
  void openArquivos() {
    clickOnScreen(linkScreenCentre(barLink(0)));
    ASSERT_TRUE(pumpUntil([&] { return isOpen(arquivos); })) << "a click on the main menu opens its menu";
    pumpUntilIdle();
  }

  MenuRecorder rec;
  std::unique_ptr<TForm> form;
  TEdit* edit = nullptr;
  TdxBarManager* manager = nullptr;
  TdxBarButton *abrir = nullptr, *projetos = nullptr, *salvar = nullptr, *um = nullptr, *dois = nullptr,
               *sobre = nullptr;
  TdxBarSubItem *arquivos = nullptr, *recentes = nullptr, *ajuda = nullptr;
  TdxBar* mainBar = nullptr;
};

// --- Sites that change size.

// A bar shown on a new row of the top site makes the site taller: the menu hanging from
// the main menu closes.
TEST_F(MenuTest, ASiteThatChangesSizeClosesTheOpenMenu) {
  openArquivos();
  Integer height = manager->BuiltInDockControl(dsTop)->Height();
  TdxBar* extra = manager->Bars()->Add();
  extra->SetCaption("Extra");
  extra->ItemLinks()->Add()->SetItem(sobre);
  extra->SetDockingStyle(dsTop);
  extra->SetRow(1);
  extra->SetOneOnRow(true);
  extra->SetVisible(true);
  EXPECT_GT(manager->BuiltInDockControl(dsTop)->Height(), height);
  EXPECT_TRUE(pumpUntil([&] { return dxBarActiveBarControl() == nullptr; })) << "the chain closed";
  EXPECT_FALSE(isOpen(arquivos));
}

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

class ActionState : public TObject {
public:
  bool enabled = false;
  Integer runs = 0;
  void Update(TObject* Sender) {
    auto* action = static_cast<TAction*>(Sender);
    action->SetEnabled(enabled);
    action->SetChecked(enabled);
  }
  void Execute(TObject*) { ++runs; }
};

// The hook lets navigation and function keys that no item uses pass without looking at the
// focus or the shift keys: a shortcut on such a key, with or without shift keys, set before
// or while the form runs, still runs its item, and the keys no item uses reach the edit.
TEST_F(MenuTest, NavigationAndFunctionKeyShortcutsRunTheirItemsAndTheOtherKeysReachTheEdit) {
  struct Case {
    WORD key;
    TShiftState shift;
    std::initializer_list<WORD> held;
  };
  const Case cases[] = {
      {VK_NEXT, TShiftState{}, {}},
      {VK_F5, TShiftState{ssCtrl}, {VK_CONTROL}},
      {VK_DELETE, TShiftState{ssShift}, {VK_SHIFT}},
      {VK_HOME, TShiftState{ssCtrl, ssShift}, {VK_CONTROL, VK_SHIFT}},
  };
  for (const Case& c : cases) {
    salvar->SetShortCut(ShortCut(c.key, c.shift));
    rec.log.clear();
    pressWith(c.held, c.key);
    EXPECT_TRUE(pumpUntil([&] { return rec.has("click:Salvar"); }))
        << ShortCutToText(salvar->ShortCut()) << " runs the item that has it";
    pumpUntilIdle();
    EXPECT_EQ(dxBarActiveBarControl(), nullptr) << "no menu opens for " << ShortCutToText(salvar->ShortCut());
  }

  // Ctrl+Shift+Home is the item's: plain Home, End, Left and Delete are the edit's.
  rec.log.clear();
  typeText("ab");
  pressKey(VK_HOME);
  typeText("c");
  pressKey(VK_END);
  pressKey(VK_LEFT);
  pressKey(VK_DELETE);
  pumpUntilIdle();
  EXPECT_EQ(edit->Text(), "ca") << "Home, End, Left and Delete reached the edit";
  EXPECT_TRUE(rec.log.empty()) << "no item ran for a key that is no shortcut";

  // A shortcut taken from an action.
  ActionState state;
  state.enabled = true;
  auto* gravar = new TAction(form.get());
  gravar->SetName("Gravar");
  gravar->SetShortCut(ShortCut(VK_F6, TShiftState{}));
  gravar->SetOnUpdate(TNotifyEvent(&state, &ActionState::Update));
  gravar->SetOnExecute(TNotifyEvent(&state, &ActionState::Execute));
  auto* inMenu = new TdxBarButton(form.get());
  inMenu->SetName("NoMenu");
  inMenu->SetAction(gravar);
  arquivos->ItemLinks()->Add()->SetItem(inMenu);
  pumpUntilIdle();
  pressKey(VK_F6);
  EXPECT_TRUE(pumpUntil([&] { return state.runs == 1; })) << "F6, the action's shortcut, runs the action";
  pressKey(VK_F7);
  pumpUntilIdle();
  EXPECT_EQ(state.runs, 1) << "a function key that is no shortcut runs nothing";
}

// Alt followed by another key before its release is no menu key, whatever that key is; a
// lone Alt still takes the main menu into keyboard mode.
TEST_F(MenuTest, AltEntersMenuModeOnlyWhenNoKeyCameBetween) {
  for (WORD key : {WORD(VK_HOME), WORD(VK_F7)}) {
    pressWith({VK_MENU}, key);
    pumpUntilIdle();
    EXPECT_EQ(dxBarActiveBarControl(), nullptr) << "Alt with key " << key << " between leaves the menu alone";
  }
  pressKey(VK_MENU);
  ASSERT_TRUE(pumpUntil([&] { return dxBarActiveBarControl() == bar(); })) << "a lone Alt enters keyboard mode";
  EXPECT_EQ(bar()->SelectedControl(), barLink(0)->Control());
  pressKey(VK_ESCAPE);
  EXPECT_TRUE(pumpUntil([&] { return dxBarActiveBarControl() == nullptr; }));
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
  EXPECT_EQ(rectText(linkIn(arquivos, 0)->ItemRect()), rectText(Rect(2, 2, widest + 4, 2 + t)));
  EXPECT_EQ(linkIn(arquivos, 2)->ItemRect().top, 2 + 2 * t);
  EXPECT_EQ(linkIn(arquivos, 3)->ItemRect().top, 2 + 3 * t + 10) << "the group separator's room";

  // A click on the open entry leaves the menu open in the Enhanced look.
  clickOnScreen(linkScreenCentre(barLink(0)));
  pumpUntilIdle();
  EXPECT_TRUE(isOpen(arquivos));
}

// Each look sizes the rows from the menu's text size: the Flat and Office11 looks take one
// more pixel of text size, button and sub-item rows two more pixels of height and nine of
// width; their frame and margins are thinner (rows from (1, 1), 5-pixel separators).
TEST_F(MenuTest, MenuRowsAreSizedByEachLook) {
  struct Case {
    TdxBarManagerStyle style;
    const char* name;
    Integer textAdded, heightAdded, widthAdded, margin, sideRoom, bottomRoom, separator;
  };
  const Integer zero = textSizeOf(manager, "0").cy;
  const Integer shortcut = textWidthOf(manager, ShortCutToText(ShortCut('S', TShiftState{ssCtrl})));
  for (const Case& c : {Case{bmsStandard, "standard", 0, 0, 0, 2, 6, 4, 10}, Case{bmsEnhanced, "enhanced", 0, 0, 0, 2, 6, 4, 10},
                        Case{bmsFlat, "flat", 1, 2, 9, 1, 4, 3, 5}, Case{bmsOffice11, "office11", 1, 2, 9, 1, 4, 3, 5}}) {
    SCOPED_TRACE(c.name);
    TdxBarSubMenuControl* menu = openArquivosIn(c.style);
    ASSERT_NE(menu, nullptr);
    const Integer t = zero + 6 + c.textAdded, h = t + c.heightAdded;
    EXPECT_EQ(menu->TextSize(), t);
    const Integer widest =
        std::max({textWidthOf(manager, "Abrir Projeto") + 2 * t + 6, textWidthOf(manager, "Salvar Projetos") + 2 * t + 6,
                  textWidthOf(manager, "Recentes") + 2 * t + 3, textWidthOf(manager, "Salvar") + 2 * t + 6 + shortcut + t - 6}) +
        c.widthAdded;
    EXPECT_EQ(rectText(linkIn(arquivos, 0)->ItemRect()), rectText(Rect(c.margin, c.margin, c.margin + widest + 2, c.margin + h)));
    EXPECT_EQ(rectText(linkIn(arquivos, 2)->ItemRect()), rectText(Rect(c.margin, c.margin + 2 * h, c.margin + widest + 2, c.margin + 3 * h)))
        << "the sub-item's row is as high as a button's";
    EXPECT_EQ(linkIn(arquivos, 3)->ItemRect().top, c.margin + 3 * h + c.separator);
    EXPECT_EQ(menu->ClientWidth(), widest + c.sideRoom);
    EXPECT_EQ(menu->ClientHeight(), 4 * h + c.separator + c.bottomRoom);
    TBitmap shot;
    captureWindow(menu->Handle(), shot);
    savePng(shot, std::string("menu-rows-") + c.name);
    pressKey(VK_ESCAPE);
    pressKey(VK_ESCAPE);
    ASSERT_TRUE(pumpUntil([&] { return dxBarActiveBarControl() == nullptr; }));
  }
}

TEST_F(MenuTest, SubMenusOpenByClickByHoverAfterTheDelayAndByKeys) {
  openArquivos();
  TdxBarSubMenuControl* menu = menuOf(arquivos);

  // Hover: nothing before the delay, the menu after it. The delay starts when the move onto
  // the row is handled, after this clock reading: a busy machine makes the menu late, never
  // early.
  moveMouseTo(linkScreenCentre(linkIn(arquivos, 1)));
  rec.popupTick = 0;
  const DWORD start = GetTickCount();
  moveMouseTo(linkScreenCentre(linkIn(arquivos, 2)));
  ASSERT_TRUE(pumpUntil([&] { return isOpen(recentes); })) << "hovering opens the sub-menu";
  ASSERT_NE(rec.popupTick, 0u) << "the sub-menu's popup event";
  EXPECT_GE(rec.popupTick - start, TdxBarSubItemControl::HoverDelay - 20) << "not before the hover delay";
  // Beside its row, a menu edge above the row's top.
  TRect row = screenRectOf(linkIn(arquivos, 2));
  EXPECT_EQ(menuOf(recentes)->Left(), row.right);
  EXPECT_EQ(menuOf(recentes)->Top(), row.top - manager->PainterClass()->GetMenuEdgeSize());
  EXPECT_EQ(menuOf(recentes)->ParentBarControl(), menu);
  EXPECT_EQ(dxBarActiveBarControl(), menuOf(recentes));

  // Moving to a plain row closes the sub-menu after the delay; a click on the sub-item opens it
  // again at once: the sub-menu is open when the thread takes its first timer after the click
  // (the hover delay's among them), however slow the machine, since the move, the press and the
  // release are all queued before it. Without the click's opening only a timer could open it.
  moveMouseTo(linkScreenCentre(linkIn(arquivos, 0)));
  ASSERT_TRUE(pumpUntil([&] { return !isOpen(recentes); })) << "leaving the row closes its menu";
  {
    ReadAtFirstTimer openAtFirstTimer([&] { return isOpen(recentes) ? 1 : 0; });
    pointerTo(linkScreenCentre(linkIn(arquivos, 2)));
    quickClickHere();
    // A timer comes at the latest with this one.
    pumpUntilBeforeTimer([&] { return openAtFirstTimer.Taken(); }, TdxBarSubItemControl::HoverDelay);
    ASSERT_TRUE(openAtFirstTimer.Taken());
    EXPECT_EQ(openAtFirstTimer.Value(), 1) << "a click does not wait for the delay";
  }
  ASSERT_TRUE(pumpUntil([&] { return isOpen(recentes); }));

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
  clickOnScreen(linkScreenCentre(linkIn(arquivos, 2)));
  ASSERT_TRUE(pumpUntil([&] { return isOpen(recentes); }));
  clickOnScreen(linkScreenCentre(linkIn(recentes, 1)));
  ASSERT_TRUE(pumpUntil([&] { return rec.has("click:Dois"); }));
  pumpUntilIdle();
  EXPECT_EQ(dxBarActiveBarControl(), nullptr);
  EXPECT_FALSE(isOpen(recentes));
  EXPECT_FALSE(isOpen(arquivos));
  EXPECT_EQ(menuOf(arquivos), nullptr) << "closed menus are freed";
}

// A row run from a sub-menu counts a use of its own link and of every entry the chain
// was opened from, so the entries that lead to used commands stay recent.
TEST_F(MenuTest, ARowRunFromASubMenuCreditsTheEntriesThatOpenedIt) {
  Integer umUses = linkIn(recentes, 0)->UseCount(), recentesUses = linkIn(arquivos, 2)->UseCount(),
          arquivosUses = barLink(0)->UseCount(), abrirUses = linkIn(arquivos, 0)->UseCount();
  openArquivos();
  clickOnScreen(linkScreenCentre(linkIn(arquivos, 2)));
  ASSERT_TRUE(pumpUntil([&] { return isOpen(recentes); })) << "a click opens Recentes";
  pumpUntilIdle();
  clickOnScreen(linkScreenCentre(linkIn(recentes, 0)));
  ASSERT_TRUE(pumpUntil([&] { return rec.has("click:Um"); }));
  pumpUntilIdle();
  EXPECT_EQ(linkIn(recentes, 0)->UseCount(), umUses + 1) << "the row itself";
  EXPECT_EQ(linkIn(arquivos, 2)->UseCount(), recentesUses + 1) << "the entry that opened its menu";
  EXPECT_EQ(barLink(0)->UseCount(), arquivosUses + 1) << "and the main menu's entry";
  EXPECT_EQ(linkIn(arquivos, 0)->UseCount(), abrirUses) << "the other rows are not credited";
  EXPECT_EQ(arquivos->ItemLinks()->RecencyList().front(), linkIn(arquivos, 2)) << "Recentes heads its menu's ranking";
}

// An open menu follows its links and items: a longer caption widens it, a hidden item's
// row goes, a new link's row comes and takes a click.
TEST_F(MenuTest, AnOpenMenuFollowsChangesOfItsLinksAndItems) {
  openArquivos();
  TdxBarSubMenuControl* menu = menuOf(arquivos);
  Integer width = menu->Width(), height = menu->Height(), left = menu->Left(), top = menu->Top();
  abrir->SetCaption("&Abrir um projeto de estratos gravado");
  pumpUntilIdle();
  EXPECT_GT(menu->Width(), width) << "the longer caption widens the open menu";
  EXPECT_EQ(text(Point(menu->Left(), menu->Top())), text(Point(left, top))) << "where it was";
  projetos->SetVisible(ivNever);
  pumpUntilIdle();
  EXPECT_EQ(linkIn(arquivos, 1)->Control(), nullptr) << "the hidden item's row goes";
  EXPECT_LT(menu->Height(), height);
  Integer shorter = menu->Height();
  arquivos->ItemLinks()->Add()->SetItem(sobre);
  pumpUntilIdle();
  ASSERT_TRUE(isOpen(arquivos));
  EXPECT_GT(menu->Height(), shorter) << "the new link's row comes";
  TdxBarItemLink* added = linkIn(arquivos, 4);
  ASSERT_NE(added->Control(), nullptr);
  TBitmap shot;
  captureWindow(menu->Handle(), shot);
  savePng(shot, "menu-rebuilt");
  clickOnScreen(linkScreenCentre(added));
  EXPECT_TRUE(pumpUntil([&] { return rec.has("click:Sobre"); })) << "the new row runs its item";
}

// Items bound to an action follow the action's OnUpdate: a toolbar's buttons while the
// application idles, a menu's rows when the menu opens.
TEST_F(MenuTest, ItemsFollowTheirActionsOnUpdate) {
  ActionState state;
  auto* gravar = new TAction(form.get());
  gravar->SetName("Gravar");
  gravar->SetCaption("&Gravar");
  gravar->SetOnUpdate(TNotifyEvent(&state, &ActionState::Update));
  gravar->SetOnExecute(TNotifyEvent(&state, &ActionState::Execute));
  auto* onBar = new TdxBarButton(form.get());
  onBar->SetName("NaBarra");
  onBar->SetButtonStyle(bsChecked);
  onBar->SetAction(gravar);
  auto* inMenu = new TdxBarButton(form.get());
  inMenu->SetName("NoMenu");
  inMenu->SetAction(gravar);
  arquivos->ItemLinks()->Add()->SetItem(inMenu);
  TdxBar* tools = manager->Bars()->Add();
  tools->SetCaption("Ferramentas");
  tools->SetDockingStyle(dsTop);
  tools->SetRow(1);
  tools->ItemLinks()->Add()->SetItem(onBar);
  tools->SetVisible(true);
  pumpUntilIdle();
  EXPECT_FALSE(onBar->Enabled()) << "the idle update disabled the toolbar's button";
  clickOnScreen(linkScreenCentre(tools->ItemLinks()->Items(0)));
  pumpUntilIdle();
  EXPECT_EQ(state.runs, 0) << "a disabled button runs nothing";

  state.enabled = true;
  pumpUntilIdle();
  EXPECT_TRUE(onBar->Enabled());
  EXPECT_TRUE(onBar->Down()) << "checked as the action";
  clickOnScreen(linkScreenCentre(tools->ItemLinks()->Items(0)));
  EXPECT_TRUE(pumpUntil([&] { return state.runs == 1; })) << "the enabled button runs the action";

  // A row of a menu is on no visible bar: opening its menu brings its action's state in.
  tools->SetVisible(false);
  state.enabled = false;
  pumpUntilIdle();
  ASSERT_TRUE(inMenu->Enabled()) << "nothing updates the action while its items are out of sight";
  openArquivos();
  EXPECT_FALSE(inMenu->Enabled()) << "opening the menu ran the action's OnUpdate";
  clickOnScreen(linkScreenCentre(linkIn(arquivos, 4)));
  pumpUntilIdle();
  EXPECT_EQ(state.runs, 1) << "the disabled row runs nothing";
  pressKey(VK_ESCAPE);
  pressKey(VK_ESCAPE);
  pumpUntil([&] { return dxBarActiveBarControl() == nullptr; });
}

TEST_F(MenuTest, FreeingTheFormWithAnOpenMenuLeavesNoChainAndNoHooks) {
  openArquivos();
  clickOnScreen(linkScreenCentre(linkIn(arquivos, 2)));
  ASSERT_TRUE(pumpUntil([&] { return isOpen(recentes); }));
  form.reset();
  pumpUntilIdle();
  EXPECT_EQ(dxBarActiveBarControl(), nullptr);
  EXPECT_FALSE(dxBarHooks::Installed()) << "the last manager took the hooks away";
  pressKey(VK_MENU);
  pumpUntilIdle();
  EXPECT_EQ(dxBarActiveBarControl(), nullptr);
}

// The call-window hook, which every message sent in the thread pays for, is set only while
// it has something to do: while menus are open, and while a window of the thread that is not
// the library's (a system dialog, a message box) may be the active one, whose activation
// keeps its owner form's bars active.
TEST_F(MenuTest, TheCallWindowHookIsSetOnlyWhileMenusOrWindowsOfOtherOriginCanNeedIt) {
  EXPECT_TRUE(dxBarHooks::Installed());
  EXPECT_FALSE(dxBarHooks::CallWndProcInstalled()) << "the form is active and no menu is open";
  EXPECT_TRUE(manager->FormActive());

  openArquivos();
  EXPECT_TRUE(dxBarHooks::CallWndProcInstalled()) << "a menu is open";
  pressKey(VK_ESCAPE);
  pressKey(VK_ESCAPE);
  ASSERT_TRUE(pumpUntil([&] { return dxBarActiveBarControl() == nullptr; }));
  EXPECT_TRUE(pumpUntil([&] { return !dxBarHooks::CallWndProcInstalled(); })) << "the menus closed";

  HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 200, 100,
                               form->Handle(), nullptr, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  ScopeExit destroy([&] {
    if (IsWindow(other)) DestroyWindow(other);
  });
  SetActiveWindow(other);
  ASSERT_TRUE(pumpUntil([&] { return GetActiveWindow() == other; }));
  pumpUntilIdle();
  EXPECT_TRUE(dxBarHooks::CallWndProcInstalled()) << "a window of other origin is active";
  EXPECT_TRUE(manager->FormActive()) << "the window the form owns keeps the form's bars active";

  SetActiveWindow(form->Handle());
  ASSERT_TRUE(pumpUntil([&] { return GetActiveWindow() == form->Handle(); }));
  pumpUntilIdle();
  EXPECT_TRUE(manager->FormActive());
  EXPECT_FALSE(dxBarHooks::CallWndProcInstalled()) << "the form is active again";

  // The application losing the activation closes the open menus and leaves the form's bars
  // inactive: the form hears it without the hook.
  openArquivos();
  SendMessageA(form->Handle(), WM_ACTIVATEAPP, FALSE, 0);
  EXPECT_EQ(dxBarActiveBarControl(), nullptr) << "the menus closed";
  EXPECT_FALSE(isOpen(arquivos));
  EXPECT_FALSE(manager->FormActive());
  SetActiveWindow(other);
  ASSERT_TRUE(pumpUntil([&] { return GetActiveWindow() == other; }));
  SetActiveWindow(form->Handle());
  ASSERT_TRUE(pumpUntil([&] { return GetActiveWindow() == form->Handle(); }));
  pumpUntilIdle();
  EXPECT_TRUE(manager->FormActive());
  SetActiveWindow(other);
  ASSERT_TRUE(pumpUntil([&] { return GetActiveWindow() == other; }));
  DestroyWindow(other);
  ASSERT_TRUE(pumpUntil([&] { return GetActiveWindow() == form->Handle(); })) << "the owner takes the activation back";
  pumpUntilIdle();
  EXPECT_TRUE(manager->FormActive());
  EXPECT_FALSE(dxBarHooks::CallWndProcInstalled());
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
    popup->SetOnCloseUp(TNotifyEvent(&rec, &MenuRecorder::CloseUp));
    popup->ItemLinks()->Add()->SetItem(copiar);
    popup->ItemLinks()->Add()->SetItem(colar);
    popup->ItemLinks()->Add()->SetItem(recentes);
  }
  TdxBarButton *copiar = nullptr, *colar = nullptr;
  TdxBarPopupMenu* popup = nullptr;
};

// A popup menu without recent items (its default) shows its sub-menus whole; with them,
// a sub-menu shows its recently used links first.
TEST_F(PopupMenuTest, APopupMenusSubMenusFollowItsRecentItems) {
  for (Integer k = 0; k < 100; ++k) linkIn(recentes, 0)->UseLink(1);
  linkIn(recentes, 1)->SetMostRecentlyUsed(false);
  struct Case {
    bool useRecentItems;
    Integer shown;
  };
  for (const Case& c : {Case{false, 2}, Case{true, 1}}) {
    SCOPED_TRACE(c.useRecentItems ? "recent items" : "no recent items");
    popup->SetUseRecentItems(c.useRecentItems);
    Integer shown = -1;
    runWhenShown(popup, [&] {
      pressKey('R');  // the unique mnemonic of "Recentes" opens its menu
      if (pumpUntil([&] { return isOpen(recentes); })) {
        pumpUntilIdle();
        shown = static_cast<Integer>(recentes->ItemLinks()->ShownLinks().size());
      }
      pressKey(VK_ESCAPE);
      pressKey(VK_ESCAPE);
    });
    moveMouseTo(Point(700, 700));
    popup->Popup(100, 100);
    pumpUntil([&] { return popup->MenuWindow() == nullptr; });
    EXPECT_EQ(shown, c.shown);
  }
}

TEST_F(PopupMenuTest, PopupAtAPointRunsUntilAnItemIsChosen) {
  struct Case {
    const char* name;
    std::function<void(PopupMenuTest*)> input;
    const char* chosen;
  };
  std::vector<Case> cases = {
      {"mouse", [](PopupMenuTest* t) { t->clickOnScreen(linkScreenCentre(t->popup->ItemLinks()->Items(1))); }, "click:Colar"},
      {"right button", [](PopupMenuTest* t) {
         moveMouseTo(linkScreenCentre(t->popup->ItemLinks()->Items(0)));
         rightClickAt(t->form.get(), t->form->ScreenToClient(linkScreenCentre(t->popup->ItemLinks()->Items(0))));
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
    runWhenShown(popup, [&] {
      TdxBarSubMenuControl* menu = popup->MenuWindow();
      placed = Point(menu->Left(), menu->Top());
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
  runWhenShown(popup, [&] { form.reset(); });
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
  runWhenShown(popup, [&] {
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
  clickOnScreen(linkScreenCentre(barLink(2)));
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
  ASSERT_TRUE(pumpUntil([&] { return menu->TopIndex() >= 3; })) << "resting on the band scrolls";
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
    TdxBarSubMenuControl* menu = openArquivosIn(c.style);
    ASSERT_NE(menu, nullptr);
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
  TPoint first = linkScreenCentre(tools->ItemLinks()->Items(0));
  // The delay starts when the move onto the button is handled, after this clock reading: a busy
  // machine makes the hint late, never early.
  const DWORD start = GetTickCount();
  moveMouseTo(first);
  ASSERT_TRUE(pumpUntil([&] { return hintShowing(); }));
  EXPECT_GE(GetTickCount() - start, TdxBarManager::HintShowDelay - 20) << "not before the delay";
  EXPECT_EQ(hintText(), "Gerar estrato") << "the short part of the hint";
  EXPECT_EQ(dxBarHintWindow()->Top(), first.y + 20) << "20 pixels below the cursor";
  EXPECT_EQ(dxBarHintWindow()->Left(), first.x);

  // The next hint's time starts when it shows, after this clock reading.
  const DWORD shown = GetTickCount();
  moveMouseTo(linkScreenCentre(tools->ItemLinks()->Items(1)));
  EXPECT_TRUE(hintShowing()) << "the next button's hint shows at once";
  EXPECT_EQ(hintText(), "Salvar Configuração (Ctrl+G)") << "with its shortcut";

  ASSERT_TRUE(pumpUntil([&] { return !hintShowing(); })) << "it hides by itself";
  EXPECT_GE(GetTickCount() - shown, TdxBarManager::HintHideDelay - 20);
}

TEST_F(HintTest, NoHintForADisabledItemUnlessAskedNorForAnOpenMenu) {
  grava->SetEnabled(false);
  manager->SetShowHintForDisabledItems(false);
  moveMouseTo(linkScreenCentre(tools->ItemLinks()->Items(1)));
  EXPECT_FALSE(pumpUntilBeforeTimer([&] { return hintShowing(); }, TdxBarManager::HintShowDelay + 400))
      << "a disabled item shows no hint unless asked";

  manager->SetShowHintForDisabledItems(true);
  moveMouseTo(Point(700, 700));
  ASSERT_TRUE(pumpUntil([&] { return tools->Control()->SelectedControl() == nullptr; }));
  moveMouseTo(linkScreenCentre(tools->ItemLinks()->Items(1)));
  ASSERT_TRUE(pumpUntil([&] { return hintShowing(); })) << "and shows it when asked";
  moveMouseTo(Point(700, 700));
  ASSERT_TRUE(pumpUntil([&] { return !hintShowing(); }));

  // The rows of an open menu show no hints.
  abrir->SetHint("Abre um projeto");
  openArquivos();
  moveMouseTo(linkScreenCentre(linkIn(arquivos, 0)));
  EXPECT_FALSE(pumpUntilBeforeTimer([&] { return hintShowing(); }, TdxBarManager::HintShowDelay + 400));
}

class HintRecorder : public TObject {
public:
  std::vector<std::string> hints;
  void Hint(TObject*) { hints.push_back(Application->Hint()); }
};

// The long part of the hint of the item under the mouse becomes the application's hint,
// which a status bar panel with AutoHint shows; a disabled item gives none unless asked.
TEST_F(HintTest, TheApplicationAndTheStatusBarShowTheLongHintOfTheItemUnderTheMouse) {
  auto* status = new TdxStatusBar(form.get());
  status->SetParent(form.get());
  TdxStatusBarPanel* panel = status->Panels()->Add();
  panel->SetWidth(300);
  dynamic_cast<TdxStatusBarTextPanelStyle*>(panel->PanelStyle())->SetAutoHint(true);
  pumpUntilIdle();
  moveMouseTo(linkScreenCentre(tools->ItemLinks()->Items(0)));
  EXPECT_TRUE(pumpUntil([&] { return panel->Text() == "Gera os estratos da pesquisa"; })) << panel->Text();
  EXPECT_EQ(Application->Hint(), "Gera os estratos da pesquisa");
  moveMouseTo(linkScreenCentre(tools->ItemLinks()->Items(1)));
  EXPECT_TRUE(pumpUntil([&] { return panel->Text() == "Salvar Configuração"; })) << "a hint without a bar is whole";
  moveMouseTo(edit->ClientToScreen(Point(5, 5)));
  EXPECT_TRUE(pumpUntil([&] { return panel->Text().empty(); })) << "off the bar the hint goes";

  grava->SetEnabled(false);
  manager->SetShowHintForDisabledItems(false);
  moveMouseTo(linkScreenCentre(tools->ItemLinks()->Items(1)));
  pumpUntil([&] { return tools->Control()->SelectedControl() != nullptr; });
  pumpUntilIdle();
  EXPECT_EQ(panel->Text(), "") << "a disabled item gives no hint";
  moveMouseTo(Point(700, 700));
  pumpUntilIdle();
}

// A popup menu with its own font draws its rows with it; as the PopupMenu of one of the
// component set's controls it opens on a right click there.
TEST_F(PopupMenuTest, APopupMenuWithItsOwnFontServesAControlOfTheComponentSet) {
  auto* field = new TcxControl(form.get());
  field->SetParent(form.get());
  field->SetBounds(200, 150, 150, 24);
  field->SetPopupMenu(popup);
  ASSERT_EQ(field->PopupMenu(), popup) << "taken through the popup-menu interface";
  pumpUntilIdle();
  Integer plainRow = 0, bigRow = 0;
  auto openByRightClick = [&](Integer& Row) {
    moveMouseTo(field->ClientToScreen(Point(40, 12)));
    runWhenShown(popup, [&] {
      const TRect& r = popup->ItemLinks()->Items(0)->ItemRect();
      Row = r.bottom - r.top;
      pressKey(VK_ESCAPE);
    });
    rightClickAt(field, Point(40, 12));
    pumpUntil([&] { return rec.has("closeup:Contexto"); });
    dropPendingScript();
    pumpUntilIdle();
    rec.log.clear();
  };
  openByRightClick(plainRow);
  ASSERT_GT(plainRow, 0) << "the right click opened the bar menu";
  EXPECT_FALSE(popup->UseOwnFont());
  popup->Font()->SetHeight(-24);
  EXPECT_TRUE(popup->UseOwnFont()) << "changing its font gives the menu its own";
  openByRightClick(bigRow);
  EXPECT_GT(bigRow, plainRow + 8) << "the rows take the menu's larger font";
  popup->SetUseOwnFont(false);
  EXPECT_EQ(popup->Font()->Height(), manager->Font()->Height()) << "back to the manager's font";
}

// A popup menu runs its own loop: choosing a row by key sets the application's hint at once.
TEST_F(PopupMenuTest, ARowOfAPopupMenuGivesTheApplicationItsHint) {
  copiar->SetHint("Copiar|Copia a seleção");
  HintRecorder hints;
  Application->SetOnHint(TNotifyEvent(&hints, &HintRecorder::Hint));
  ScopeExit restore([] { Application->SetOnHint(TNotifyEvent()); });
  moveMouseTo(Point(700, 700));
  runWhenShown(popup, [] {
    pressKey(VK_DOWN);
    pressKey(VK_ESCAPE);
  });
  popup->Popup(300, 300);
  EXPECT_NE(std::find(hints.hints.begin(), hints.hints.end(), "Copia a seleção"), hints.hints.end())
      << "the selected row's long hint reached the application";
}

}  // namespace

// --- Looks, personalised menus, tear-off, animation, shadows, drop-down buttons and
// popup-menu links.

namespace {

using bartest::brushColor;

Integer brightness(uint32_t Color) { return GetRValue(Color) + GetGValue(Color) + GetBValue(Color); }

TEST_F(MenuTest, MenusAreDrawnThroughEachLooksPainter) {
  for (const auto& [style, name] : bartest::allLooks) {
    SCOPED_TRACE(name);
    TdxBarSubMenuControl* menu = openArquivosIn(style);
    ASSERT_NE(menu, nullptr);
    const TdxBarItemControlPainter* painter = menu->Painter();
    TBitmap shot;
    captureWindow(menu->Handle(), shot);
    savePng(shot, std::string("menu-look-") + name);
    TBitmap screen;
    captureWindow(GetDesktopWindow(), screen);
    savePng(screen, std::string("menu-look-screen-") + name);
    Integer w = menu->Width(), h = menu->Height();
    std::string look = painter->Name();
    if (look == "Flat") {
      COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), face = GetSysColor(COLOR_BTNFACE);
      COLORREF frame = RGB(MulDiv(GetRValue(shadow), 8, 10), MulDiv(GetGValue(shadow), 8, 10),
                           MulDiv(GetBValue(shadow), 8, 10));
      auto lighter = [](Integer v) { return v + MulDiv(255 - v, 16, 100); };
      COLORREF bar = RGB(lighter(GetRValue(face)), lighter(GetGValue(face)), lighter(GetBValue(face)));
      EXPECT_EQ(hexOf(pixelAt(shot, 0, h / 2)), hexOf(frame)) << "the flat frame";
      EXPECT_EQ(hexOf(pixelAt(shot, 1, h / 2)), hexOf(bar)) << "the glyph column's edge in the flat bar colour";
      EXPECT_EQ(hexOf(pixelAt(shot, w - 2, h / 2)), hexOf(GetSysColor(COLOR_WINDOW))) << "a ring of the menu brush";
      EXPECT_EQ(hexOf(pixelAt(shot, w / 2, h - 2)), hexOf(GetSysColor(COLOR_WINDOW)));
      TRect group = linkIn(arquivos, 3)->ItemRect();
      Integer s = menu->BeginGroupSize();
      Integer lineY = 1 + group.top - s + s / 2;
      EXPECT_EQ(hexOf(pixelAt(shot, 1 + group.left + menu->TextSize() + 3 + 8 + 4, lineY)), hexOf(shadow))
          << "the separator's line after the glyph column and the indent";
    } else if (look == "Office11") {
      EXPECT_EQ(hexOf(pixelAt(shot, 0, h / 2)), hexOf(brushColor(painter->GetFrameBrush(menu)))) << "the scheme frame";
      EXPECT_EQ(hexOf(pixelAt(shot, 1, h / 2)), hexOf(ColorToRGB(Office11BarColor1)))
          << "the frame's inner left column in the scheme's first bar colour";
      EXPECT_EQ(hexOf(pixelAt(shot, w - 2, h / 2)), hexOf(brushColor(painter->GetMenuBrush())));
      // The gradient column runs on behind the unselected rows, left to right from the
      // scheme's first bar colour to its second.
      const Integer columnWidth = menu->MenuView().GlyphColumnWidth;
      const COLORREF menuColour = brushColor(painter->GetMenuBrush());
      EXPECT_NE(hexOf(office11ColumnColour(columnWidth, columnWidth - 2, false)), hexOf(menuColour));
      for (Integer i : {1, 3}) {
        TRect row = linkIn(arquivos, i)->ItemRect();
        for (Integer x : {row.left + 2, row.left + 8, columnWidth - 2}) {
          SCOPED_TRACE("row " + IntToStr(i) + " at x " + IntToStr(x));
          const COLORREF expected = office11ColumnColour(columnWidth, x, false);
          EXPECT_EQ(hexOf(pixelAt(shot, 1 + x, 1 + row.top + 1)), hexOf(expected)) << "behind the row's top";
          EXPECT_EQ(hexOf(pixelAt(shot, 1 + x, 1 + row.bottom - 2)), hexOf(expected)) << "behind the row's bottom";
        }
      }
    } else if (look == "XP") {
      EXPECT_EQ(hexOf(pixelAt(shot, 0, h / 2)), hexOf(GetSysColor(COLOR_BTNSHADOW))) << "a plain shadow frame";
      EXPECT_EQ(hexOf(pixelAt(shot, 1, h / 2)), hexOf(GetSysColor(COLOR_MENU))) << "a ring of the menu colour";
      EXPECT_EQ(hexOf(pixelAt(shot, w - 2, h - 2)), hexOf(GetSysColor(COLOR_MENU)));
    } else {
      // Standard and Enhanced.
      EXPECT_EQ(hexOf(pixelAt(shot, w - 1, h - 1)), hexOf(GetSysColor(COLOR_3DDKSHADOW)));
      EXPECT_EQ(hexOf(pixelAt(shot, 0, h / 2)), hexOf(GetSysColor(COLOR_BTNFACE)));
      EXPECT_EQ(hexOf(pixelAt(shot, 1, h / 2)), hexOf(GetSysColor(COLOR_BTNHIGHLIGHT)));
    }
    pressKey(VK_ESCAPE);
    pressKey(VK_ESCAPE);
    ASSERT_TRUE(pumpUntil([&] { return dxBarActiveBarControl() == nullptr; }));
  }
}

// The arrow of a selected sub-item row: highlighted on the highlight brush in the Standard
// and Enhanced looks; in the Flat look (face not white) it stays in button text on the
// light selected brush.
TEST_F(MenuTest, ASelectedSubItemRowsArrowIsHighlightedOnlyWhereTheLookSaysSo) {
  ASSERT_FALSE(dxIsButtonFaceWhite());
  struct Case {
    TdxBarManagerStyle style;
    const char* name;
    COLORREF arrow;
  } cases[] = {{bmsStandard, "standard", GetSysColor(COLOR_HIGHLIGHTTEXT)},
               {bmsEnhanced, "enhanced", GetSysColor(COLOR_HIGHLIGHTTEXT)},
               {bmsFlat, "flat", GetSysColor(COLOR_BTNTEXT)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TdxBarSubMenuControl* menu = openArquivosIn(c.style);
    ASSERT_NE(menu, nullptr);
    TdxBarItemControl* row = linkIn(arquivos, 2)->Control();
    for (Integer i = 0; i < 4 && menu->SelectedControl() != row; ++i) pressKey(VK_DOWN);
    ASSERT_EQ(menu->SelectedControl(), row) << "\"Recentes\" selected by the keys";
    ASSERT_FALSE(isOpen(recentes)) << "and not opened";
    pumpUntilIdle();
    TBitmap shot;
    captureWindow(menu->Handle(), shot);
    savePng(shot, std::string("menu-subitem-arrow-") + c.name);
    TRect r = row->ItemLink()->ItemRect();
    Integer size = menu->SeparatorBase();
    TRect arrow = Rect(r.right - (menu->TextSize() - size), r.top, r.right, r.bottom);
    Integer inColour = 0;
    for (Integer x = arrow.left; x < arrow.right; ++x)
      for (Integer y = arrow.top; y < arrow.bottom; ++y) inColour += pixelAt(shot, 1 + x, 1 + y) == c.arrow;
    EXPECT_GE(inColour, size) << "the arrow's pixels in " << hexOf(c.arrow);
    pressKey(VK_ESCAPE);
    pressKey(VK_ESCAPE);
    ASSERT_TRUE(pumpUntil([&] { return dxBarActiveBarControl() == nullptr; }));
  }
}

// A red picture set as the manager's menu background shows behind the rows (their faces
// are the menu's background) and in the margins, in every look; a popup menu's own picture
// takes its place.
TEST_F(MenuTest, AMenuBackgroundPictureShowsBehindTheRowsInEveryLook) {
  TBitmap tile;
  tile.SetWidth(4);
  tile.SetHeight(4);
  tile.Canvas()->Brush()->SetColor(clRed);
  tile.Canvas()->FillRect(Rect(0, 0, 4, 4));
  manager->Backgrounds()->SetSubMenu(&tile);
  const COLORREF red = ColorToRGB(clRed);
  for (const auto& [style, name] : bartest::allLooks) {
    SCOPED_TRACE(name);
    TdxBarSubMenuControl* menu = openArquivosIn(style);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->NeedsDoubleBuffering()) << "faces are painted before the glyphs go on them";
    TBitmap shot;
    captureWindow(menu->Handle(), shot);
    savePng(shot, std::string("menu-picture-") + name);
    // Window coordinates are client coordinates plus the 1-pixel border. "Salvar Projetos"
    // has no glyph and no shortcut: its right end and its glyph column are face only.
    TRect row = linkIn(arquivos, 1)->ItemRect();
    EXPECT_EQ(hexOf(pixelAt(shot, 1 + row.right - 3, 1 + row.top + 2)), hexOf(red)) << "behind the row's text part";
    EXPECT_EQ(hexOf(pixelAt(shot, 1 + row.left + 4, 1 + (row.top + row.bottom) / 2)), hexOf(red))
        << "behind the row's glyph column";
    TRect grouped = linkIn(arquivos, 3)->ItemRect();
    EXPECT_EQ(hexOf(pixelAt(shot, 1 + grouped.right - 3, 1 + grouped.top - 1)), hexOf(red))
        << "the room of the group separator";
    pressKey(VK_ESCAPE);
    pressKey(VK_ESCAPE);
    ASSERT_TRUE(pumpUntil([&] { return dxBarActiveBarControl() == nullptr; }));
  }
  // A popup menu's own picture wins over the manager's.
  manager->SetStyle(bmsEnhanced);
  auto* copiar = button("Copiar", "&Copiar");
  auto* popup = new TdxBarPopupMenu(form.get());
  popup->ItemLinks()->Add()->SetItem(copiar);
  popup->ItemLinks()->Add()->SetItem(salvar);
  TBitmap own;
  own.SetWidth(4);
  own.SetHeight(4);
  own.Canvas()->Brush()->SetColor(clBlue);
  own.Canvas()->FillRect(Rect(0, 0, 4, 4));
  popup->SetBackgroundBitmap(&own);
  moveMouseTo(Point(700, 700));
  COLORREF seen = CLR_INVALID;
  runWhenShown(popup, [&] {
    pumpUntilIdle();
    TBitmap shot;
    captureWindow(popup->MenuWindow()->Handle(), shot);
    savePng(shot, "menu-picture-popup");
    TRect row = popup->ItemLinks()->Items(0)->ItemRect();
    seen = pixelAt(shot, 1 + row.right - 3, 1 + row.top + 2);
    pressKey(VK_ESCAPE);
  });
  popup->Popup(300, 300);
  EXPECT_EQ(hexOf(seen), hexOf(ColorToRGB(clBlue))) << "the popup menu's own picture";
}

// --- Personalised menus.

class PersonalisedMenuTest : public MenuTest {
public:
  void SetUp() override {
    MenuTest::SetUp();
    // "Salvar Projetos" is the one link never used: the menu shows the other three first.
    for (Integer i : {0, 2, 3})
      for (Integer k = 0; k < 100; ++k) linkIn(arquivos, i)->UseLink(1);
    linkIn(arquivos, 1)->SetMostRecentlyUsed(false);
  }
  Integer shownIn(TdxBarSubItem* Item) { return static_cast<Integer>(Item->ItemLinks()->ShownLinks().size()); }
  TPoint expandButtonCentre() {
    TdxBarSubMenuControl* menu = menuOf(arquivos);
    TRect r = menu->ExpandButtonRect();
    return menu->ClientToScreen(guitest::centreOf(r));
  }
  // "Arquivos" opened from the keyboard and expanded by Ctrl+Down; null when it does not
  // open or expand.
  TdxBarSubMenuControl* openExpandedArquivos() {
    pressKey(VK_MENU);
    pressKey(VK_DOWN);
    if (!pumpUntil([&] { return isOpen(arquivos); })) return nullptr;
    pressWith({VK_CONTROL}, VK_DOWN);
    if (!pumpUntil([&] { return shownIn(arquivos) == 4; })) return nullptr;
    pumpUntilIdle();
    return menuOf(arquivos);
  }
  void closeAll() {
    pressKey(VK_ESCAPE);
    pressKey(VK_ESCAPE);
    moveMouseTo(Point(700, 700));
    pumpUntil([&] { return dxBarActiveBarControl() == nullptr; });
  }
};

TEST_F(PersonalisedMenuTest, KeysExpandTheMenuAndTheRarelyUsedRowsAreLighter) {
  manager->SetShowFullMenusAfterDelay(false);
  struct Case {
    const char* name;
    std::function<void()> keys;
  };
  const Case cases[] = {
      {"Ctrl+Down", [] { pressWith({VK_CONTROL}, VK_DOWN); }},
      {"Down on the last shown row", [] {
         pressKey(VK_END);
         pressKey(VK_DOWN);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pressKey(VK_MENU);
    pressKey(VK_DOWN);
    ASSERT_TRUE(pumpUntil([&] { return isOpen(arquivos); }));
    TdxBarSubMenuControl* menu = menuOf(arquivos);
    EXPECT_EQ(shownIn(arquivos), 3) << "the recently used links first";
    EXPECT_TRUE(menu->HasMark()) << "with the expand button";
    EXPECT_EQ(linkIn(arquivos, 1)->Control(), nullptr);
    EXPECT_FALSE(TdxBarSubMenuControl::FullMenus()) << "a new chain starts with short menus";
    Integer shortHeight = menu->Height();
    c.keys();
    ASSERT_TRUE(pumpUntil([&] { return shownIn(arquivos) == 4; })) << "the menu expands";
    pumpUntilIdle();
    EXPECT_FALSE(menu->HasMark());
    EXPECT_GT(menu->Height(), shortHeight - menu->TextSize()) << "taller by the row, less the button";
    EXPECT_TRUE(menu->IsRarelyUsed(linkIn(arquivos, 1)));
    EXPECT_FALSE(menu->IsRarelyUsed(linkIn(arquivos, 0)));
    if (c.name[0] == 'D')
      EXPECT_NE(menu->SelectedControl(), linkIn(arquivos, 3)->Control()) << "the key moved on after expanding";
    TBitmap shot;
    captureWindow(menu->Handle(), shot);
    savePng(shot, "menu-expanded");
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    auto plus20 = [](Integer v) { return std::min(v + 20, 255); };
    COLORREF rare = RGB(plus20(GetRValue(face)), plus20(GetGValue(face)), plus20(GetBValue(face)));
    TRect rareRow = linkIn(arquivos, 1)->ItemRect(), usedRow = linkIn(arquivos, 2)->ItemRect();
    EXPECT_EQ(hexOf(pixelAt(shot, 1 + rareRow.right - 3, 1 + rareRow.top + 2)), hexOf(rare))
        << "the rarely used row's lighter face (button face plus 20 per channel)";
    EXPECT_EQ(hexOf(pixelAt(shot, 1 + usedRow.right - 20, 1 + usedRow.top + 2)), hexOf(face));
    closeAll();
  }
}

// In the Enhanced look (the main window's) an expanded menu shows its rarely-used rows in a
// sunken band: each row that starts a run takes one more pixel above it, a shadow line
// over the band and a highlight line under it.
TEST_F(PersonalisedMenuTest, InTheEnhancedLookTheRarelyUsedRowsLieInASunkenBand) {
  ASSERT_EQ(manager->GetEffectiveStyle(), bmsEnhanced);
  manager->SetShowFullMenusAfterDelay(false);
  TdxBarSubMenuControl* menu = openExpandedArquivos();
  ASSERT_NE(menu, nullptr) << "the menu opens and expands";
  ASSERT_TRUE(menu->IsRarelyUsed(linkIn(arquivos, 1)));
  const Integer t = menu->TextSize();
  TRect used = linkIn(arquivos, 0)->ItemRect(), rare = linkIn(arquivos, 1)->ItemRect(),
        after = linkIn(arquivos, 2)->ItemRect(), group = linkIn(arquivos, 3)->ItemRect();
  EXPECT_EQ(rectText(used), rectText(Rect(2, 2, used.right, 2 + t)));
  EXPECT_EQ(rare.top, used.bottom + 1) << "a pixel above the run of rarely-used rows";
  EXPECT_EQ(after.top, rare.bottom + 1) << "and above the recent rows after it";
  EXPECT_EQ(group.top, after.bottom + 10) << "no run starts at the group";
  EXPECT_EQ(menu->ClientHeight(), 2 + 4 * t + 2 + 10 + 2);
  TBitmap shot;
  captureWindow(menu->Handle(), shot);
  savePng(shot, "menu-sunken-band");
  // Window coordinates are client coordinates plus the 1-pixel border.
  const Integer x = 1 + rare.left + 30;
  EXPECT_EQ(hexOf(pixelAt(shot, x, 1 + rare.top - 1)), hexOf(GetSysColor(COLOR_BTNSHADOW))) << "the band's top edge";
  EXPECT_EQ(hexOf(pixelAt(shot, x, 1 + after.top - 1)), hexOf(GetSysColor(COLOR_BTNHIGHLIGHT)))
      << "the band's bottom edge";
  EXPECT_EQ(hexOf(pixelAt(shot, 1 + rare.left - 1, 1 + rare.top - 1)), hexOf(GetSysColor(COLOR_BTNSHADOW)))
      << "the top edge starts one pixel left of the row in a menu without side band";
  closeAll();
}

// In the Office11 look an expanded menu's rarely used rows keep the menu brush, and the
// glyph column behind them turns darker (the column's second pair of colours).
TEST_F(PersonalisedMenuTest, InTheOffice11LookTheColumnBehindRarelyUsedRowsIsDarker) {
  manager->SetShowFullMenusAfterDelay(false);
  manager->SetStyle(bmsOffice11);
  pumpUntilIdle();
  TdxBarSubMenuControl* menu = openExpandedArquivos();
  ASSERT_NE(menu, nullptr) << "the menu opens and expands";
  ASSERT_TRUE(menu->IsRarelyUsed(linkIn(arquivos, 1)));
  TBitmap shot;
  captureWindow(menu->Handle(), shot);
  savePng(shot, "menu-office11-rare-column");
  TRect rare = linkIn(arquivos, 1)->ItemRect(), used = linkIn(arquivos, 2)->ItemRect();
  const Integer columnWidth = menu->MenuView().GlyphColumnWidth;
  auto brightness = [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); };
  for (Integer x : {rare.left + 2, rare.left + 6, columnWidth - 2}) {
    SCOPED_TRACE("column x " + IntToStr(x));
    // Window coordinates are client coordinates plus the 1-pixel border.
    COLORREF behindRare = pixelAt(shot, 1 + x, 1 + (rare.top + rare.bottom) / 2);
    COLORREF behindUsed = pixelAt(shot, 1 + x, 1 + (used.top + used.bottom) / 2);
    EXPECT_EQ(hexOf(behindUsed), hexOf(office11ColumnColour(columnWidth, x, false))) << "a recent row";
    EXPECT_EQ(hexOf(behindRare), hexOf(office11ColumnColour(columnWidth, x, true))) << "a rarely used row";
    EXPECT_LT(brightness(behindRare), brightness(behindUsed)) << "darker";
  }
  const COLORREF menuColour = brushColor(menu->Painter()->GetMenuBrush());
  EXPECT_EQ(hexOf(pixelAt(shot, 1 + rare.right - 3, 1 + rare.top + 2)), hexOf(menuColour))
      << "the rarely used row's face keeps the menu brush";
  closeAll();
}

TEST_F(PersonalisedMenuTest, WithTheDelayTheMenuExpandsByItselfAndFromTheRestingCursor) {
  ASSERT_TRUE(manager->ShowFullMenusAfterDelay());
  // Left open, the menu expands after four seconds. Each delay below starts after the clock
  // reading before it: a busy machine makes the expansion late, never early.
  DWORD opened = GetTickCount();
  openArquivos();
  ASSERT_EQ(shownIn(arquivos), 3);
  ASSERT_TRUE(pumpUntil([&] { return shownIn(arquivos) == 4; }));
  EXPECT_GE(GetTickCount() - opened, TdxBarSubMenuControl::ExpandOpenDelay - 20) << "not before the delay";
  closeAll();

  // Resting on the expand button expands after one second, the button's own delay. The menu is
  // opened with the delay off and the delay turned on before the cursor comes to the button: no
  // timer of the menu's own runs, so only the button's can expand it, however slowly a busy
  // machine brings the cursor there.
  manager->SetShowFullMenusAfterDelay(false);
  openArquivos();
  ASSERT_EQ(shownIn(arquivos), 3);
  manager->SetShowFullMenusAfterDelay(true);
  const DWORD rested = GetTickCount();
  moveMouseTo(expandButtonCentre());
  ASSERT_TRUE(pumpUntil([&] { return menuOf(arquivos)->MarkState() == 1; })) << "the button turns hot";
  // The button's timer was started as it turned hot, before this one, which runs halfway from the
  // button's delay to the menu's.
  EXPECT_TRUE(pumpUntilBeforeTimer([&] { return shownIn(arquivos) == 4; },
                                   (TdxBarSubMenuControl::ExpandHotDelay + TdxBarSubMenuControl::ExpandOpenDelay) / 2))
      << "the button's own delay, shorter than the menu's";
  ASSERT_TRUE(pumpUntil([&] { return shownIn(arquivos) == 4; }));
  EXPECT_GE(GetTickCount() - rested, TdxBarSubMenuControl::ExpandHotDelay - 20) << "not before the button's delay";
  closeAll();
}

// The bar a menu opens from says whether its menus are personalised: without recent
// items on the bar, its sub-menus show every link.
TEST_F(PersonalisedMenuTest, ABarWithoutRecentItemsShowsItsMenusWhole) {
  struct Case {
    bool useRecentItems;
    Integer shown;
    bool expandButton;
  };
  for (const Case& c : {Case{false, 4, false}, Case{true, 3, true}}) {
    SCOPED_TRACE(c.useRecentItems ? "recent items" : "no recent items");
    mainBar->SetUseRecentItems(c.useRecentItems);
    pumpUntilIdle();
    pressKey(VK_MENU);
    pressKey(VK_DOWN);
    ASSERT_TRUE(pumpUntil([&] { return isOpen(arquivos); }));
    pumpUntilIdle();
    EXPECT_EQ(shownIn(arquivos), c.shown);
    EXPECT_EQ(menuOf(arquivos)->HasMark(), c.expandButton);
    closeAll();
  }
}

TEST_F(PersonalisedMenuTest, WithoutTheDelayTheButtonShowsItsHintAndExpandsOnAClick) {
  manager->SetShowFullMenusAfterDelay(false);
  openArquivos();
  moveMouseTo(expandButtonCentre());
  ASSERT_TRUE(pumpUntil([&] { return dxBarHintWindow() && dxBarHintWindow()->IsShowing(); }));
  EXPECT_EQ(dxBarHintWindow()->Text(), "Expand (Ctrl-Down)");
  EXPECT_FALSE(pumpUntilBeforeTimer([&] { return shownIn(arquivos) != 3; }, TdxBarSubMenuControl::ExpandHotDelay + 500))
      << "nothing expands by itself";
  clickOnScreen(expandButtonCentre());
  ASSERT_TRUE(pumpUntil([&] { return shownIn(arquivos) == 4; })) << "a press on the hot button expands";
  closeAll();
}

// The mnemonic of a row hidden in the short menu expands the menu and runs the row.
TEST_F(PersonalisedMenuTest, TheMnemonicOfAHiddenRowExpandsTheMenuAndRunsIt) {
  manager->SetShowFullMenusAfterDelay(false);
  pressKey(VK_MENU);
  pressKey(VK_DOWN);
  ASSERT_TRUE(pumpUntil([&] { return isOpen(arquivos); }));
  ASSERT_EQ(linkIn(arquivos, 1)->Control(), nullptr) << "Salvar Projetos is hidden";
  pressKey('P');
  EXPECT_TRUE(pumpUntil([&] { return rec.has("click:Projetos"); })) << "its mnemonic ran it";
  EXPECT_TRUE(TdxBarSubMenuControl::FullMenus()) << "after the menu expanded";
  closeAll();
}

// --- Tear-off.

class TearOffTest : public MenuTest {
public:
  void SetUp() override {
    MenuTest::SetUp();
    floating = manager->Bars()->Add();
    floating->SetCaption("Arquivos");
    floating->SetDockingStyle(dsTop);
    floating->SetRow(1);
    floating->ItemLinks()->Add()->SetItem(abrir);
    floating->ItemLinks()->Add()->SetItem(salvar);
    floating->SetVisible(false);
    arquivos->SetDetachable(true);
    arquivos->SetDetachingBar(1);
    arquivos->SetOnDetaching(TNotifyEvent(&rec, &MenuRecorder::Click));
    pumpUntilIdle();
  }
  TPoint captionCentre() {
    TdxBarSubMenuControl* menu = menuOf(arquivos);
    TRect c = menu->DragCaptionRect();
    return Point(menu->Left() + (c.left + c.right) / 2, menu->Top() + (c.top + c.bottom) / 2);
  }
  TdxBar* floating = nullptr;
};

TEST_F(TearOffTest, DetachingBarIndexesAreCheckedAndFollowTheBars) {
  EXPECT_EQ(arquivos->DetachingBar(), 1);
  arquivos->SetDetachingBar(5);
  EXPECT_EQ(arquivos->DetachingBar(), -1) << "an index beyond the bars gives none";
  arquivos->SetDetachingBar(1);
  delete floating;
  EXPECT_EQ(arquivos->DetachingBar(), -1) << "deleting the bar resets it";
}

TEST_F(TearOffTest, DraggingTheCaptionAwayFloatsTheBarAndBackReopensTheMenu) {
  openArquivos();
  TdxBarSubMenuControl* menu = menuOf(arquivos);
  ASSERT_TRUE(menu->IsDetachable());
  TRect caption = menu->DragCaptionRect();
  EXPECT_GT(caption.bottom - caption.top, 0);
  EXPECT_EQ((caption.bottom - caption.top) % 2, 1) << "half the text height, made odd";
  EXPECT_GT(menu->Height(), menu->ClientHeight() + 2) << "the caption lies above the client area";
  TPoint from = captionCentre();
  moveMouseTo(from);
  ASSERT_TRUE(pumpUntil([&] { return menu->DragCaptionHot(); })) << "the cursor over the caption makes it hot";

  // Out and back: the bar floats on the way and goes again; the menu comes back.
  TPoint away{from.x + 40, from.y + 200};
  playInput({{InputStep::Down, from}, {InputStep::Move, Point(from.x, from.y + 60)}, {InputStep::Move, away},
                    {InputStep::Move, Point(from.x + 2, from.y)}, {InputStep::Up, Point(from.x + 2, from.y)}});
  EXPECT_TRUE(rec.has("click:Arquivos")) << "OnDetaching ran";
  EXPECT_FALSE(floating->Visible()) << "back in the caption area the bar hides";
  ASSERT_TRUE(pumpUntil([&] { return isOpen(arquivos); })) << "and the menu opens again";

  // Away and dropped: the bar floats where the cursor is and the menus close.
  menu = menuOf(arquivos);
  from = captionCentre();
  moveMouseTo(from);
  ASSERT_TRUE(pumpUntil([&] { return menu->DragCaptionHot(); }));
  playInput({{InputStep::Down, from}, {InputStep::Move, Point(from.x, from.y + 60)}, {InputStep::Move, away},
                    {InputStep::Up, away}});
  EXPECT_TRUE(floating->Visible()) << "dropped away, the bar stays";
  EXPECT_EQ(floating->DockingStyle(), dsNone) << "floating";
  EXPECT_FALSE(isOpen(arquivos));
  EXPECT_EQ(dxBarActiveBarControl(), nullptr) << "every open bar window closed";
  ASSERT_NE(floating->Control(), nullptr);
  RECT r;
  GetWindowRect(GetAncestor(floating->Control()->Handle(), GA_ROOT), &r);
  EXPECT_LE(std::abs((r.left + r.right) / 2 - away.x), 1) << "the cursor at the bar's horizontal middle";
  TBitmap screen;
  captureWindow(GetDesktopWindow(), screen);
  savePng(screen, "menu-torn-off");
}

TEST_F(TearOffTest, EscWhileDraggingGivesTheMenuBack) {
  openArquivos();
  TPoint from = captionCentre();
  moveMouseTo(from);
  ASSERT_TRUE(pumpUntil([&] { return menuOf(arquivos)->DragCaptionHot(); }));
  TPoint away{from.x, from.y + 200};
  playInput({{InputStep::Down, from}, {InputStep::Move, away}, {InputStep::Key, away, VK_ESCAPE}});
  EXPECT_FALSE(floating->Visible());
  EXPECT_TRUE(pumpUntil([&] { return isOpen(arquivos); })) << "Esc reopens the menu";
  releaseMouse();
}

// --- Animation.

TEST_F(MenuTest, EachAnimationEndsWithTheMenuWholeAndNoWorkerLeft) {
  openArquivos();
  TBitmap reference;
  captureWindow(menuOf(arquivos)->Handle(), reference);
  pressKey(VK_ESCAPE);
  pressKey(VK_ESCAPE);
  ASSERT_TRUE(pumpUntil([&] { return dxBarActiveBarControl() == nullptr; }));
  for (TdxBarMenuAnimations style :
       {TdxBarMenuAnimations::maUnfold, TdxBarMenuAnimations::maSlide, TdxBarMenuAnimations::maFade}) {
    SCOPED_TRACE(static_cast<int>(style));
    manager->SetMenuAnimations(style);
    bool grew = false;
    clickOnScreen(linkScreenCentre(barLink(0)));
    ASSERT_TRUE(pumpUntil(
        [&] {
          TdxBarSubMenuControl* menu = menuOf(arquivos);
          grew = grew || (menu && menu->IsAnimating());
          return menu && isOpen(arquivos) && !menu->IsAnimating();
        },
        wholeGrowthBound));
    pumpUntilIdle();
    TdxBarSubMenuControl* menu = menuOf(arquivos);
    EXPECT_EQ(menu->AnimationStyle(), style);
    if (style == TdxBarMenuAnimations::maFade) EXPECT_FALSE(grew) << "fading is the system's, not the worker's";
    TBitmap shot;
    captureWindow(menu->Handle(), shot);
    ASSERT_EQ(shot.Width(), reference.Width());
    ASSERT_EQ(shot.Height(), reference.Height());
    Integer differing = 0;
    for (Integer y = 0; y < shot.Height(); ++y)
      for (Integer x = 0; x < shot.Width(); ++x)
        if (pixelAt(shot, x, y) != pixelAt(reference, x, y)) ++differing;
    EXPECT_EQ(differing, 0) << "the animated menu ends as the menu shown at once";
    pressKey(VK_ESCAPE);
    pressKey(VK_ESCAPE);
    ASSERT_TRUE(pumpUntil([&] { return dxBarActiveBarControl() == nullptr; }));
    EXPECT_EQ(TdxBarSubMenuControl::AnimationThread(), nullptr) << "no worker after the menu closed";
  }

  // From the keyboard a sub-item's menu shows at once.
  manager->SetMenuAnimations(TdxBarMenuAnimations::maSlide);
  pressKey(VK_MENU);
  pressKey(VK_DOWN);
  ASSERT_TRUE(pumpUntil([&] { return isOpen(arquivos); }));
  EXPECT_FALSE(menuOf(arquivos)->IsAnimating());
  EXPECT_EQ(TdxBarSubMenuControl::AnimationThread(), nullptr);
  pressKey(VK_ESCAPE);
  pressKey(VK_ESCAPE);
}

// Holds each growth after its first frame (until stopped, or until the hold is lifted): a
// test then acts while the menu surely grows, however loaded the machine is.
class GrowthHeld {
public:
  explicit GrowthHeld(TdxBarSubMenuControl::GrowthHold How) { TdxBarSubMenuControl::HoldGrowth(How); }
  ~GrowthHeld() { TdxBarSubMenuControl::HoldGrowth(TdxBarSubMenuControl::GrowthHold::None); }
  GrowthHeld(const GrowthHeld&) = delete;
  GrowthHeld& operator=(const GrowthHeld&) = delete;
};

// The test's own handle to the worker under way: it stays valid after the growth let its own go.
class WorkerHandle {
public:
  WorkerHandle() {
    if (HANDLE thread = TdxBarSubMenuControl::AnimationThread())
      DuplicateHandle(GetCurrentProcess(), thread, GetCurrentProcess(), &handle_, SYNCHRONIZE, FALSE, 0);
  }
  ~WorkerHandle() {
    if (handle_) CloseHandle(handle_);
  }
  WorkerHandle(const WorkerHandle&) = delete;
  WorkerHandle& operator=(const WorkerHandle&) = delete;
  bool valid() const { return handle_ != nullptr; }
  bool ended() const { return handle_ && WaitForSingleObject(handle_, 0) == WAIT_OBJECT_0; }

private:
  HANDLE handle_ = nullptr;
};

TEST_F(MenuTest, AKeyStopsTheGrowthAndFreeingTheFormEndsTheWorker) {
  TdxBarSubItem* longo = addLongMenu();
  // Each growth is held after its first frame: the wait below sees it under way however loaded
  // the machine is.
  GrowthHeld held(TdxBarSubMenuControl::GrowthHold::UntilStopped);

  // A key while the menu grows: it jumps to its full size.
  clickOnScreen(linkScreenCentre(barLink(2)));
  ASSERT_TRUE(pumpUntil([&] { return menuOf(longo) && menuOf(longo)->IsAnimating(); }));
  TdxBarSubMenuControl* menu = menuOf(longo);
  // Sent at once: the worker waits for this thread, so the growth is surely under way.
  SendMessageA(menu->Handle(), WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_FALSE(menu->IsAnimating()) << "the key stopped the worker before it was handled";
  EXPECT_EQ(TdxBarSubMenuControl::AnimationThread(), nullptr);
  EXPECT_EQ(menu->ClientHeight(), menu->MenuSize().cy) << "at its full size";
  pressKey(VK_ESCAPE);
  pressKey(VK_ESCAPE);
  ASSERT_TRUE(pumpUntil([&] { return dxBarActiveBarControl() == nullptr; }));

  // The form goes while the menu grows.
  clickOnScreen(linkScreenCentre(barLink(2)));
  ASSERT_TRUE(pumpUntil([&] { return menuOf(longo) && menuOf(longo)->IsAnimating(); }));
  HANDLE worker = nullptr;
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), TdxBarSubMenuControl::AnimationThread(), GetCurrentProcess(),
                              &worker, SYNCHRONIZE, FALSE, 0));
  form.reset();
  EXPECT_EQ(WaitForSingleObject(worker, 0), WAIT_OBJECT_0) << "the worker ended with the form";
  CloseHandle(worker);
  EXPECT_EQ(TdxBarSubMenuControl::AnimationThread(), nullptr);
  pumpUntilIdle();
  EXPECT_EQ(dxBarActiveBarControl(), nullptr);
}

// Each way the user stops a growing menu: the worker has ended before the stop is handled,
// and the menu is either whole at its full size or closed.
TEST_F(MenuTest, EachWayOfStoppingTheGrowthEndsTheWorkerFirst) {
  TdxBarSubItem* longo = addLongMenu();
  GrowthHeld held(TdxBarSubMenuControl::GrowthHold::UntilStopped);
  struct Case {
    const char* way;
    std::function<void(TdxBarSubMenuControl*)> stop;
    bool staysOpen;
  };
  const Case cases[] = {
      {"a key", [](TdxBarSubMenuControl*) { pressKey(VK_DOWN); }, true},
      {"the mouse moved onto the menu",
       [](TdxBarSubMenuControl* Menu) {
         RECT shown;
         GetWindowRect(Menu->Handle(), &shown);
         moveMouseTo(Point(shown.left + 20, (shown.top + shown.bottom) / 2));
       },
       true},
      {"a click elsewhere", [this](TdxBarSubMenuControl*) { clickOnScreen(edit->ClientToScreen(centreOf(edit))); }, false},
      {"Esc", [](TdxBarSubMenuControl*) { pressKey(VK_ESCAPE); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    TdxBarSubMenuControl* menu = startGrowing(longo);
    ASSERT_NE(menu, nullptr) << "the menu grows";
    WorkerHandle worker;
    ASSERT_TRUE(worker.valid());
    EXPECT_FALSE(worker.ended()) << "held after its first frame";
    c.stop(menu);
    if (c.staysOpen) {
      ASSERT_TRUE(pumpUntil([&] { return !menu->IsAnimating(); })) << "the growth stopped";
      EXPECT_TRUE(worker.ended()) << "the worker ended before the menu took its full size";
      EXPECT_TRUE(isOpen(longo));
      EXPECT_EQ(menu->ClientHeight(), menu->MenuSize().cy) << "at its full size";
      RECT r;
      GetWindowRect(menu->Handle(), &r);
      EXPECT_EQ(r.top, screenRectOf(barLink(2)).bottom) << "hanging from its entry";
    } else {
      ASSERT_TRUE(pumpUntil([&] { return !isOpen(longo); })) << "the menu closed";
      EXPECT_TRUE(worker.ended());
    }
    EXPECT_EQ(TdxBarSubMenuControl::AnimationThread(), nullptr) << "no growth left";
    moveMouseTo(Point(700, 700));
    for (int i = 0; i < 3 && dxBarActiveBarControl(); ++i) pressKey(VK_ESCAPE);
    ASSERT_TRUE(pumpUntil([&] { return dxBarActiveBarControl() == nullptr; }));
    pumpUntilIdle();
  }
}

// Input already queued when a stop begins is handled after the stop, by a menu that is whole:
// the stop's wait handles none of it (an Esc handled there would close and free the menu
// under the key being handled).
TEST_F(MenuTest, InputQueuedBeforeAStopIsHandledAfterIt) {
  TdxBarSubItem* longo = addLongMenu();
  GrowthHeld held(TdxBarSubMenuControl::GrowthHold::UntilStopped);
  TdxBarSubMenuControl* menu = startGrowing(longo);
  ASSERT_NE(menu, nullptr);
  WorkerHandle worker;
  PostMessageA(menu->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
  SendMessageA(menu->Handle(), WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_TRUE(worker.ended());
  ASSERT_TRUE(isOpen(longo)) << "the Esc queued before was not handled inside the Down";
  EXPECT_FALSE(menu->IsAnimating());
  EXPECT_EQ(menu->ClientHeight(), menu->MenuSize().cy);
  EXPECT_EQ(selectedIn(longo), linkIn(longo, 0)->Control()) << "Down selected the first row";
  EXPECT_TRUE(pumpUntil([&] { return !isOpen(longo); })) << "then the Esc closed it";
}

// A window of the test's own on this thread, outside the library: a message another thread
// sends to it runs Act on this thread, inside whatever wait this thread is in. Act runs once;
// it first lifts the growth's hold, so that a stopped worker can end.
class ActOnSentMessage {
public:
  static constexpr UINT Act = WM_APP + 0x77;
  explicit ActOnSentMessage(std::function<void()> Action) : action_(std::move(Action)) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &ActOnSentMessage::proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "MenuTestActOnSentMessage";
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~ActOnSentMessage() { DestroyWindow(window_); }
  ActOnSentMessage(const ActOnSentMessage&) = delete;
  ActOnSentMessage& operator=(const ActOnSentMessage&) = delete;
  HWND window() const { return window_; }
  bool acted() const { return acted_; }
  // A thread's body: sends Act to the window Target and ends once it was handled.
  static DWORD WINAPI sendFromThread(LPVOID Target) {
    SendMessageA(static_cast<HWND>(Target), Act, 0, 0);
    return 0;
  }

private:
  static LRESULT CALLBACK proc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    auto* self = reinterpret_cast<ActOnSentMessage*>(GetWindowLongPtrA(Window, GWLP_USERDATA));
    if (Message != Act || !self || self->acted_) return DefWindowProcA(Window, Message, WParam, LParam);
    self->acted_ = true;
    TdxBarSubMenuControl::HoldGrowth(TdxBarSubMenuControl::GrowthHold::None);
    try {
      self->action_();
    } catch (...) {
      ADD_FAILURE() << "the act threw";
    }
    return 0;
  }
  std::function<void()> action_;
  HWND window_ = nullptr;
  bool acted_ = false;
};

// Something run inside a stop's wait (a message another thread sends to this one) that stops
// the growth again, closes and frees the menu or frees the form: the first stop then touches
// nothing that went and says whether the menu lives, and the worker has ended before anything
// it draws from or into went.
TEST_F(MenuTest, WhatAStopsWaitRunsMayStopCloseOrFreeTheMenu) {
  TdxBarSubItem* longo = addLongMenu();
  enum class After { Open, Freed, FormGone };
  struct Case {
    const char* what;
    std::function<void(TdxBarSubMenuControl*)> act;
    After after;
  };
  const Case cases[] = {
      {"a second stop", [](TdxBarSubMenuControl* Menu) { EXPECT_TRUE(Menu->StopAnimation()); }, After::Open},
      {"the menu closed", [](TdxBarSubMenuControl* Menu) { Menu->HideAll(); }, After::Freed},
      {"the form freed", [this](TdxBarSubMenuControl*) { form.reset(); }, After::FormGone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GrowthHeld held(TdxBarSubMenuControl::GrowthHold::UntilReleased);
    TdxBarSubMenuControl* menu = startGrowing(longo);
    ASSERT_NE(menu, nullptr);
    WorkerHandle worker;
    HWND window = menu->Handle();
    ActOnSentMessage act([&] { c.act(menu); });
    // The worker stays held until the message was handled, so the stop below is still
    // waiting when it arrives, however late that is.
    HANDLE sender = CreateThread(nullptr, 0, &ActOnSentMessage::sendFromThread, act.window(), 0, nullptr);
    ASSERT_NE(sender, nullptr);
    ScopeExit join([sender] {
      MSG msg;
      while (MsgWaitForMultipleObjects(1, &sender, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1)
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
      CloseHandle(sender);
    });
    bool lives = menu->StopAnimation();
    EXPECT_TRUE(act.acted()) << "the act ran inside the stop's wait";
    EXPECT_TRUE(worker.ended()) << "the worker ended before the stop returned";
    EXPECT_EQ(TdxBarSubMenuControl::AnimationThread(), nullptr);
    EXPECT_EQ(lives, c.after == After::Open) << "the stop tells whether the menu lives";
    if (c.after == After::Open) {
      EXPECT_TRUE(isOpen(longo));
      EXPECT_FALSE(menu->IsAnimating());
      EXPECT_EQ(menu->ClientHeight(), menu->MenuSize().cy) << "at its full size";
    } else {
      EXPECT_FALSE(IsWindow(window)) << "the menu's window went with it";
    }
    if (c.after == After::FormGone) return;
    if (c.after == After::Freed) {
      EXPECT_EQ(menuOf(longo), nullptr) << "the menu was freed";
    }
    for (int i = 0; i < 3 && dxBarActiveBarControl(); ++i) pressKey(VK_ESCAPE);
    ASSERT_TRUE(pumpUntil([&] { return dxBarActiveBarControl() == nullptr; }));
    pumpUntilIdle();
  }
}

// The form or its bar manager freed while a menu grows: the worker has ended by the time the
// free returns, and the menu's window went with it.
class MenuGrowthOwnerTest : public MenuTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MenuGrowthOwnerTest, FreeingTheOwnerWhileTheMenuGrowsEndsTheWorkerFirst) {
  bool managerOnly = GetParam();
  TdxBarSubItem* longo = addLongMenu();
  GrowthHeld held(TdxBarSubMenuControl::GrowthHold::UntilStopped);
  TdxBarSubMenuControl* menu = startGrowing(longo);
  ASSERT_NE(menu, nullptr);
  WorkerHandle worker;
  HWND window = menu->Handle();
  if (managerOnly) delete manager;
  else form.reset();
  EXPECT_TRUE(worker.ended()) << "the worker ended before the free returned";
  EXPECT_EQ(TdxBarSubMenuControl::AnimationThread(), nullptr);
  EXPECT_FALSE(IsWindow(window)) << "the menu's window is gone";
  pumpUntilIdle();
  EXPECT_EQ(dxBarActiveBarControl(), nullptr);
  if (managerOnly) {
    EXPECT_TRUE(form->HandleAllocated()) << "the form lives on";
  }
}

INSTANTIATE_TEST_SUITE_P(Owners, MenuGrowthOwnerTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& Info) { return Info.param ? "Manager" : "Form"; });

// --- Shadows.

TEST_F(MenuTest, AFlatMenuCastsASoftShadowTheMouseGoesThrough) {
  manager->SetStyle(bmsFlat);
  pumpUntilIdle();
  TBitmap before;
  captureWindow(GetDesktopWindow(), before);
  openArquivos();
  TdxBarSubMenuControl* menu = menuOf(arquivos);
  TdxBarShadow* shadow = menu->Shadow();
  ASSERT_NE(shadow, nullptr);
  EXPECT_TRUE(shadow->Visible());
  Integer s = shadow->Size();
  TRect W = menu->BoundsRect(), F = screenRectOf(barLink(0));
  ASSERT_EQ(F.bottom, W.top);
  ASSERT_EQ(F.left, W.left);
  ASSERT_LT(F.right, W.right) << "the menu is wider than its entry";
  // The entry above the menu: its right edge, the menu's bottom and the menu's right edge.
  struct Part {
    TRect r;
    Byte kind, corners;
  };
  const Part expected[] = {{Rect(F.right, F.top + s, F.right + s, F.bottom), 1, 4},
                           {Rect(W.left + s, W.bottom, W.right + s, W.bottom + s), 0, 1 | 2},
                           {Rect(W.right, W.top + s, W.right + s, W.bottom), 1, 4}};
  ASSERT_EQ(shadow->PartCount(), 3);
  for (Integer i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    TdxBarShadowPart* part = shadow->Parts(i);
    EXPECT_EQ(rectText(part->BoundsRect()), rectText(expected[i].r));
    EXPECT_EQ(part->Kind(), expected[i].kind);
    EXPECT_EQ(part->Corners(), expected[i].corners);
    EXPECT_TRUE(IsWindowVisible(part->Handle()));
  }
  if (shadow->Transparent()) {
    // 15 per pixel towards the edge, faded over s pixels at the marked ends.
    TdxBarShadowPart* bottom = shadow->Parts(1);
    std::vector<Byte> alpha = bottom->AlphaImage();
    Integer bw = bottom->Width(), mid = bw / 2;
    EXPECT_EQ(alpha[mid], 60);
    EXPECT_EQ(alpha[3 * bw + mid], 15);
    EXPECT_EQ(alpha[0], MulDiv(60, 1, s + 1)) << "the left end fades";
    EXPECT_EQ(alpha[bw - 1], MulDiv(60, 1, s + 1)) << "and the right end";
    TdxBarShadowPart* right = shadow->Parts(2);
    std::vector<Byte> column = right->AlphaImage();
    EXPECT_EQ(column[static_cast<size_t>(10 * right->Width())], 60) << "a vertical strip by columns";
    EXPECT_EQ(column[0], MulDiv(60, 1, s + 1)) << "faded at its top";
  }
  pumpUntilIdle();
  TBitmap after;
  captureWindow(GetDesktopWindow(), after);
  savePng(after, "menu-shadow-flat");
  Integer midY = (W.top + W.bottom) / 2;
  EXPECT_LT(brightness(pixelAt(after, W.right, midY)), brightness(pixelAt(before, W.right, midY)))
      << "darker right of the menu";
  EXPECT_LT(brightness(pixelAt(after, W.left + s + 10, W.bottom)), brightness(pixelAt(before, W.left + s + 10, W.bottom)))
      << "and below it";
  EXPECT_EQ(hexOf(pixelAt(after, W.right + s + 2, midY)), hexOf(pixelAt(before, W.right + s + 2, midY)))
      << "nothing beyond the shadow";
  POINT onShadow{W.right + 1, midY};
  HWND hit = WindowFromPoint(onShadow);
  for (Integer i = 0; i < shadow->PartCount(); ++i) EXPECT_NE(hit, shadow->Parts(i)->Handle()) << "the mouse passes through";

  // No shadow in the Standard look.
  pressKey(VK_ESCAPE);
  pressKey(VK_ESCAPE);
  ASSERT_TRUE(pumpUntil([&] { return dxBarActiveBarControl() == nullptr; }));
  manager->SetStyle(bmsStandard);
  openArquivos();
  EXPECT_TRUE(!menuOf(arquivos)->Shadow() || !menuOf(arquivos)->Shadow()->Visible());
}

// --- The side band.

class BandPainter : public TObject {
public:
  TRect painted{0, 0, 0, 0};
  void PaintBar(TObject*, TCanvas* Canvas, const TRect& R) {
    painted = R;
    Canvas->Brush()->SetColor(clRed);
    Canvas->FillRect(R);
  }
};

TEST_F(PopupMenuTest, TheSideBandIsPaintedByOnPaintBar) {
  BandPainter band;
  popup->SetBarSize(-5);
  EXPECT_EQ(popup->BarSize(), 0) << "negative sizes become 0";
  popup->SetBarSize(24);
  popup->SetOnPaintBar(TdxBarPaintSubMenuBarEvent(&band, &BandPainter::PaintBar));
  TBitmap shot;
  TRect first;
  Integer h = 0;
  runWhenShown(popup, [&] {
    TdxBarSubMenuControl* menu = popup->MenuWindow();
    pumpUntilIdle();
    captureWindow(menu->Handle(), shot);
    first = popup->ItemLinks()->Items(0)->ItemRect();
    h = menu->Height();
    pressKey(VK_ESCAPE);
  });
  popup->Popup(300, 300);
  savePng(shot, "menu-side-band");
  EXPECT_EQ(first.left, 24 + 2) << "the rows start after the band";
  EXPECT_EQ(band.painted.left, 1);
  EXPECT_EQ(band.painted.right, 1 + 24);
  EXPECT_EQ(hexOf(pixelAt(shot, 1 + 12, h / 2)), hexOf(ColorToRGB(clRed))) << "the band as OnPaintBar painted it";
}

// --- Drop-down buttons.

class DropDownTest : public PopupMenuTest {
public:
  void SetUp() override {
    PopupMenuTest::SetUp();
    exportar = button("Exportar", "Exportar");
    exportar->SetPaintStyle(psCaption);
    exportar->SetButtonStyle(bsDropDown);
    exportar->SetDropDownMenu(popup);
    popup->SetOnPopup(TNotifyEvent(&rec, &MenuRecorder::Popup));
    tools = manager->Bars()->Add();
    tools->SetCaption("Ferramentas");
    tools->SetDockingStyle(dsTop);
    tools->SetRow(1);
    tools->ItemLinks()->Add()->SetItem(exportar);
    tools->SetVisible(true);
    pumpUntilIdle();
  }
  TdxBarButtonControl* view() { return static_cast<TdxBarButtonControl*>(tools->ItemLinks()->Items(0)->Control()); }
  TPoint arrowPoint() {
    TRect r = screenRectOf(tools->ItemLinks()->Items(0));
    return Point(r.right - manager->ArrowWidth() / 2 - 1, (r.top + r.bottom) / 2);
  }
  TPoint buttonPoint() {
    TRect r = screenRectOf(tools->ItemLinks()->Items(0));
    return Point(r.left + 6, (r.top + r.bottom) / 2);
  }
  bool menuShown() { return popup->MenuWindow() && IsWindowVisible(popup->MenuWindow()->Handle()); }
  TdxBarButton* exportar = nullptr;
  TdxBar* tools = nullptr;
};

TEST_F(DropDownTest, TheArrowOpensTheMenuAndTheButtonPartClicks) {
  TRect r = screenRectOf(tools->ItemLinks()->Items(0));
  clickOnScreen(arrowPoint());
  ASSERT_TRUE(pumpUntil([&] { return menuShown(); })) << "a click on the arrow opens the drop-down menu";
  TdxBarSubMenuControl* menu = popup->MenuWindow();
  EXPECT_EQ(text(Point(menu->Left(), menu->Top())), text(Point(r.left, r.bottom))) << "below the button";
  EXPECT_TRUE(view()->DroppedDown());
  EXPECT_FALSE(rec.has("click:Exportar")) << "the arrow does not click the button";
  EXPECT_EQ(menu->SelectedControl(), nullptr) << "a menu opened by the mouse has no selection";
  TBitmap screen;
  captureWindow(GetDesktopWindow(), screen);
  savePng(screen, "menu-drop-down");

  clickOnScreen(linkScreenCentre(popup->ItemLinks()->Items(1)));
  ASSERT_TRUE(pumpUntil([&] { return rec.has("click:Colar"); })) << "a row of the drop-down menu runs";
  pumpUntilIdle();
  EXPECT_FALSE(menuShown());
  EXPECT_FALSE(view()->DroppedDown()) << "the view hears that its menu went";

  rec.log.clear();
  clickOnScreen(buttonPoint());
  ASSERT_TRUE(pumpUntil([&] { return rec.has("click:Exportar"); })) << "the button part clicks";
  EXPECT_FALSE(rec.has("popup:Contexto"));

  rec.log.clear();
  exportar->SetDropDownEnabled(false);
  clickOnScreen(arrowPoint());
  pumpUntilIdle();
  EXPECT_FALSE(rec.has("popup:Contexto")) << "a disabled arrow opens nothing";
  EXPECT_FALSE(menuShown());

  delete popup;
  popup = nullptr;
  EXPECT_EQ(exportar->DropDownMenu(), nullptr) << "the freed menu leaves the button";
}

// In the Flat look the open button and its growing menu join: once the menu is whole, the
// button's frame is open along the side the menu touches (the owner brush there), closed
// elsewhere.
TEST_F(DropDownTest, InTheFlatLookTheOpenButtonJoinsItsMenuOnceItIsShown) {
  manager->SetStyle(bmsFlat);
  manager->SetMenuAnimations(TdxBarMenuAnimations::maSlide);
  pumpUntilIdle();
  clickOnScreen(arrowPoint());
  ASSERT_TRUE(pumpUntil([&] { return menuShown() && !popup->MenuWindow()->IsAnimating(); }, wholeGrowthBound));
  pumpUntilIdle();
  TBitmap shot;
  captureClient(tools->Control(), shot);
  savePng(shot, "menu-drop-down-joint-flat");
  TRect r = tools->ItemLinks()->Items(0)->ItemRect();
  COLORREF owner = brushColor(manager->PainterClass()->GetOwnerBrush(tools->Control()));
  COLORREF frame = brushColor(manager->Brush(TdxBarManager::pbFlatFrame));
  EXPECT_EQ(hexOf(pixelAt(shot, r.left + 3, r.bottom - 1)), hexOf(owner)) << "open where the menu touches it";
  EXPECT_EQ(hexOf(pixelAt(shot, r.right - 4, r.bottom - 1)), hexOf(owner)) << "along the whole joint";
  EXPECT_EQ(hexOf(pixelAt(shot, r.left, (r.top + r.bottom) / 2)), hexOf(frame)) << "framed at its left";
  EXPECT_EQ(hexOf(pixelAt(shot, r.left + 3, r.top)), hexOf(frame)) << "and at its top";
  pressKey(VK_ESCAPE);
  ASSERT_TRUE(pumpUntil([&] { return !menuShown(); }));
}

TEST_F(DropDownTest, DownOnTheSelectedButtonOpensTheMenuWithItsFirstRowSelected) {
  tools->Control()->EnterMenuMode(view());
  ASSERT_TRUE(pumpUntil([&] { return dxBarActiveBarControl() == tools->Control(); }));
  pressKey(VK_DOWN);
  ASSERT_TRUE(pumpUntil([&] { return menuShown(); }));
  EXPECT_EQ(popup->MenuWindow()->SelectedControl(), popup->ItemLinks()->Items(0)->Control());
  pressKey(VK_ESCAPE);
  pressKey(VK_ESCAPE);
  pumpUntil([&] { return dxBarActiveBarControl() == nullptr; });
}

// The shortcuts of a drop-down button's menu work from the focused edit, and a row run
// from the open menu counts a use of the button's link too.
TEST_F(DropDownTest, TheDropDownMenusShortcutsRunAndItsRowsCreditTheButton) {
  colar->SetShortCut(ShortCut('L', TShiftState{ssCtrl}));
  pressWith({VK_CONTROL}, 'L');
  ASSERT_TRUE(pumpUntil([&] { return rec.has("click:Colar"); })) << "Ctrl+L ran Colar of the drop-down menu";
  EXPECT_FALSE(menuShown());

  TdxBarItemLink* buttonLink = tools->ItemLinks()->Items(0);
  Integer before = buttonLink->UseCount();
  clickOnScreen(arrowPoint());
  ASSERT_TRUE(pumpUntil([&] { return menuShown(); }));
  clickOnScreen(linkScreenCentre(popup->ItemLinks()->Items(0)));
  ASSERT_TRUE(pumpUntil([&] { return rec.has("click:Copiar"); }));
  EXPECT_EQ(buttonLink->UseCount(), before + 1) << "the button's link is credited";
}

// --- Popup-menu links.

class PopupLinkTest : public PopupMenuTest {
public:
  void SetUp() override {
    PopupMenuTest::SetUp();
    popup->SetOnPopup(TNotifyEvent(&rec, &MenuRecorder::Popup));
    panel = new TPanel(form.get());
    panel->SetParent(form.get());
    panel->SetBounds(220, 120, 200, 100);
    // A plain child: a native edit would answer an unclaimed right click with a menu of
    // its own.
    inner = new TPanel(form.get());
    inner->SetParent(panel);
    inner->SetBounds(10, 10, 120, 40);
    editLink = manager->PopupMenuLinks()->Add();
    editLink->SetControl(edit);
    editLink->SetPopupMenu(popup);
    panelLink = manager->PopupMenuLinks()->Add();
    panelLink->SetControl(panel);
    panelLink->SetPopupMenu(popup);
    pumpUntilIdle();
  }
  // Runs Open; when the menu shows, notes where and chooses "Colar".
  TPoint openAndChoose(const std::function<void()>& Open) {
    TPoint placed{-1, -1};
    runWhenShown(popup, [&] {
      TdxBarSubMenuControl* menu = popup->MenuWindow();
      placed = Point(menu->Left(), menu->Top());
      pressKey('O');
    });
    Open();
    pumpUntil([&] { return rec.has("click:Colar"); });
    dropPendingScript();
    pumpUntilIdle();
    return placed;
  }
  TPanel* panel = nullptr;
  TPanel* inner = nullptr;
  TdxBarPopupMenuLink *editLink = nullptr, *panelLink = nullptr;
};

class ActionRefuser : public TObject {
public:
  Integer calls = 0;
  bool byMouse = true;
  void Action(TObject*, Integer&, Integer&, bool ClickedByMouse, bool& AllowPopup) {
    ++calls;
    byMouse = ClickedByMouse;
    AllowPopup = false;
  }
};

TEST_F(PopupLinkTest, ARightClickOnALinkedControlOpensItsBarMenu) {
  TPoint at = edit->ClientToScreen(Point(12, 8));
  moveMouseTo(at);
  TPoint placed = openAndChoose([&] { rightClickAt(edit, Point(12, 8)); });
  EXPECT_TRUE(rec.has("click:Colar")) << "the bar menu opened and ran the chosen row";
  EXPECT_EQ(text(placed), text(at)) << "at the click";

  // A child of a linked control: only with ProcessChildren.
  rec.log.clear();
  TPoint child = inner->ClientToScreen(Point(8, 8));
  moveMouseTo(child);
  placed = openAndChoose([&] { rightClickAt(inner, Point(8, 8)); });
  EXPECT_TRUE(rec.has("click:Colar")) << "a child of a linked panel opens the panel's menu";
  EXPECT_EQ(text(placed), text(child));

  rec.log.clear();
  panelLink->SetProcessChildren(false);
  rightClickAt(inner, Point(8, 8));
  pumpUntilIdle();
  EXPECT_FALSE(rec.has("popup:Contexto")) << "not without ProcessChildren";
  EXPECT_EQ(dxBarActiveBarControl(), nullptr);

  // A link on the child itself is asked first, and its OnAction may refuse the menu (the
  // panel's link, without ProcessChildren, does not answer for it).
  ActionRefuser refuser;
  TdxBarPopupMenuLink* own = manager->PopupMenuLinks()->Add();
  own->SetControl(inner);
  own->SetPopupMenu(popup);
  own->SetOnAction(TdxBarPopupMenuLinkActionEvent(&refuser, &ActionRefuser::Action));
  rightClickAt(inner, Point(8, 8));
  pumpUntilIdle();
  EXPECT_EQ(refuser.calls, 1) << "the child's own link was asked first";
  EXPECT_TRUE(refuser.byMouse);
  EXPECT_FALSE(rec.has("popup:Contexto")) << "a refused request shows no bar menu";
  EXPECT_EQ(dxBarActiveBarControl(), nullptr);
}

TEST_F(PopupLinkTest, ShiftF10OpensTheMenuAtTheFocusedEditsCaret) {
  edit->SetFocus();
  typeText("abc");
  POINT caret{0, 0};
  GetCaretPos(&caret);
  TPoint expected = edit->ClientToScreen(Point(caret.x, caret.y));
  TPoint placed = openAndChoose([] { pressWith({VK_SHIFT}, VK_F10); });
  EXPECT_TRUE(rec.has("click:Colar"));
  EXPECT_EQ(text(placed), text(expected)) << "at the edit's caret";
  EXPECT_EQ(edit->Text(), "abc") << "the key did not reach the edit";
}

// The context-menu key over a linked edit opens the bar menu alone; over an edit no link
// answers for, the edit's own menu.
TEST_F(PopupLinkTest, TheContextMenuKeyOpensTheBarMenuAloneOverALinkedEdit) {
  auto* plain = new TEdit(form.get());
  plain->SetParent(form.get());
  plain->SetBounds(20, 200, 150, 24);
  NativeMenuWatch watch;
  edit->SetFocus();
  typeText("abc");
  TPoint placed = openAndChoose([] { pressKey(VK_APPS); });
  EXPECT_TRUE(rec.has("click:Colar")) << "the bar menu opened and ran the chosen row";
  EXPECT_NE(text(placed), text(Point(-1, -1)));
  // Anything the key left behind in the queue has run by now.
  pumpUntilIdle();
  pumpUntilBeforeTimer([&] { return watch.Opened() > 0; }, 300);
  EXPECT_EQ(watch.Opened(), 0) << "the edit's own menu stays shut";
  EXPECT_EQ(edit->Text(), "abc");

  rec.log.clear();
  plain->SetFocus();
  pumpUntilIdle();
  pressKey(VK_APPS);
  EXPECT_TRUE(pumpUntil([&] { return watch.Opened() == 1; })) << "an unlinked edit opens its own menu";
  pumpUntilIdle();
  EXPECT_FALSE(rec.has("popup:Contexto"));
  EXPECT_EQ(watch.Opened(), 1);

  // A link whose OnAction refuses the menu hands the edit the key's request once.
  ActionRefuser refuser;
  TdxBarPopupMenuLink* own = manager->PopupMenuLinks()->Add();
  own->SetControl(plain);
  own->SetPopupMenu(popup);
  own->SetOnAction(TdxBarPopupMenuLinkActionEvent(&refuser, &ActionRefuser::Action));
  pressKey(VK_APPS);
  EXPECT_TRUE(pumpUntil([&] { return watch.Opened() == 2; })) << "the refused request reaches the edit";
  pumpUntilIdle();
  pumpUntilBeforeTimer([&] { return watch.Opened() > 2; }, 300);
  EXPECT_GT(refuser.calls, 0);
  EXPECT_FALSE(refuser.byMouse);
  EXPECT_EQ(watch.Opened(), 2) << "and only once";
  EXPECT_FALSE(rec.has("popup:Contexto"));
}

TEST_F(PopupLinkTest, ALinkTakesOnlyControlsOfItsManagersForm) {
  std::unique_ptr<TForm> other(New<TForm>(nullptr));
  auto* foreign = new TEdit(other.get());
  foreign->SetParent(other.get());
  TdxBarPopupMenuLink* link = manager->PopupMenuLinks()->Add();
  link->SetControl(foreign);
  EXPECT_EQ(link->Control(), nullptr) << "a control of another form is refused";
  link->SetControl(inner);
  EXPECT_EQ(link->Control(), inner);
  delete inner;
  inner = nullptr;
  EXPECT_EQ(link->Control(), nullptr) << "a freed control leaves the link";
}

}  // namespace
