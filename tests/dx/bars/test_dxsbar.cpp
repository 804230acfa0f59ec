// The side bar: its model (item and stored-item values, categories, group events), its
// layout against numbers worked out by hand, its mouse handling with real input (header
// clicks, item clicks, hot-tracking, selection, scrolling, hints), and its Standard and
// Flat looks by pixels.
#include <memory>
#include <string>
#include <vector>

#include "TestFramework.h"
#include "dx/bars/dxsbar.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestSupport.h"
#include "tests/dx/bars/BarTestSupport.h"
#include "platform/rtl/SysUtils.h"

using namespace guitest;

namespace {

// The size DrawText gives Text in Font with Flags (the caption measurement's input).
TSize measured(TFont* Font, const std::string& Text, Integer Width, UINT Flags) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font->Handle());
  RECT r{0, 0, Width, 0};
  DrawTextA(dc, Text.c_str(), static_cast<int>(Text.size()), &r, Flags | DT_CALCRECT);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return TSize{r.right - r.left, r.bottom - r.top};
}

// Records the side bar's events in order.
class SideBarRecorder : public TObject {
public:
  std::vector<std::string> log;
  void ItemClick(TObject*, TdxSideBarItem* Item) { log.push_back("click:" + Item->Caption()); }
  void ActiveGroup(TObject* Sender) {
    log.push_back("group:" + static_cast<TdxSideBar*>(Sender)->ActiveGroup()->Caption());
  }
  void Selected(TObject* Sender) {
    TdxSideBarItem* item = static_cast<TdxSideBar*>(Sender)->SelectedItem();
    log.push_back("selected:" + (item ? item->Caption() : std::string("-")));
  }
  void GroupCaption(TObject* Sender, TdxSideGroup* Group) {
    log.push_back(std::string("caption:") + (Sender == Group ? "group" : "other") + ":" + Group->Caption());
  }
  void Deleted(TObject*, TdxSideBarItem* Item) { log.push_back("delete:" + Item->Caption()); }
};

class SideBarTest : public GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    form = own(New<TForm>(nullptr));
    form->SetBounds(30, 30, 360, 420);
    form->SetCaption("Barra lateral");
    bar = new TdxSideBar(form);
    bar->SetParent(form);
    bar->SetAlign(alNone);
    bar->SetBounds(0, 0, 120, 300);
    for (TFont* f : {bar->GroupFont(), bar->ItemFont()}) {
      f->SetName("MS Sans Serif");
      f->SetHeight(-11);
    }
    bar->SetOnItemClick(TdxSideBarItemClickEvent(&rec, &SideBarRecorder::ItemClick));
  }

  TdxSideGroup* group(const std::string& Caption, std::initializer_list<const char*> Items) {
    return group(Caption, std::vector<std::string>(Items.begin(), Items.end()));
  }
  TdxSideGroup* group(const std::string& Caption, const std::vector<std::string>& Items) {
    TdxSideGroup* g = bar->Groups()->Add();
    g->SetCaption(Caption);
    for (const std::string& caption : Items) {
      TdxSideBarItem* item = g->Items()->Add();
      item->SetCaption(caption);
      item->SetHint("Dica de " + caption);
    }
    return g;
  }

  void show() {
    showAndActivate(form);
    pumpUntilIdle();
  }

  TdxSideBarViewInfo* vi() { return bar->ViewInfo(); }
  TRect headerOf(TdxSideGroup* G) { return vi()->FindGroupViewInfo(G)->HeaderRect; }
  TRect imageOf(TdxSideBarItem* Item) { return vi()->FindItemViewInfo(Item)->ImageArea; }

  TForm* form = nullptr;
  TdxSideBar* bar = nullptr;
  SideBarRecorder rec;
};

// ---------------------------------------------------------------------------------------
// Model

TEST_F(SideBarTest, AnItemBoundToAStoredItemShowsItsValuesUntilItsOwnCaptionIsWritten) {
  auto* store = new TdxSideBarStore(form);
  auto* stored = new TdxStoredSideItem(form);
  stored->JoinStore(store);
  stored->SetCaption("Guardado");
  stored->SetHint("Dica guardada");
  stored->SetLargeImage(3);
  bar->SetStore(store);
  TdxSideBarItem* item = group("G", {})->Items()->Add();
  item->SetStoredItem(stored);
  EXPECT_TRUE(item->IsDefault());
  EXPECT_EQ(item->Caption(), "Guardado");
  EXPECT_EQ(item->LargeImage(), 3);

  item->SetCaption("Guardado");
  EXPECT_TRUE(item->IsDefault()) << "the stored item's own caption keeps the binding";
  item->SetCaption("Meu");
  EXPECT_FALSE(item->IsDefault());
  stored->SetCaption("Outro");
  EXPECT_EQ(item->Caption(), "Meu") << "an unbound item shows its own caption";

  item->SetIsDefault(true);
  EXPECT_EQ(item->Caption(), "Outro");
  EXPECT_EQ(item->Hint(), "Dica guardada");
}

TEST_F(SideBarTest, FreeingAStoredItemRemovesTheItemsBoundToItInEverySideBar) {
  auto* store = new TdxSideBarStore(form);
  // Owned by nobody: the side bars hear of its end only through their own requests.
  auto* stored = new TdxStoredSideItem(nullptr);
  stored->JoinStore(store);
  bar->SetStore(store);
  TdxSideGroup* g = group("G", {"Primeiro"});
  g->Items()->Add()->SetStoredItem(stored);
  // A side bar without the store (a copy dragged there keeps its binding).
  auto* other = new TdxSideBar(form);
  other->SetParent(form);
  TdxSideGroup* og = other->Groups()->Add();
  og->Items()->Add()->Assign(g->Items()->Items(1));
  ASSERT_EQ(og->Items()->Items(0)->StoredItem(), stored);

  delete stored;
  EXPECT_EQ(g->ItemCount(), 1);
  EXPECT_EQ(g->Items()->Items(0)->Caption(), "Primeiro");
  EXPECT_EQ(og->ItemCount(), 0) << "the side bar outside the store must not keep a freed stored item";
}

TEST_F(SideBarTest, CategoriesFollowTheirLinesAndACategoryWithItemsCannotBeDeleted) {
  auto* store = new TdxSideBarStore(form);
  ASSERT_EQ(store->Categories()->CommaText(), "Default");
  store->Categories()->Add("Meio");
  store->Categories()->Add("Fim");
  auto* stored = new TdxStoredSideItem(form);
  stored->JoinStore(store);
  stored->SetCategory(2);
  EXPECT_EQ(store->ItemCountInCategory("Fim"), 1);

  store->Categories()->Delete(1);
  EXPECT_EQ(stored->Category(), 1) << "a later category moves down with its line";
  EXPECT_EQ(RaisedMessage<EdxSideBarError>([&] { store->Categories()->Delete(1); }),
            "Can't delete the group. It has items.");
  EXPECT_EQ(store->Categories()->CommaText(), "Default,Fim") << "nothing changes on refusal";

  stored->SetCategory(7);
  EXPECT_EQ(stored->Category(), 1) << "an out-of-range category is ignored";
  store->Categories()->Insert(0, "Novo");
  EXPECT_EQ(stored->Category(), 2);

  auto* empty = new TdxSideBarStore(form);
  empty->Categories()->Clear();
  EXPECT_EQ(empty->Categories()->CommaText(), "Default");
  EXPECT_EQ(store->Items(5), nullptr);
  EXPECT_EQ(store->BarAt(0), nullptr);
}

// Stored items follow their own line even when two lines have the same text.
TEST_F(SideBarTest, CategoriesWithTheSameNameKeepTheirOwnItems) {
  auto* store = new TdxSideBarStore(form);
  store->Categories()->Add("Igual");
  store->Categories()->Add("Igual");
  auto* first = new TdxStoredSideItem(form);
  auto* second = new TdxStoredSideItem(form);
  first->JoinStore(store);
  second->JoinStore(store);
  first->SetCategory(1);
  second->SetCategory(2);
  store->Categories()->Delete(0);
  EXPECT_EQ(first->Category(), 0);
  EXPECT_EQ(second->Category(), 1) << "the second line's item moves with that line";
  store->Categories()->Insert(0, "Novo");
  EXPECT_EQ(first->Category(), 1);
  EXPECT_EQ(second->Category(), 2);
  store->Categories()->Exchange(1, 2);
  EXPECT_EQ(first->Category(), 2);
  EXPECT_EQ(second->Category(), 1);
}

TEST_F(SideBarTest, GroupEventsAndActiveGroupRules) {
  bar->SetOnChangeGroupCaption(TdxSideBarChangeGroupCaptionEvent(&rec, &SideBarRecorder::GroupCaption));
  TdxSideGroup* a = group("A", {});
  TdxSideGroup* b = group("B", {});
  EXPECT_EQ(bar->ActiveGroup(), a) << "the first group activates itself";
  rec.log.clear();
  b->SetCaption("Bê");
  EXPECT_EQ(rec.log, std::vector<std::string>{"caption:group:Bê"});

  bar->SetActiveGroupIndex(5);
  EXPECT_EQ(bar->ActiveGroupIndex(), 0);
  EXPECT_EQ(bar->ActiveGroup(), a);

  bar->SetActiveGroup(b);
  b->SetVisible(false);
  bar->SetActiveGroup(b);
  EXPECT_EQ(bar->ActiveGroup(), a) << "a hidden group is never active: the first visible one is";

  delete a;
  EXPECT_EQ(bar->ActiveGroup(), nullptr) << "no visible group is left";
  b->SetVisible(true);
  bar->SetActiveGroup(b);
  EXPECT_EQ(bar->ActiveGroup(), b);
}

TEST_F(SideBarTest, DeletingTheSelectedItemTellsBeforeAndClearsTheSelectionAfter) {
  bar->SetOnDeleteItem(TdxSideBarDeleteItemEvent(&rec, &SideBarRecorder::Deleted));
  bar->SetOnChangeSelectedItem(TNotifyEvent(&rec, &SideBarRecorder::Selected));
  bar->SetCanSelected(true);
  TdxSideGroup* g = group("G", {"Um", "Dois"});
  show();
  bar->SetSelectedItem(g->Items()->Items(1));
  bar->SetFocusedItem(g->Items()->Items(1), false);
  rec.log.clear();
  delete g->Items()->Items(1);
  EXPECT_EQ(rec.log, (std::vector<std::string>{"delete:Dois", "selected:-"}));
  EXPECT_EQ(bar->SelectedItem(), nullptr);
  EXPECT_EQ(bar->FocusedItem(), nullptr);
  EXPECT_EQ(vi()->ItemViewInfos.size(), 1u) << "laid out again without it";
}

TEST_F(SideBarTest, PropertyLimits) {
  struct Case {
    const char* what;
    std::function<void()> write;
    std::function<Integer()> read;
    Integer expected;
  } cases[] = {
      {"SpaceHeight 4 refused", [&] { bar->SetSpaceHeight(4); }, [&] { return bar->SpaceHeight(); }, 7},
      {"SpaceHeight 5 accepted", [&] { bar->SetSpaceHeight(5); }, [&] { return bar->SpaceHeight(); }, 5},
      {"GroupHeightOffSet 10 refused", [&] { bar->SetGroupHeightOffSet(10); }, [&] { return bar->GroupHeightOffSet(); }, 0},
      {"GroupHeightOffSet 9 accepted", [&] { bar->SetGroupHeightOffSet(9); }, [&] { return bar->GroupHeightOffSet(); }, 9},
      {"ScrollDelay 0 refused", [&] { bar->SetScrollDelay(0); }, [&] { return bar->ScrollDelay(); }, 300},
      {"Step 0 refused", [&] { bar->BkGround()->SetStep(0); }, [&] { return bar->BkGround()->Step(); }, 2},
  };
  for (auto& c : cases) {
    c.write();
    EXPECT_EQ(c.read(), c.expected) << c.what;
  }
  bar->SetBorderStyle(bsSingle);
  bar->SetPaintStyle(sbpsXP);
  EXPECT_EQ(bar->BorderStyle(), bsNone) << "a paint style change drops the border";
}

// ---------------------------------------------------------------------------------------
// Layout

// Four groups, the second active, on a side bar just tall enough for the third header
// below the items: the third header stands against the bottom edge and the fourth is
// placed below it; the one item overhangs the items area and shows the down button.
TEST_F(SideBarTest, LayoutOfHeadersItemsAndScrollButtonsInTheFlatStyle) {
  bar->SetGroupHeightOffSet(5);
  const Integer H = 10 + rowHeightOf(bar->GroupFont());
  bar->SetBounds(0, 0, 120, 12 + 4 * H);
  TdxSideGroup* g0 = group("Um", {});
  TdxSideGroup* g1 = group("Dois", {"Abrir"});
  TdxSideGroup* g2 = group("Três", {});
  TdxSideGroup* g3 = group("Quatro", {});
  bar->SetActiveGroup(g1);
  show();
  ASSERT_EQ(bar->ClientHeight(), 12 + 4 * H);
  // Flat bounds: (1, 1, ClientWidth - 1, ClientHeight); headers H high, 1 apart.
  EXPECT_EQ(rectText(headerOf(g0)), rectText(TRect{1, 1, 119, 1 + H}));
  EXPECT_EQ(rectText(headerOf(g1)), rectText(TRect{1, 2 + H, 119, 2 + 2 * H}));
  // The probe: Y = 3 + 2H, + 1 + SpaceHeight 7 + H = 11 + 3H; the third header fits
  // (11 + 3H < 12 + 4H), after it Y = 12 + 4H is the bottom and the fourth is not counted.
  EXPECT_EQ(rectText(headerOf(g2)), rectText(TRect{1, 11 + 3 * H, 119, 11 + 4 * H}));
  EXPECT_EQ(rectText(headerOf(g3)), rectText(TRect{1, 12 + 4 * H, 119, 12 + 5 * H}));
  const TRect items{2, 2 + 2 * H, 118, 11 + 3 * H};
  EXPECT_EQ(rectText(vi()->ItemsRect), rectText(items));
  // The item: Y = items top + 7; the 32 x 32 image (no image list) 7 lower, centred in the
  // bounds: left 1 + (118 - 32) / 2 = 44.
  const Integer T = items.top + 7;
  EXPECT_EQ(rectText(imageOf(g1->Items()->Items(0))), rectText(TRect{44, T + 7, 76, T + 39}));
  EXPECT_TRUE(vi()->FindItemViewInfo(g1->Items()->Items(0))->IsPartlyHidden());
  EXPECT_FALSE(vi()->IsScrollUpVisible());
  // Down button: (R - 16, B - 16, R, B) moved by (-7, -7).
  EXPECT_EQ(rectText(vi()->ScrollDownRect), rectText(TRect{95, items.bottom - 23, 111, items.bottom - 7}));
}

TEST_F(SideBarTest, LayoutOfLargeAndSmallItems) {
  TdxSideGroup* g = group("Projetos", {"Abrir", "Salvar", "Fechar"});
  show();
  const Integer H = 8 + rowHeightOf(bar->GroupFont());
  EXPECT_EQ(rectText(headerOf(g)), rectText(TRect{1, 1, 119, 1 + H}));
  EXPECT_EQ(rectText(vi()->ItemsRect), rectText(TRect{2, 1 + H, 118, 299}));
  // Large icons: image at Y + 7, caption 7 below the image, centred in the items area.
  const TSize abrir = measured(bar->ItemFont(), "Abrir", 116, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
  Integer Y = 1 + H + 7;
  TdxSideItemViewInfo* first = vi()->FindItemViewInfo(g->Items()->Items(0));
  EXPECT_EQ(rectText(first->ImageArea), rectText(TRect{44, Y + 7, 76, Y + 39}));
  const Integer left = 2 + (116 - abrir.cx) / 2;
  EXPECT_EQ(rectText(first->CaptionArea), rectText(TRect{left, Y + 46, left + abrir.cx, Y + 46 + abrir.cy}));
  Y = Y + 46 + abrir.cy + 7;  // the next item starts SpaceHeight below the caption
  EXPECT_EQ(imageOf(g->Items()->Items(1)).top, Y + 7);
  EXPECT_FALSE(vi()->IsScrollUpVisible());
  EXPECT_FALSE(vi()->IsScrollDownVisible()) << "three items fit";

  g->SetFirstShownItem(1);
  EXPECT_EQ(rectText(vi()->ScrollUpRect), rectText(TRect{95, 8 + H, 111, 24 + H}));
  EXPECT_EQ(vi()->ItemViewInfos.front()->ViewedItem, g->Items()->Items(1));

  // Small icons: the row is the larger of item text height + 2 and 16; the image is 7 in.
  g->SetIconType(dxsgSmallIcon);
  EXPECT_EQ(g->FirstShownItem(), 0) << "a new icon type starts at the first item";
  const Integer row = std::max<Integer>(rowHeightOf(bar->ItemFont()) + 2, 16);
  Y = 1 + H + 7;
  TdxSideItemViewInfo* smallItem = vi()->FindItemViewInfo(g->Items()->Items(0));
  const Integer imageTop = 7 + Y + (row > 16 ? (row - 16) / 2 : 0);
  EXPECT_EQ(rectText(smallItem->ImageArea), rectText(TRect{8, imageTop, 24, imageTop + 16}));
  const TSize single = measured(bar->ItemFont(), "Abrir", 0, DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(rectText(smallItem->CaptionArea), rectText(TRect{31, 7 + Y, 31 + single.cx, 7 + Y + row}));

  bar->SetShowGroups(false);
  EXPECT_TRUE(vi()->GroupViewInfos.empty());
  EXPECT_EQ(rectText(vi()->ItemsRect), rectText(TRect{2, 1, 118, 299})) << "Flat bounds start at 0 without groups";
  EXPECT_EQ(vi()->ItemViewInfos.front()->ViewedItem, g->Items()->Items(0)) << "the items still come from the active group";
}

TEST_F(SideBarTest, DropPositionsAroundTheLaidOutItems) {
  TdxSideGroup* g = group("Projetos", {"Abrir", "Salvar"});
  show();
  TdxSideItemViewInfo* a = vi()->FindItemViewInfo(g->Items()->Items(0));
  TdxSideItemViewInfo* b = vi()->FindItemViewInfo(g->Items()->Items(1));
  struct Case {
    const char* where;
    TPoint p;
    TdxSideItemViewInfo* info;
    Integer position;
  } cases[] = {
      {"the gap above the first item", TPoint{60, a->Top() - 1}, a, dxsbDropBefore},
      {"on the first item", TPoint{60, a->Top() + 3}, a, dxsbDropNone},
      {"the gap above the second item", TPoint{60, b->Top() - 1}, b, dxsbDropBefore},
      {"below the last item", TPoint{60, b->Bottom() + 20}, b, dxsbDropAfter},
      {"outside the items area", TPoint{60, 2}, nullptr, dxsbDropNone},
  };
  for (const Case& c : cases) {
    Integer position = -1;
    EXPECT_EQ(vi()->GetDropPosition(c.p, position), c.info) << c.where;
    EXPECT_EQ(position, c.position) << c.where;
  }
}

// ---------------------------------------------------------------------------------------
// Mouse

TEST_F(SideBarTest, HeaderClicksActivateTheGroupReleasedOnIt) {
  bar->SetOnChangeActiveGroup(TNotifyEvent(&rec, &SideBarRecorder::ActiveGroup));
  TdxSideGroup* a = group("A", {"Um"});
  TdxSideGroup* b = group("B", {"Dois"});
  TdxSideGroup* c = group("C", {"Três"});
  show();
  rec.log.clear();
  clickAt(bar, guitest::centreOf(headerOf(c)));
  EXPECT_EQ(bar->ActiveGroup(), c);
  EXPECT_EQ(rec.log, std::vector<std::string>{"group:C"});
  EXPECT_EQ(bar->ActiveGroupIndex(), 2);

  // Pressed on A's header, released on B's: A is only un-pressed.
  pressAndDrag(bar, guitest::centreOf(headerOf(a)), guitest::centreOf(headerOf(b)));
  EXPECT_EQ(bar->HotGroup(), a);
  EXPECT_FALSE(bar->HotGroupPressed()) << "the header is un-pressed once the mouse leaves it";
  releaseMouse();
  pumpUntilIdle();
  EXPECT_EQ(bar->ActiveGroup(), c);
  EXPECT_EQ(rec.log, std::vector<std::string>{"group:C"});
}

TEST_F(SideBarTest, ItemClicksHotTrackingAndSelection) {
  bar->SetOnChangeSelectedItem(TNotifyEvent(&rec, &SideBarRecorder::Selected));
  TdxSideGroup* g = group("Projetos", {"Abrir", "Salvar"});
  TdxSideBarItem* abrir = g->Items()->Items(0);
  TdxSideBarItem* salvar = g->Items()->Items(1);
  show();
  moveMouseTo(bar->ClientToScreen(guitest::centreOf(imageOf(salvar))));
  EXPECT_EQ(bar->FocusedItem(), salvar) << "hovering hot-tracks the item";
  moveMouseTo(bar->ClientToScreen(TPoint{60, 290}));
  EXPECT_EQ(bar->FocusedItem(), nullptr);

  clickAt(bar, guitest::centreOf(imageOf(abrir)));
  EXPECT_EQ(rec.log, std::vector<std::string>{"click:Abrir"});
  EXPECT_EQ(bar->SelectedItem(), nullptr) << "selection is off by default";

  rec.log.clear();
  pressAndDrag(bar, guitest::centreOf(imageOf(abrir)), guitest::centreOf(imageOf(salvar)));
  releaseMouse();
  pumpUntilIdle();
  EXPECT_TRUE(rec.log.empty()) << "pressed on one item, released on another: no click";

  bar->SetCanSelected(true);
  clickAt(bar, guitest::centreOf(imageOf(salvar)));
  EXPECT_EQ(bar->SelectedItem(), salvar);
  EXPECT_EQ(rec.log, (std::vector<std::string>{"selected:Salvar", "click:Salvar"}));

  rec.log.clear();
  salvar->SetEnabled(false);
  clickAt(bar, guitest::centreOf(imageOf(salvar)));
  EXPECT_TRUE(rec.log.empty()) << "a disabled item does not click";
}

// A right-click picks the menu of what is under the mouse: the item's stored item's menu,
// else the item menu, else the group menu. (The menus are empty, so none opens.)
TEST_F(SideBarTest, ARightClickPicksTheMenuOfWhatIsUnderTheMouse) {
  auto* itemMenu = new TPopupMenu(form);
  auto* groupMenu = new TPopupMenu(form);
  auto* storedMenu = new TPopupMenu(form);
  auto* store = new TdxSideBarStore(form);
  auto* stored = new TdxStoredSideItem(form);
  stored->JoinStore(store);
  stored->SetPopupMenu(storedMenu);
  bar->SetStore(store);
  bar->SetItemPopupMenu(itemMenu);
  bar->SetGroupPopupMenu(groupMenu);
  TdxSideGroup* g = group("Projetos", {"Abrir"});
  g->Items()->Add()->SetStoredItem(stored);
  show();
  struct Case {
    const char* where;
    TPoint p;
    TPopupMenu* menu;
  } cases[] = {
      {"an item", guitest::centreOf(imageOf(g->Items()->Items(0))), itemMenu},
      {"an item bound to a stored item with a menu", guitest::centreOf(imageOf(g->Items()->Items(1))), storedMenu},
      {"no item", TPoint{60, 290}, groupMenu},
  };
  for (const Case& c : cases) {
    rightClickAt(bar, c.p);
    EXPECT_EQ(bar->PopupMenu(), c.menu) << c.where;
  }
  delete itemMenu;
  EXPECT_EQ(bar->ItemPopupMenu(), nullptr) << "a freed menu is dropped";
  rightClickAt(bar, guitest::centreOf(imageOf(g->Items()->Items(0))));
  EXPECT_EQ(bar->PopupMenu(), groupMenu);
}

TEST_F(SideBarTest, HoldingAScrollButtonScrollsAtOnceThenRepeatsUntilTheLastItemShows) {
  bar->SetBounds(0, 0, 120, 200);
  bar->SetScrollDelay(100);
  TdxSideGroup* g = group("Muitos", {"1", "2", "3", "4", "5", "6"});
  show();
  ASSERT_TRUE(vi()->IsScrollDownVisible());
  const TPoint button = guitest::centreOf(vi()->ScrollDownRect);
  moveMouseTo(bar->ClientToScreen(button));
  // Read as the first repeat tick is taken: what the press alone did.
  ReadAtFirstTimer atFirstTick([&] { return g->FirstShownItem(); }, bar->Handle(), TdxSideBar::ScrollTimerId);
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  SendInput(1, &input, sizeof(INPUT));
  pumpUntilInputTaken();
  EXPECT_GE(g->FirstShownItem(), 1) << "the press scrolls";
  EXPECT_TRUE(pumpUntil([&] { return !vi()->IsScrollDownVisible(); }));
  ASSERT_TRUE(atFirstTick.Taken()) << "the hold repeats";
  EXPECT_EQ(atFirstTick.Value(), 1) << "one step at once, before the first repetition";
  const Integer last = g->FirstShownItem();
  pumpFor(400);
  EXPECT_EQ(g->FirstShownItem(), last) << "the repetition stops once the last item shows";
  EXPECT_EQ(vi()->ItemViewInfos.back()->ViewedItem, g->Items()->Items(5));
  releaseMouse();
  pumpUntilIdle();
  EXPECT_FALSE(bar->ScrollDownPressed());
  // A click, not a hold (the button repeats while held): its release is queued with its press.
  guitest::quickClickAt(bar, guitest::centreOf(vi()->ScrollUpRect));
  EXPECT_EQ(g->FirstShownItem(), last - 1);
}

// The hint and the scroll repeat each have their own timer: a hint shown while a scroll
// button is held neither slows nor stops the repetition.
TEST_F(SideBarTest, AHintShownWhileScrollingLeavesTheRepetitionAlone) {
  bar->SetBounds(0, 0, 120, 200);
  bar->SetScrollDelay(100);
  bar->SetShowHint(true);
  // Items enough that the repetition cannot reach the last before the hint shows, however late
  // a busy machine shows it: ten seconds of steps.
  std::vector<std::string> captions;
  for (int i = 1; i <= 100; ++i) captions.push_back(std::to_string(i));
  TdxSideGroup* g = group("Muitos", captions);
  show();
  moveMouseTo(bar->ClientToScreen(guitest::centreOf(vi()->ScrollDownRect)));
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  SendInput(1, &input, sizeof(INPUT));
  pumpUntilInputTaken();
  // Still holding the button, the mouse moves onto an item: its hint shows.
  moveMouseTo(bar->ClientToScreen(guitest::centreOf(vi()->ItemViewInfos.front()->ImageArea)));
  ASSERT_TRUE(pumpUntil([&] { return bar->HintShown(); }));
  // Three steps of the 100 ms scroll come before a 3 s timer of this thread runs out.
  const Integer before = g->FirstShownItem();
  ASSERT_TRUE(vi()->IsScrollDownVisible()) << "the repetition still has items to go";
  EXPECT_TRUE(pumpUntilBeforeTimer([&] { return g->FirstShownItem() >= before + 3; }, 3000))
      << "the scroll keeps its 100 ms period";
  releaseMouse();
  pumpUntilIdle();
}

TEST_F(SideBarTest, AnItemsHintShowsBelowItAndGoesAtAClickOrAfterThreeSeconds) {
  bar->SetShowHint(true);
  TdxSideGroup* g = group("Projetos", {"Abrir"});
  g->Items()->Items(0)->SetHint("Abrir os projetos guardados no disco|longo");
  show();
  TdxSideItemViewInfo* info = vi()->ItemViewInfos.front().get();
  moveMouseTo(bar->ClientToScreen(guitest::centreOf(info->ImageArea)));
  ASSERT_TRUE(pumpUntil([&] { return bar->HintShown(); }));
  THintWindow* hint = bar->HintWindow();
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->Caption(), "Abrir os projetos guardados no disco") << "the short part of the hint";
  RECT r;
  GetWindowRect(hint->Handle(), &r);
  EXPECT_EQ(r.top, bar->ClientToScreen(TPoint{0, info->CaptionArea.bottom + 2}).y - 1);
  EXPECT_LE(r.right - r.left, 120 - 2 * 7 + 2) << "wrapped to the side bar's width less twice SpaceHeight";
  EXPECT_TRUE(IsWindowVisible(hint->Handle()));
  EXPECT_TRUE(pumpUntil([&] { return !IsWindowVisible(hint->Handle()); })) << "gone after 3 seconds";

  moveMouseTo(bar->ClientToScreen(TPoint{60, 290}));
  moveMouseTo(bar->ClientToScreen(guitest::centreOf(info->ImageArea)));
  ASSERT_TRUE(pumpUntil([&] { return bar->HintShown(); }));
  clickAt(bar, guitest::centreOf(info->ImageArea));
  EXPECT_FALSE(IsWindowVisible(hint->Handle())) << "a mouse button takes it away";
}

// ---------------------------------------------------------------------------------------
// Painting

// The items get 32 x 32 images (frames are drawn around an item's image).
class SideBarPaintTest : public SideBarTest {
protected:
  void SetUp() override {
    SideBarTest::SetUp();
    images = new TImageList(form);
    images->SetWidth(32);
    images->SetHeight(32);
    for (TColor c : {clRed, clGreen, clBlue}) {
      TBitmap b;
      b.SetWidth(32);
      b.SetHeight(32);
      b.Canvas()->Brush()->SetColor(c);
      b.Canvas()->FillRect(TRect{0, 0, 32, 32});
      images->Add(&b, nullptr);
    }
    bar->SetLargeImages(images);
  }
  TdxSideGroup* imageGroup(const std::string& Caption, std::initializer_list<const char*> Items) {
    TdxSideGroup* g = group(Caption, Items);
    for (Integer i = 0; i < g->ItemCount(); ++i) g->Items()->Items(i)->SetLargeImage(i % 3);
    return g;
  }
  // Three image items in a selectable bar of the style: the second selected, the mouse over
  // the first (hot), both painted; the shot holds the bar.
  struct HotAndSelected {
    TdxSideBarItem *hot, *selected, *plain;
  };
  HotAndSelected showHotAndSelected(TdxsbPaintStyle AStyle, TBitmap& Shot, const char* AName) {
    TdxSideGroup* g = imageGroup("Projetos", {"Abrir", "Salvar", "Fechar"});
    bar->SetCanSelected(true);
    bar->SetPaintStyle(AStyle);
    show();
    HotAndSelected items{g->Items()->Items(0), g->Items()->Items(1), g->Items()->Items(2)};
    bar->SetSelectedItem(items.selected);
    moveMouseTo(bar->ClientToScreen(guitest::centreOf(imageOf(items.hot))));
    EXPECT_TRUE(pumpUntil([&] { return bar->FocusedItem() == items.hot; })) << "the mouse makes the item hot";
    pumpUntilIdle();
    captureClient(bar, Shot);
    savePng(Shot, AName);
    return items;
  }
  TImageList* images = nullptr;
};

TEST_F(SideBarPaintTest, TheFlatLook) {
  TdxSideGroup* g = imageGroup("Projetos", {"Abrir", "Salvar"});
  group("Outros", {});
  bar->SetCanSelected(true);
  show();
  bar->SetSelectedItem(g->Items()->Items(1));
  pumpUntilIdle();
  TBitmap shot;
  captureClient(bar, shot);
  savePng(shot, "sidebar-flat");
  const TRect header = headerOf(g);
  const TRect selected = vi()->FindItemViewInfo(g->Items()->Items(1))->ImageBounds();
  struct Case {
    const char* what;
    TPoint p;
    COLORREF colour;
  } cases[] = {
      {"sunken border, top left", TPoint{0, 0}, GetSysColor(COLOR_BTNSHADOW)},
      {"sunken border, bottom right", TPoint{119, 299}, GetSysColor(COLOR_BTNHIGHLIGHT)},
      {"header face", TPoint{header.left + 3, header.top + 3}, GetSysColor(COLOR_BTNFACE)},
      {"header raised frame, top", TPoint{header.left + 10, header.top}, GetSysColor(COLOR_BTNHIGHLIGHT)},
      {"header raised frame, bottom", TPoint{header.left + 10, header.bottom - 1}, GetSysColor(COLOR_BTNSHADOW)},
      {"items background", TPoint{10, header.bottom + 30}, GetSysColor(COLOR_GRAYTEXT)},
      {"selected item: sunken frame, top left", TPoint{selected.left, selected.top}, GetSysColor(COLOR_3DDKSHADOW)},
      {"selected item: sunken frame, bottom right", TPoint{selected.right - 1, selected.bottom - 1},
       GetSysColor(COLOR_3DLIGHT)},
      {"selected item: its image", TPoint{selected.left + 5, selected.top + 5}, RGB(0, 128, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(hexOf(pixelAt(shot, c.p.x, c.p.y)), hexOf(c.colour)) << c.what;
  // Hot-tracking a header draws it raised twice (Flat tracks headers).
  TdxSideGroup* other = bar->Groups()->Items(1);
  moveMouseTo(bar->ClientToScreen(guitest::centreOf(headerOf(other))));
  pumpUntilIdle();
  captureClient(bar, shot);
  const TRect oh = headerOf(other);
  EXPECT_EQ(hexOf(pixelAt(shot, oh.left + 10, oh.bottom - 2)), hexOf(GetSysColor(COLOR_BTNSHADOW)))
      << "a hot header has a second shadow line";
}

TEST_F(SideBarPaintTest, TheStandardLook) {
  bar->SetPaintStyle(sbpsStandard);
  TdxSideGroup* g = group("Projetos", {"Abrir"});
  TdxSideGroup* other = group("Outros", {});
  show();
  TBitmap shot;
  captureClient(bar, shot);
  savePng(shot, "sidebar-standard");
  const TRect header = headerOf(g);
  // Standard bounds: the client inset by BevelWidth 1, then moved down by 1.
  const Integer H = 4 + rowHeightOf(bar->GroupFont());
  EXPECT_EQ(rectText(header), rectText(TRect{1, 2, 119, 2 + H}));
  EXPECT_EQ(hexOf(pixelAt(shot, 0, 0)), hexOf(GetSysColor(COLOR_GRAYTEXT))) << "no border: the background";
  EXPECT_EQ(hexOf(pixelAt(shot, header.left + 4, header.top + 4)), hexOf(GetSysColor(COLOR_BTNFACE)));
  EXPECT_EQ(hexOf(pixelAt(shot, 10, header.bottom + 30)), hexOf(GetSysColor(COLOR_GRAYTEXT)));
  TBitmap before;
  captureClient(bar, before);
  moveMouseTo(bar->ClientToScreen(guitest::centreOf(headerOf(other))));
  pumpUntilIdle();
  TBitmap after;
  captureClient(bar, after);
  const TRect oh = headerOf(other);
  for (Integer y = oh.top; y < oh.bottom; ++y)
    for (Integer x = oh.left; x < oh.right; ++x)
      ASSERT_EQ(pixelAt(before, x, y), pixelAt(after, x, y)) << "the Standard header ignores hot-tracking at " << x
                                                              << "," << y;
}

TEST_F(SideBarPaintTest, ADisabledItemsCaptionIsEmbossed) {
  TdxSideGroup* g = group("Projetos", {"WWWW"});
  g->Items()->Items(0)->SetEnabled(false);
  // Colours no part of the embossed text has: a plain caption would show its own colour,
  // and the default background (grey text) is the button shadow itself.
  bar->SetColor(clTeal);
  bar->ItemFont()->SetColor(clRed);
  bar->ItemFont()->SetHeight(-16);
  bar->ItemFont()->SetStyle(TFontStyles{fsBold});
  show();
  TBitmap shot;
  captureClient(bar, shot);
  const TRect c = vi()->ItemViewInfos.front()->CaptionArea;
  const uint32_t highlight = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
  const uint32_t background = static_cast<uint32_t>(ColorToRGB(clTeal));
  Integer highlights = 0, shadows = 0, ownColour = 0, shadowsOnHighlight = 0, backgrounds = 0;
  for (Integer y = c.top; y < c.bottom; ++y)
    for (Integer x = c.left; x < c.right; ++x) {
      const uint32_t p = pixelAt(shot, x, y);
      highlights += p == highlight;
      backgrounds += p == background;
      ownColour += p == static_cast<uint32_t>(ColorToRGB(clRed));
      if (p != shadow) continue;
      ++shadows;
      // The highlight copy lies one pixel down and right, under the shadow one: text there
      // too (the letters' smoothed edges blend the two), never the background.
      shadowsOnHighlight += pixelAt(shot, x + 1, y + 1) != background;
    }
  EXPECT_GT(highlights, 10) << "the highlight copy of the text";
  EXPECT_GT(shadows, 10) << "the shadow copy of the text";
  EXPECT_EQ(ownColour, 0) << "no pixel in the font's own colour";
  EXPECT_GT(backgrounds, 10) << "the caption stands on the bar's colour";
  EXPECT_GE(shadowsOnHighlight * 10, shadows * 9) << "the highlight copy is the shadow one moved by (1, 1)";
}

// The background: a picture tiles from the client origin; a gradient follows the whole
// client height in bands of Step; equal colours are no gradient (the plain Color).
TEST_F(SideBarPaintTest, BackgroundPictureAndGradient) {
  bar->SetShowGroups(false);
  group("G", {});
  show();
  // A 3 x 5 bitmap whose pixel (x, y) is RGB(40x, 40y, 200).
  TBitmap tile;
  tile.SetWidth(3);
  tile.SetHeight(5);
  for (Integer y = 0; y < 5; ++y)
    for (Integer x = 0; x < 3; ++x) tile.Canvas()->SetPixels(x, y, static_cast<TColor>(RGB(40 * x, 40 * y, 200)));
  bar->BkPicture()->SetGraphic(&tile);
  pumpUntilIdle();
  TBitmap shot;
  captureClient(bar, shot);
  for (TPoint p : {TPoint{10, 10}, TPoint{61, 143}, TPoint{100, 287}})
    EXPECT_EQ(hexOf(pixelAt(shot, p.x, p.y)), hexOf(RGB(40 * (p.x % 3), 40 * (p.y % 5), 200)))
        << "tile at " << p.x << "," << p.y;

  bar->BkPicture()->SetGraphic(nullptr);
  bar->BkGround()->SetBeginColor(clBlack);
  bar->BkGround()->SetEndColor(clWhite);
  bar->BkGround()->SetFillStyle(bfsHorz);
  pumpUntilIdle();
  captureClient(bar, shot);
  // 300 client rows, Step 2: each channel grows by 255 * 2 / 300 = 1.7 per band, so the
  // band starting at row P has 0.85 P, truncated.
  for (Integer y : {10, 101, 250}) {
    const Integer p = y - y % 2, c = static_cast<Integer>(p * 0.85);
    EXPECT_EQ(hexOf(pixelAt(shot, 60, y)), hexOf(RGB(c, c, c))) << "row " << y;
  }
  bar->BkGround()->SetEndColor(clBlack);
  bar->SetColor(clTeal);
  pumpUntilIdle();
  captureClient(bar, shot);
  EXPECT_EQ(hexOf(pixelAt(shot, 60, 150)), hexOf(ColorToRGB(clTeal))) << "equal colours: the plain colour";
}

// One bar switched through the four styles: each frames the selected item (sunken) and
// the hot one (raised) in its own way, around the image or across the whole row (W2K), or
// with the highlight colour (XP); a disabled item gets no frame. The pictures are saved.
TEST_F(SideBarPaintTest, EachOfTheFourStylesFramesTheSelectedAndTheHotItem) {
  TdxSideGroup* g = imageGroup("Projetos", {"Abrir", "Salvar", "Fechar"});
  imageGroup("Relatórios", {"Exportar"});
  TdxSideBarItem* hot = g->Items()->Items(0);
  TdxSideBarItem* selected = g->Items()->Items(1);
  TdxSideBarItem* disabled = g->Items()->Items(2);
  disabled->SetEnabled(false);
  bar->SetCanSelected(true);
  show();
  const uint32_t dark = GetSysColor(COLOR_3DDKSHADOW), light = GetSysColor(COLOR_3DLIGHT),
                 highlight = GetSysColor(COLOR_HIGHLIGHT);
  struct Case {
    TdxsbPaintStyle style;
    const char* name;
    bool wholeRow;
    uint32_t selectedTopLeft, selectedBottomRight, hotTopLeft, hotBottomRight;
  } cases[] = {{sbpsStandard, "sidebar-style-standard", false, dark, light, light, dark},
               {sbpsFlat, "sidebar-style-flat", false, dark, light, light, dark},
               {sbpsXP, "sidebar-style-xp", false, highlight, highlight, highlight, highlight},
               {sbpsW2K, "sidebar-style-w2k", true, dark, light, light, dark}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bar->SetPaintStyle(c.style);
    bar->LayoutChanged();
    bar->SetSelectedItem(selected);
    moveMouseTo(bar->ClientToScreen(guitest::centreOf(imageOf(hot))));
    EXPECT_TRUE(pumpUntil([&] { return bar->FocusedItem() == hot; })) << "the mouse makes the item hot";
    pumpUntilIdle();
    TBitmap shot;
    captureClient(bar, shot);
    savePng(shot, c.name);
    struct Framed {
      TdxSideBarItem* item;
      uint32_t topLeft, bottomRight;
    } framed[] = {{selected, c.selectedTopLeft, c.selectedBottomRight}, {hot, c.hotTopLeft, c.hotBottomRight}};
    for (const Framed& f : framed) {
      SCOPED_TRACE(f.item->Caption());
      // The frame goes round the image, or spans the row.
      TRect r = vi()->FindItemViewInfo(f.item)->ImageBounds();
      if (c.wholeRow) {
        vi()->FindItemViewInfo(f.item)->GetFrameRect(r);
        EXPECT_EQ(r.right, vi()->ItemsRect.right) << "the frame spans the row";
      }
      const Integer middle = (r.top + r.bottom) / 2;
      EXPECT_EQ(hexOf(pixelAt(shot, r.left, middle)), hexOf(f.topLeft)) << "left edge";
      EXPECT_EQ(hexOf(pixelAt(shot, (r.left + r.right) / 2, r.top)), hexOf(f.topLeft)) << "top edge";
      EXPECT_EQ(hexOf(pixelAt(shot, r.right - 1, middle)), hexOf(f.bottomRight)) << "right edge";
      EXPECT_EQ(hexOf(pixelAt(shot, (r.left + r.right) / 2, r.bottom - 1)), hexOf(f.bottomRight)) << "bottom edge";
    }
    const TRect off = vi()->FindItemViewInfo(disabled)->ImageBounds();
    EXPECT_EQ(hexOf(pixelAt(shot, off.left, off.top)), hexOf(GetSysColor(COLOR_GRAYTEXT)))
        << "a disabled item: the background";
  }
}

// XP: the selected and the hot item's image bounds are filled with the XP highlight mix and
// framed in the highlight colour; a plain item's bounds show the background.
TEST_F(SideBarPaintTest, TheXPLookFillsAndFramesTheSelectedAndHotItems) {
  TBitmap shot;
  const auto [hot, selected, plain] = showHotAndSelected(sbpsXP, shot, "sidebar-xp");
  const uint32_t mix = static_cast<uint32_t>(ColorToRGB(dxSideBarXPHighlightColor()));
  const uint32_t frame = GetSysColor(COLOR_HIGHLIGHT);
  for (TdxSideBarItem* item : {hot, selected}) {
    SCOPED_TRACE(item->Caption());
    const TRect b = vi()->FindItemViewInfo(item)->ImageBounds();
    const TRect image = imageOf(item);
    ASSERT_LT(b.left, image.left) << "the bounds go round the image";
    EXPECT_EQ(hexOf(pixelAt(shot, b.left, b.top)), hexOf(frame)) << "frame, top left";
    EXPECT_EQ(hexOf(pixelAt(shot, b.right - 1, b.bottom - 1)), hexOf(frame)) << "frame, bottom right";
    EXPECT_EQ(hexOf(pixelAt(shot, b.left + 1, (b.top + b.bottom) / 2)), hexOf(mix)) << "fill beside the image";
  }
  const TRect b = vi()->FindItemViewInfo(plain)->ImageBounds();
  EXPECT_EQ(hexOf(pixelAt(shot, b.left, b.top)), hexOf(GetSysColor(COLOR_GRAYTEXT))) << "a plain item: the background";
  EXPECT_NE(mix, frame);
}

// W2K: the frame spans the whole row of the item, from the items' left edge to their right
// one: sunken for the selected item, raised for the hot one.
TEST_F(SideBarPaintTest, TheW2KLookFramesTheWholeRowOfTheSelectedAndHotItems) {
  TBitmap shot;
  [[maybe_unused]] const auto [hot, selected, plainItem] = showHotAndSelected(sbpsW2K, shot, "sidebar-w2k");
  const TRect items = vi()->ItemsRect;
  struct Case {
    TdxSideBarItem* item;
    uint32_t topLeft, bottomRight;
  } cases[] = {{selected, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT)},
               {hot, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item->Caption());
    TRect f;
    vi()->FindItemViewInfo(c.item)->GetFrameRect(f);
    EXPECT_EQ(f.left, items.left);
    EXPECT_EQ(f.right, items.right);
    const Integer middle = (f.top + f.bottom) / 2;
    EXPECT_EQ(hexOf(pixelAt(shot, f.left, middle)), hexOf(c.topLeft)) << "left edge";
    EXPECT_EQ(hexOf(pixelAt(shot, (f.left + f.right) / 2, f.top)), hexOf(c.topLeft)) << "top edge";
    EXPECT_EQ(hexOf(pixelAt(shot, f.right - 1, middle)), hexOf(c.bottomRight)) << "right edge, past the caption";
    EXPECT_EQ(hexOf(pixelAt(shot, (f.left + f.right) / 2, f.bottom - 1)), hexOf(c.bottomRight)) << "bottom edge";
  }
}

// Changing the group slides the items area; once it has run, the bar shows what a full
// repaint shows: the new group's items in place and nothing left of the old ones.
TEST_F(SideBarPaintTest, AGroupChangeEndsWithTheNewGroupsItemsWhole) {
  imageGroup("Projetos", {"Abrir", "Salvar"});
  TdxSideGroup* other = imageGroup("Relatórios", {"Exportar", "Imprimir", "Enviar"});
  show();
  clickAt(bar, guitest::centreOf(headerOf(other)));
  ASSERT_TRUE(pumpUntil([&] { return bar->ActiveGroup() == other; }));
  pumpUntilIdle();
  TBitmap animated;
  captureClient(bar, animated);
  RedrawWindow(bar->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  pumpUntilIdle();
  TBitmap repainted;
  captureClient(bar, repainted);
  Integer differing = 0;
  for (Integer y = 0; y < repainted.Height(); ++y)
    for (Integer x = 0; x < repainted.Width(); ++x) differing += pixelAt(animated, x, y) != pixelAt(repainted, x, y);
  EXPECT_EQ(differing, 0) << "pixels the slide left different from a full repaint";
  const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 128, 0), RGB(0, 0, 255)};
  for (Integer i = 0; i < other->ItemCount(); ++i) {
    const TRect image = imageOf(other->Items()->Items(i));
    EXPECT_EQ(hexOf(pixelAt(animated, image.left + 5, image.top + 5)), hexOf(colours[i % 3]))
        << other->Items()->Items(i)->Caption();
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Stored descriptions

namespace stored {

// Reads Text into a fresh form; the error message, or "" when it was read.
// The program registers the classes its forms name; TdxStoredSideItem registers itself.
std::string read(std::unique_ptr<TForm>& Form, const std::string& Text) {
  RegisterClasses({TdxSideBar::StaticClass(), TdxSideBarStore::StaticClass()});
  Form.reset(New<TForm>(nullptr));
  TStringStream in(Text);
  TMemoryStream binary;
  ObjectTextToBinary(&in, &binary);
  binary.SetPosition(0);
  try {
    binary.ReadComponent(Form.get());
  } catch (Exception& e) {
    return e.Message();
  }
  return "";
}

std::string description(const std::string& SecondIndex) {
  return "object Form1: TForm\n"
         "  object Barra: TdxSideBar\n"
         "    Left = 0\n"
         "    Top = 0\n"
         "    Width = 105\n"
         "    Height = 300\n"
         "    ActiveGroupIndex = 0\n"
         "    Groups = <\n"
         "      item\n"
         "        Caption = 'Projetos'\n"
         "        Items = <\n"
         "          item\n"
         "            Caption = 'Abrir'\n"
         "            CustomData = 'Abrir Projetos'\n"
         "            Hint = 'Abrir projetos'\n"
         "            LargeImage = 1\n"
         "            Index = 0\n"
         "          end\n"
         "          item\n"
         "            Caption = 'Salvar'\n"
         "            LargeImage = 2\n"
         "            Index = " + SecondIndex + "\n"
         "          end>\n"
         "        Index = 0\n"
         "      end>\n"
         "  end\n"
         "  object Loja: TdxSideBarStore\n"
         "    Categories.Strings = (\n"
         "      'Default'\n"
         "      'Arquivo')\n"
         "    object Guardado: TdxStoredSideItem\n"
         "      Caption = 'Guardado'\n"
         "      Category = 1\n"
         "    end\n"
         "  end\n"
         "end\n";
}

TEST(StoredSideBarTest, AGoodDescriptionBuildsTheGroupItsItemsAndTheStore) {
  std::unique_ptr<TForm> form;
  ASSERT_EQ(read(form, description("1")), "");
  auto* bar = dynamic_cast<TdxSideBar*>(form->FindComponent("Barra"));
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->Groups()->Count(), 1);
  TdxSideGroup* g = bar->Groups()->Items(0);
  EXPECT_EQ(bar->ActiveGroup(), g) << "the first visible group is active once loading ends";
  ASSERT_EQ(g->ItemCount(), 2);
  EXPECT_EQ(g->Items()->Items(0)->CustomData(), "Abrir Projetos");
  EXPECT_EQ(g->Items()->Items(1)->LargeImage(), 2);
  auto* store = dynamic_cast<TdxSideBarStore*>(form->FindComponent("Loja"));
  ASSERT_NE(store, nullptr);
  ASSERT_EQ(store->Count(), 1) << "a stored item read inside a store joins it";
  EXPECT_EQ(store->Items(0)->Category(), 1);
  EXPECT_EQ(store->Categories()->CommaText(), "Default,Arquivo");
}

TEST(StoredSideBarTest, AnItemIndexOutOfRangeIsRefusedNamingIt) {
  std::unique_ptr<TForm> form;
  const std::string message = read(form, description("7"));
  EXPECT_NE(message.find("7"), std::string::npos) << message;
  EXPECT_NE(message.find("Index"), std::string::npos) << "the property is named: " << message;
  TdxSideBar side(nullptr);
  TdxSideGroup* g = side.Groups()->Add();
  g->Items()->Add();
  EXPECT_EQ(RaisedMessage<EListError>([&] { g->Items()->Items(3); }), "List index out of bounds (3)");
  EXPECT_EQ(RaisedMessage<EListError>([&] { g->Items()->Items(0)->SetItemIndex(-2); }),
            "List index out of bounds (-2)");
}

}  // namespace stored
