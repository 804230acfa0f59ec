// The bar items with an in-place window, their list and the generated links: an edit item
// typed into on a docked toolbar (change events, commit and cancel keys, text limits), a
// combo item opened and closed by keys and mouse with a row chosen, its prefix search and
// index rules, a list item's generated buttons clicked on a toolbar, item groups switching
// their members together, the registrations and cursors of the bar unit, and the edit and
// combo views by pixels in the Standard and Enhanced looks.
#include <memory>
#include <string>
#include <vector>

#include "TestFramework.h"
#include "cx/foundation/cxClasses.h"
#include "dx/bars/dxBar.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/rtl/SysUtils.h"

using namespace guitest;

namespace {

// Records what the items report, in order.
class Recorder : public TObject {
public:
  std::vector<std::string> log;
  void Change(TObject* Sender) { log.push_back("change:" + static_cast<TdxBarItem*>(Sender)->Name()); }
  void CurChange(TObject* Sender) { log.push_back("curchange:" + static_cast<TdxBarItem*>(Sender)->Name()); }
  void Click(TObject* Sender) { log.push_back("click:" + static_cast<TComponent*>(Sender)->Name()); }
  void EatEnter(TObject*, Word& Key, TShiftState) {
    if (Key == VK_RETURN) Key = 0;
  }
  void FailGetData(TObject*) { throw Exception("no data"); }
  Integer count(const std::string& Entry) const { return static_cast<Integer>(std::count(log.begin(), log.end(), Entry)); }
};

TSize zeroSizeOf(TdxBarManager* Manager) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Manager->FontHandle());
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, "0", 1, &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return TSize{size.cx, size.cy};
}

Integer textWidthOf(TdxBarManager* Manager, const std::string& Text) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Manager->FontHandle());
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, Text.c_str(), static_cast<int>(Text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return size.cx;
}

std::string windowText(HWND Window) {
  char buffer[1024] = {};
  GetWindowTextA(Window, buffer, sizeof(buffer));
  return buffer;
}

// A form with a manager and one docked toolbar holding the items given.
class ExtItemsTest : public ::testing::Test {
protected:
  void SetUp() override {
    form.reset(New<TForm>(nullptr));
    form->SetBounds(40, 40, 520, 200);
    form->SetCaption("Barras");
    manager = new TdxBarManager(form.get());
  }
  void TearDown() override { form.reset(); }

  template <class T> T* item(const std::string& Name, const std::string& Caption) {
    auto* i = new T(form.get());
    i->SetName(Name);
    i->SetCaption(Caption);
    i->SetCategory(0);
    return i;
  }
  TdxBarEdit* edit(const std::string& Name) {
    auto* e = item<TdxBarEdit>(Name, "&Nome");
    e->SetOnChange(TNotifyEvent(&rec, &Recorder::Change));
    e->SetOnCurChange(TNotifyEvent(&rec, &Recorder::CurChange));
    return e;
  }
  TdxBarCombo* combo(const std::string& Name, std::initializer_list<const char*> Strings) {
    auto* c = item<TdxBarCombo>(Name, "Lista");
    for (const char* s : Strings) c->Items()->Add(s);
    c->SetOnChange(TNotifyEvent(&rec, &Recorder::Change));
    return c;
  }
  void showBar(std::initializer_list<TdxBarItem*> Items) {
    bar = manager->Bars()->Add();
    bar->SetCaption("Principal");
    bar->SetDockingStyle(dsTop);
    for (TdxBarItem* i : Items) bar->ItemLinks()->Add()->SetItem(i);
    bar->SetVisible(true);
    showAndActivate(form.get());
    pumpUntilIdle();
  }
  TdxBarControl* window() { return bar->Control(); }
  TdxBarItemLink* link(Integer i) { return bar->ItemLinks()->Items(i); }
  template <class V> V* view(Integer i) { return dynamic_cast<V*>(link(i)->Control()); }
  TPoint centreOf(Integer i) {
    const TRect& r = link(i)->ItemRect();
    return Point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // Clicks a view's edit part and waits until its window has the focus.
  void startEditing(Integer i) {
    clickAt(window(), centreOf(i));
    auto* v = view<TdxBarWinControl>(i);
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return v->Focused() && GetFocus() == v->WindowHandle(); }));
  }

  std::unique_ptr<TForm> form;
  TdxBarManager* manager = nullptr;
  TdxBar* bar = nullptr;
  Recorder rec;
};

// --- Edit item: properties.

TEST_F(ExtItemsTest, EditPropertiesKeepTheirLimits) {
  TdxBarEdit* e = edit("E");
  e->SetWidth(5);
  EXPECT_EQ(e->Width(), 20) << "never below 20";
  e->SetMaxLength(-3);
  EXPECT_EQ(e->MaxLength(), 0);
  e->SetText("x");
  e->SetText("x");
  EXPECT_EQ(rec.count("change:E"), 1) << "the same text twice is one change";
  e->SetShortCut(ShortCut('E', TShiftState{ssCtrl}));
  e->SetOnClick(TNotifyEvent(&rec, &Recorder::Click));
  e->DirectClick();
  EXPECT_EQ(rec.count("click:E"), 0) << "a window item is never run by its shortcut";
}

// Sizes worked out by hand: the edit part is Width wide and the height of "0" plus the
// look's 6; a shown caption adds its text width plus 6 and raises the height to the bar's
// text size ("0" plus 6 as well, so equal here).
TEST_F(ExtItemsTest, EditViewsAreSizedFromWidthCaptionAndFont) {
  TdxBarEdit* plain = edit("Plain");
  TdxBarEdit* captioned = edit("Captioned");
  captioned->SetShowCaption(true);
  showBar({plain, captioned});
  TSize zero = zeroSizeOf(manager);
  EXPECT_EQ(link(0)->ItemRect().right - link(0)->ItemRect().left, 100);
  EXPECT_EQ(link(0)->ItemRect().bottom - link(0)->ItemRect().top, zero.cy + 6);
  EXPECT_EQ(link(1)->ItemRect().right - link(1)->ItemRect().left, textWidthOf(manager, "Nome") + 6 + 100);
  EXPECT_EQ(view<TdxBarEditControl>(1)->GetMinWidth(), textWidthOf(manager, "Nome") + 6 + 20);

  Integer before = window()->Width();
  plain->SetWidth(150);
  EXPECT_EQ(window()->Width(), before + 50) << "the bar lays itself out again";
  link(0)->SetUserWidth(60);
  link(0)->SetUserDefine(TdxBarUserDefines{udWidth});
  pumpUntilIdle();
  plain->SetWidth(200);
  EXPECT_EQ(view<TdxBarEditControl>(0)->GetWidth(), 60) << "a link's own width wins over the item's";
}

// --- Edit item: typing on a toolbar.

TEST_F(ExtItemsTest, TypingReportsEachChangeAndEnterCommits) {
  TdxBarEdit* e = edit("E");
  showBar({e});
  startEditing(0);
  auto* v = view<TdxBarEditControl>(0);
  EXPECT_TRUE(IsWindowVisible(v->WindowHandle()));
  typeText("abc");
  pumpUntil([&] { return rec.count("curchange:E") == 3; });
  EXPECT_EQ(rec.count("curchange:E"), 3) << "one report per change of the window's text";
  EXPECT_EQ(e->Text(), "") << "typing does not commit";
  EXPECT_EQ(e->EditingLink(), link(0));
  std::string current;
  e->CurrentText(current);
  EXPECT_EQ(current, "abc");
  Integer uses = link(0)->UseCount();
  pressKey(VK_RETURN);
  pumpUntil([&] { return !v->Focused(); });
  EXPECT_EQ(e->Text(), "abc");
  EXPECT_EQ(rec.count("change:E"), 1);
  EXPECT_FALSE(IsWindowVisible(v->WindowHandle())) << "the window hides after Enter";
  EXPECT_EQ(e->EditingLink(), nullptr);
  EXPECT_EQ(link(0)->UseCount(), uses + 1) << "Enter counts as a use of the link";
  HWND focus = GetFocus();
  EXPECT_TRUE(focus == form->Handle() || IsChild(form->Handle(), focus)) << "the focus goes back to the form";
}

TEST_F(ExtItemsTest, EscCancelsUnlessAlwaysSaveTextAndCtrlEsc) {
  TdxBarEdit* e = edit("E");
  e->SetText("old");
  rec.log.clear();
  showBar({e});
  startEditing(0);
  typeText("new");
  pressKey(VK_ESCAPE);
  pumpUntil([&] { return !view<TdxBarEditControl>(0)->Focused(); });
  EXPECT_EQ(e->Text(), "old") << "Esc leaves without committing";
  EXPECT_EQ(window()->SelectedControl(), link(0)->Control()) << "Esc keeps the view selected";

  manager->SetAlwaysSaveText(true);
  startEditing(0);
  typeText("ctrl");
  pressWith({VK_CONTROL}, VK_ESCAPE);
  pumpUntil([&] { return !view<TdxBarEditControl>(0)->Focused(); });
  EXPECT_EQ(e->Text(), "ctrl") << "with AlwaysSaveText, Ctrl+Esc commits";
  EXPECT_EQ(rec.count("change:E"), 1);

  startEditing(0);
  typeText("tab");
  pressKey(VK_TAB);
  pumpUntil([&] { return !view<TdxBarEditControl>(0)->Focused(); });
  EXPECT_EQ(e->Text(), "tab") << "Tab commits";
}

TEST_F(ExtItemsTest, AKeyHandlerThatEatsEnterDoesNotStopTheCommit) {
  TdxBarEdit* e = edit("E");
  e->SetOnKeyDown(TKeyEvent(&rec, &Recorder::EatEnter));
  showBar({e});
  startEditing(0);
  typeText("kept");
  pressKey(VK_RETURN);
  pumpUntil([&] { return e->Text() == "kept"; });
  EXPECT_EQ(e->Text(), "kept");
  EXPECT_TRUE(view<TdxBarEditControl>(0)->Focused()) << "the eaten key leaves the edit open";
}

// MaxLength limits what can be typed into a new window; any text reads back cut to 254
// characters, also when it is committed.
TEST_F(ExtItemsTest, TextIsCutToTheLimitAndTo254Characters) {
  TdxBarEdit* limited = edit("Limited");
  limited->SetMaxLength(5);
  TdxBarEdit* longText = edit("Long");
  showBar({limited, longText});
  startEditing(0);
  typeText("abcdefgh");
  pressKey(VK_RETURN);
  pumpUntil([&] { return !view<TdxBarEditControl>(0)->Focused(); });
  EXPECT_EQ(limited->Text(), "abcde");

  longText->SetText(std::string(300, 'x'));
  startEditing(1);
  std::string current;
  longText->CurrentText(current);
  EXPECT_EQ(current.size(), 254u);
  pressKey(VK_RETURN);
  pumpUntil([&] { return !view<TdxBarEditControl>(1)->Focused(); });
  EXPECT_EQ(longText->Text(), std::string(254, 'x'));
}

TEST_F(ExtItemsTest, ADisabledEditShowsNoWindow) {
  TdxBarEdit* e = edit("E");
  e->SetText("parado");
  e->SetEnabled(false);
  showBar({e});
  clickAt(window(), centreOf(0));
  pumpUntilIdle();
  auto* v = view<TdxBarEditControl>(0);
  EXPECT_FALSE(v->Focused());
  EXPECT_TRUE(v->WindowHandle() == nullptr || !IsWindowVisible(v->WindowHandle()));
  TRect r;
  v->GetWindowRectForEdit(r);
  EXPECT_TRUE(r.right <= r.left) << "a disabled view has no room for its window";
}

// --- Combo item.

TEST_F(ExtItemsTest, FindByPrefixTakesTheFirstRowWithTheLongestSharedPrefix) {
  TdxBarCombo* c = combo("C", {"Apple", "Apricot", "Banana"});
  struct Case {
    const char* text;
    Integer expected;
  } cases[] = {{"AP", 0}, {"apr", 1}, {"B", 2}, {"C", -1}, {"", -1}};
  for (const Case& k : cases) EXPECT_EQ(c->FindByPrefix(k.text), k.expected) << k.text;
  c->Items()->Clear();
  c->Items()->Add("Abc");
  c->Items()->Add("Abd");
  EXPECT_EQ(c->FindByPrefix("ABX"), 0);
}

TEST_F(ExtItemsTest, ComboIndexOutOfRangeIsRefused) {
  TdxBarCombo* c = combo("C", {"um", "dois", "tres"});
  c->SetItemIndex(1);
  EXPECT_EQ(c->Text(), "dois");
  rec.log.clear();
  c->SetItemIndex(7);
  EXPECT_EQ(c->ItemIndex(), -1);
  EXPECT_EQ(c->Text(), "");
  c->SetItemIndex(-5);
  EXPECT_EQ(c->ItemIndex(), -1) << "no change: the same index";
  rec.log.clear();
  c->SetText("");
  c->Items()->Add("quatro");
  // From -1 and an empty text, an index out of range still reports a change.
  TdxBarCombo* fresh = combo("F", {"a"});
  fresh->SetItemIndex(9);
  EXPECT_EQ(fresh->ItemIndex(), -1);
  EXPECT_EQ(rec.count("change:F"), 1) << "the range test comes after the comparison with -1";
  fresh->SetItemIndex(-1);
  EXPECT_EQ(rec.count("change:F"), 1) << "the same index is ignored";
  fresh->SetItemIndex(0);
  EXPECT_EQ(fresh->Text(), "a");
  EXPECT_EQ(rec.count("change:F"), 2);

  c->SetItemIndex(3);
  EXPECT_EQ(c->Text(), "quatro");
  c->Items()->Delete(3);
  EXPECT_EQ(c->ItemIndex(), -1) << "deleting the chosen last string drops the choice";
  c->SetText("tres");
  EXPECT_EQ(c->ItemIndex(), 2) << "the index follows a text of the list";
}

TEST_F(ExtItemsTest, F4AndAltDownOpenAndCloseTheList) {
  TdxBarCombo* c = combo("C", {"um", "dois", "tres"});
  TdxBarCombo* readOnly = combo("R", {"x"});
  readOnly->SetReadOnly(true);
  showBar({c, readOnly});
  startEditing(0);
  auto* v = view<TdxBarComboControl>(0);
  HWND list = c->DropDownList()->HandleAllocated() ? c->DropDownList()->Handle() : nullptr;
  pressKey(VK_F4);
  ASSERT_TRUE(pumpUntil([&] { return v->DroppedDown(); }));
  list = c->DropDownList()->Handle();
  EXPECT_TRUE(IsWindowVisible(list));
  EXPECT_TRUE(c->IsDroppedDown());
  pressKey(VK_F4);
  pumpUntil([&] { return !v->DroppedDown(); });
  EXPECT_FALSE(IsWindowVisible(list));
  pressWith({VK_MENU}, VK_DOWN);
  EXPECT_TRUE(pumpUntil([&] { return v->DroppedDown(); })) << "Alt+Down opens";
  pressWith({VK_MENU}, VK_DOWN);
  EXPECT_TRUE(pumpUntil([&] { return !v->DroppedDown(); })) << "and closes";
  EXPECT_TRUE(v->Focused()) << "the edit stays in use";

  pressKey(VK_ESCAPE);
  pumpUntil([&] { return !v->Focused(); });
  startEditing(1);
  pressKey(VK_F4);
  pumpUntilIdle();
  EXPECT_FALSE(view<TdxBarComboControl>(1)->DroppedDown()) << "a read-only combo never opens";
}

TEST_F(ExtItemsTest, ArrowKeysStepThroughTheStringsAndEnterCommits) {
  TdxBarCombo* c = combo("C", {"um", "dois", "tres"});
  c->SetItemIndex(0);
  rec.log.clear();
  showBar({c});
  startEditing(0);
  auto* v = view<TdxBarComboControl>(0);
  pressKey(VK_DOWN);
  pressKey(VK_DOWN);
  pumpUntil([&] { return windowText(v->WindowHandle()) == "tres"; });
  EXPECT_EQ(windowText(v->WindowHandle()), "tres");
  pressKey(VK_ESCAPE);
  pumpUntil([&] { return !v->Focused(); });
  EXPECT_EQ(c->ItemIndex(), 0) << "Esc keeps the committed row";
  EXPECT_TRUE(rec.log.empty());

  startEditing(0);
  pressKey(VK_DOWN);
  pressKey(VK_DOWN);
  pressKey(VK_RETURN);
  pumpUntil([&] { return !v->Focused(); });
  EXPECT_EQ(c->ItemIndex(), 2);
  EXPECT_EQ(c->Text(), "tres");
  EXPECT_EQ(rec.count("change:C"), 1);
}

TEST_F(ExtItemsTest, TheMouseOpensTheListAndChoosesARow) {
  TdxBarCombo* c = combo("C", {"um", "dois", "tres"});
  showBar({c});
  auto* v = view<TdxBarComboControl>(0);
  TRect button = v->ButtonRect();
  ASSERT_FALSE(button.right <= button.left) << "the button was drawn";
  clickAt(window(), Point((button.left + button.right) / 2, (button.top + button.bottom) / 2));
  ASSERT_TRUE(pumpUntil([&] { return v->DroppedDown(); }));
  TdxBarDropDownListBox* list = c->DropDownList();
  pumpUntilIdle();
  EXPECT_NE(GetFocus(), list->Handle()) << "the list never takes the focus";
  TRect row = list->ItemRect(1);
  clickAt(list, Point((row.left + row.right) / 2, (row.top + row.bottom) / 2));
  ASSERT_TRUE(pumpUntil([&] { return c->ItemIndex() == 1; }));
  EXPECT_EQ(c->Text(), "dois");
  EXPECT_EQ(rec.count("change:C"), 1);
  pumpUntilIdle();
  EXPECT_FALSE(IsWindowVisible(list->Handle())) << "choosing closes the list";
  EXPECT_FALSE(v->Focused());
}

TEST_F(ExtItemsTest, TypingSelectsTheBestPrefixInTheOpenList) {
  TdxBarCombo* c = combo("C", {"Apple", "Apricot", "Banana"});
  showBar({c});
  startEditing(0);
  auto* v = view<TdxBarComboControl>(0);
  pressKey(VK_F4);
  ASSERT_TRUE(pumpUntil([&] { return v->DroppedDown(); }));
  typeText("apr");
  pumpUntil([&] { return v->CurItemIndex() == 1; });
  EXPECT_EQ(v->CurItemIndex(), 1);
  EXPECT_EQ(c->DropDownList()->ItemIndex(), -1) << "a prefix only scrolls to the row";
  // Without a selection, Down first selects the top row shown (the first: all three show),
  // then moves on.
  pressKey(VK_DOWN);
  pumpUntil([&] { return c->DropDownList()->ItemIndex() == 1; });
  EXPECT_EQ(c->DropDownList()->ItemIndex(), 1) << "Down goes to the list while it is open";
  EXPECT_EQ(windowText(v->WindowHandle()), "Apricot") << "and the row shows in the edit";
}

// Twenty strings with DropDownCount 8: 8 rows of the height of "Qq", plus 4; as wide as the
// widest string plus 2, plus 4 and the scroll bar.
TEST_F(ExtItemsTest, TheListIsSizedFromItsRows) {
  TdxBarCombo* c = item<TdxBarCombo>("C", "Lista");
  for (Integer i = 0; i < 20; ++i) c->Items()->Add("Uma linha bem mais larga que a caixa " + IntToStr(i));
  c->SetWidth(40);
  showBar({c});
  startEditing(0);
  pressKey(VK_F4);
  ASSERT_TRUE(pumpUntil([&] { return view<TdxBarComboControl>(0)->DroppedDown(); }));
  RECT r;
  GetWindowRect(c->DropDownList()->Handle(), &r);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, manager->FontHandle());
  SIZE qq{}, widest{};
  GetTextExtentPoint32A(dc, "Qq", 2, &qq);
  Integer wide = 0;
  for (Integer i = 0; i < 20; ++i) {
    std::string s = c->Items()->Strings(i);
    GetTextExtentPoint32A(dc, s.c_str(), static_cast<int>(s.size()), &widest);
    wide = std::max<Integer>(wide, widest.cx);
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  EXPECT_EQ(r.bottom - r.top, 4 + 8 * qq.cy);
  EXPECT_EQ(r.right - r.left, wide + 2 + 4 + GetSystemMetrics(SM_CXVSCROLL));
}

// --- List item.

TEST_F(ExtItemsTest, ListItemGeneratesNumberedButtonsInGroups) {
  auto* list = item<TdxBarListItem>("L", "Recentes");
  for (const char* s : {"a", "-", "b", "c"}) list->Items()->Add(s);
  list->SetItemIndex(2);
  EXPECT_EQ(list->DataIndex(), 1);
  list->SetDataIndex(2);
  EXPECT_EQ(list->ItemIndex(), 3);
  list->SetDataIndex(9);
  EXPECT_EQ(list->ItemIndex(), 4) << "past the strings: their count";
  list->SetItemIndex(1);
  list->SetShowCheck(true);
  showBar({list});
  list->AddLinks(bar->ItemLinks(), 1, true, link(0));
  ASSERT_EQ(bar->ItemLinks()->Count(), 4);
  std::vector<std::string> captions;
  for (Integer i = 1; i < 4; ++i) captions.push_back(link(i)->Item()->Caption());
  EXPECT_EQ(captions, (std::vector<std::string>{"&1 a", "&2 b", "&3 c"}));
  EXPECT_TRUE(link(1)->BeginGroupFlag());
  EXPECT_TRUE(link(2)->BeginGroupFlag()) << "b follows a separator";
  EXPECT_FALSE(link(3)->BeginGroupFlag());
  EXPECT_EQ(link(2)->SourceLink(), link(0));
  EXPECT_FALSE(list->Buttons(0)->Down()) << "ItemIndex 1 is the separator: no button is down";
  list->RemoveLinks(bar->ItemLinks(), 1);
  EXPECT_EQ(bar->ItemLinks()->Count(), 1);

  auto* twelve = item<TdxBarListItem>("T", "Doze");
  for (Integer i = 0; i < 12; ++i) twelve->Items()->Add("s" + IntToStr(i));
  twelve->SetShowCheck(true);
  twelve->SetItemIndex(1);
  TdxBarItemLinks links(manager, nullptr);
  twelve->AddLinks(&links, 0, false, nullptr);
  ASSERT_EQ(twelve->ButtonCount(), 12);
  std::string numbers;
  for (Integer i = 0; i < 12; ++i) numbers += twelve->Buttons(i)->Caption().substr(1, 1);
  EXPECT_EQ(numbers, "123456789ABC");
  EXPECT_TRUE(twelve->Buttons(1)->Down());
  EXPECT_EQ(twelve->Buttons(1)->ButtonStyle(), bsChecked);
  twelve->RemoveLinks(&links, 0);
}

TEST_F(ExtItemsTest, ClickingAGeneratedButtonChoosesItsString) {
  auto* list = item<TdxBarListItem>("L", "Recentes");
  for (const char* s : {"um", "-", "dois", "tres"}) list->Items()->Add(s);
  list->SetOnClick(TNotifyEvent(&rec, &Recorder::Click));
  showBar({list});
  Integer uses = link(0)->UseCount();
  list->AddLinks(bar->ItemLinks(), 1, true, link(0));
  window()->Rebuild();
  pumpUntilIdle();
  ASSERT_NE(link(3)->Control(), nullptr);
  clickAt(window(), centreOf(3));
  ASSERT_TRUE(pumpUntil([&] { return !rec.log.empty(); }));
  pumpUntilIdle();
  EXPECT_EQ(list->ItemIndex(), 3) << "the string's index in Items";
  EXPECT_EQ(rec.log, (std::vector<std::string>{"click:L"}));
  EXPECT_EQ(link(0)->UseCount(), uses + 1) << "the click counts for the list item's link";
}

TEST_F(ExtItemsTest, GetDataErrorsAreDroppedAndContentNeedsStringsOrAnEvent) {
  auto* list = item<TdxBarListItem>("L", "Recentes");
  EXPECT_FALSE(list->HasContent());
  list->SetOnGetData(TNotifyEvent(&rec, &Recorder::FailGetData));
  EXPECT_TRUE(list->HasContent());
  list->Items()->Add("x");
  TdxBarItemLinks links(manager, nullptr);
  list->AddLinks(&links, 0, true, nullptr);
  EXPECT_FALSE(list->DataFromEvent());
  EXPECT_EQ(links.Count(), 1) << "the links are made all the same";
  list->RemoveLinks(&links, 0);
  list->SetOnGetData(TNotifyEvent(&rec, &Recorder::Click));
  list->AddLinks(&links, 0, true, nullptr);
  EXPECT_TRUE(list->DataFromEvent());
  list->RemoveLinks(&links, 0);
}

TEST_F(ExtItemsTest, ContainerItemInsertsCopiesOfItsLinks) {
  auto* container = item<TdxBarContainerItem>("K", "Grupo");
  auto* b1 = item<TdxBarButton>("B1", "Um");
  auto* b2 = item<TdxBarButton>("B2", "Dois");
  container->ItemLinks()->Add()->SetItem(b1);
  container->ItemLinks()->Add()->SetItem(b2);
  EXPECT_TRUE(container->HasContent());
  TdxBarItemLinks links(manager, nullptr);
  links.Add()->SetItem(item<TdxBarButton>("Before", "Antes"));
  container->AddLinks(&links, 1, false, nullptr);
  ASSERT_EQ(links.Count(), 3);
  EXPECT_EQ(links.Items(1)->Item(), b1);
  EXPECT_EQ(links.Items(2)->Item(), b2);
  EXPECT_TRUE(links.Items(1)->BeginGroupFlag());
  container->RemoveLinks(&links, 1);
  EXPECT_EQ(links.Count(), 1);
  b1->SetVisible(ivNever);
  b2->SetVisible(ivNever);
  EXPECT_FALSE(container->HasContent()) << "no visible item to show";
}

// --- Item groups.

TEST_F(ExtItemsTest, AGroupSwitchesItsMembersTogether) {
  auto* a = item<TdxBarButton>("A", "Alfa");
  auto* b = item<TdxBarButton>("B", "Beta");
  auto* e = edit("E");
  a->SetOnClick(TNotifyEvent(&rec, &Recorder::Click));
  TdxBarGroup* outer = manager->AddGroup();
  TdxBarGroup* inner = manager->AddGroup();
  outer->AddMember(a);
  outer->AddMember(inner);
  inner->AddMember(b);
  inner->AddMember(e);
  EXPECT_EQ(manager->GroupCount(), 2);
  showBar({a, b, e});

  outer->SetEnabled(false);
  EXPECT_FALSE(a->Enabled());
  EXPECT_FALSE(b->Enabled()) << "a sub-group's items follow";
  EXPECT_FALSE(e->Enabled());
  clickAt(window(), centreOf(0));
  pumpUntilIdle();
  EXPECT_TRUE(rec.log.empty()) << "a disabled member does not click";

  outer->SetVisible(ivNever);
  pumpUntilIdle();
  EXPECT_TRUE(bar->ItemLinks()->ShownLinks().empty()) << "every member left the toolbar";
  outer->SetVisible(ivAlways);
  outer->SetEnabled(true);
  pumpUntilIdle();
  EXPECT_EQ(bar->ItemLinks()->ShownLinks().size(), 3u);
  clickAt(window(), centreOf(0));
  EXPECT_TRUE(pumpUntil([&] { return rec.count("click:A") == 1; }));

  // An item in two groups follows the last assignment.
  TdxBarGroup* other = manager->AddGroup();
  other->AddMember(a);
  outer->SetEnabled(false);
  other->SetEnabled(true);
  EXPECT_TRUE(a->Enabled());
}

TEST_F(ExtItemsTest, GroupsRefuseCyclesAndForgetDeletedMembers) {
  TdxBarGroup* g1 = manager->AddGroup();
  TdxBarGroup* g2 = manager->AddGroup();
  g1->AddMember(g2);
  // A group into itself, and a group into one of its own members.
  struct {
    TdxBarGroup* into;
    TdxBarGroup* member;
  } cycles[] = {{g1, g1}, {g2, g1}};
  for (const auto& c : cycles) {
    try {
      c.into->AddMember(c.member);
      ADD_FAILURE() << "a cycle was accepted";
    } catch (Exception& E) {
      EXPECT_EQ(E.Message(), "You cannot create recursive groups");
    }
  }
  EXPECT_EQ(g1->Count(), 1);
  EXPECT_EQ(g2->Count(), 0);
  g1->AddMember(nullptr);
  g1->AddMember(g2);
  g1->AddMember(form.get());
  EXPECT_EQ(g1->Count(), 1) << "nil, repeats and other components are ignored";
  auto* a = item<TdxBarButton>("A", "Alfa");
  g2->AddMember(a);
  delete a;
  EXPECT_EQ(g2->Count(), 0) << "a freed member leaves the group";
  g2->SetIndex(0);
  EXPECT_EQ(manager->Groups(0), g2);
  delete g1;
  EXPECT_EQ(manager->GroupCount(), 1);
}

// A stored group names its members; a name no component of the form carries is skipped,
// and the stored state is not pushed onto the members while the form is read.
TEST(StoredGroupTest, MembersAreFoundByNameAndMissingOnesSkipped) {
  std::unique_ptr<TForm> form(New<TForm>(nullptr));
  std::string text =
      "object Form1: TForm\n"
      "  object Barras: TdxBarManager\n"
      "  end\n"
      "  object A: TdxBarButton\n"
      "    Caption = 'Alfa'\n"
      "  end\n"
      "  object G: TdxBarGroup\n"
      "    Enabled = False\n"
      "    Items = (\n"
      "      'A'\n"
      "      'Sumiu')\n"
      "  end\n"
      "end\n";
  ASSERT_EQ(readDescription(form.get(), text), "");
  auto* g = dynamic_cast<TdxBarGroup*>(form->FindComponent("G"));
  auto* a = dynamic_cast<TdxBarButton*>(form->FindComponent("A"));
  auto* manager = dynamic_cast<TdxBarManager*>(form->FindComponent("Barras"));
  ASSERT_TRUE(g && a && manager);
  ASSERT_EQ(g->Count(), 1);
  EXPECT_EQ(g->Items(0), a);
  EXPECT_FALSE(g->Enabled());
  EXPECT_TRUE(a->Enabled()) << "reading does not switch the members";
  EXPECT_EQ(g->BarManager(), manager);
  EXPECT_EQ(manager->GroupCount(), 1);

  TMemoryStream binary;
  binary.WriteComponent(g);
  binary.SetPosition(0);
  TStringStream out("");
  ObjectBinaryToText(&binary, &out);
  EXPECT_NE(out.DataString().find("'A'"), std::string::npos) << out.DataString();
  EXPECT_EQ(out.DataString().find("Sumiu"), std::string::npos);
  g->RemoveMember(a);
  TMemoryStream empty;
  empty.WriteComponent(g);
  empty.SetPosition(0);
  TStringStream emptyText("");
  ObjectBinaryToText(&empty, &emptyText);
  EXPECT_EQ(emptyText.DataString().find("Items"), std::string::npos) << "no member list without members";
}

// --- Registrations, cursors and the start counter.

TEST_F(ExtItemsTest, EveryItemClassHasItsViewAndTheCursorsAreLoaded) {
  struct {
    TClass item;
    const char* view;
  } cases[] = {{TdxBarButton::StaticClass(), "TdxBarButtonControl"},
               {TdxBarEdit::StaticClass(), "TdxBarEditControl"},
               {TCustomdxBarCombo::StaticClass(), "TCustomdxBarComboControl"},
               {TdxBarCombo::StaticClass(), "TdxBarComboControl"},
               {TdxBarSubItem::StaticClass(), "TdxBarSubItemControl"},
               {TdxBarListItem::StaticClass(), "TdxBarContainerItemControl"},
               {TdxBarContainerItem::StaticClass(), "TdxBarContainerItemControl"}};
  TdxBar* b = manager->Bars()->Add();
  for (const auto& c : cases) {
    auto* i = static_cast<TdxBarItem*>(c.item->CreateInstance(form.get()));
    TdxBarItemLink* l = b->ItemLinks()->Add();
    l->SetItem(i);
    TdxBarItemControlFactory factory = dxBarItemControlFactory(c.item);
    ASSERT_NE(factory, nullptr) << c.item->ClassName();
    std::unique_ptr<TdxBarItemControl> v = factory(l);
    EXPECT_EQ(v->ClassName(), c.view);
  }
  EXPECT_EQ(dxBarItemControlFactory(TdxBarCustomCombo::StaticClass()), nullptr) << "classes match exactly";
  EXPECT_NE(FindClass("TdxBarGroup"), nullptr);
  for (TCursor id : {crdxBarDrag, crdxBarDragCopy, crdxBarDragNoDrop, crdxBarEditSizing})
    EXPECT_NE(Screen->Cursors(id), Screen->Cursors(crDefault)) << id;

  // A second start and its end leave the unit working.
  dxBarUnit::Initialize();
  dxBarUnit::Finalize();
  EXPECT_NE(dxBarItemControlFactory(TdxBarEdit::StaticClass()), nullptr);
  EXPECT_NE(dxBarManagerList(), nullptr);
}

// --- Pixels in the Standard and Enhanced looks, and a look at them.

class ExtItemsLookTest : public ExtItemsTest, public ::testing::WithParamInterface<TdxBarManagerStyle> {};

TEST_P(ExtItemsLookTest, EditAndComboDrawTheirValueFrameAndButton) {
  manager->SetStyle(GetParam());
  TdxBarEdit* e = edit("E");
  e->SetText("texto");
  TdxBarCombo* c = combo("C", {"primeiro", "segundo", "terceiro"});
  c->SetItemIndex(1);
  showBar({e, c});
  TBitmap shot;
  captureClient(window(), shot);
  std::string look = GetParam() == bmsStandard ? "standard" : "enhanced";
  savePng(shot, "bar-edit-combo-" + look);
  TRect er = link(0)->ItemRect();
  uint32_t white = GetSysColor(COLOR_WINDOW), face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(hexOf(pixelAt(shot, er.right - 4, (er.top + er.bottom) / 2)), hexOf(white)) << "the value's background";
  // The value's text is drawn in the window-text colour somewhere in its first 30 columns.
  bool ink = false;
  for (Integer x = er.left + 3; x < er.left + 33 && !ink; ++x)
    for (Integer y = er.top + 2; y < er.bottom - 2 && !ink; ++y)
      ink = pixelAt(shot, x, y) == GetSysColor(COLOR_WINDOWTEXT);
  EXPECT_TRUE(ink) << "the committed text shows while not editing";

  auto* cv = view<TdxBarComboControl>(1);
  TRect br = cv->ButtonRect();
  EXPECT_EQ(br.right - br.left, 2 * zeroSizeOf(manager).cx - 1) << "the button is two zeros wide, less one";
  EXPECT_EQ(hexOf(pixelAt(shot, br.left + 2, br.top + 2)), hexOf(face)) << "the button face";
  bool arrow = false;
  Integer cx = (br.left + br.right) / 2, cy = (br.top + br.bottom) / 2;
  for (Integer y = cy - 3; y <= cy + 3 && !arrow; ++y) arrow = pixelAt(shot, cx, y) == GetSysColor(COLOR_BTNTEXT);
  EXPECT_TRUE(arrow) << "the arrow in the middle of the button";
}

INSTANTIATE_TEST_SUITE_P(Looks, ExtItemsLookTest, ::testing::Values(bmsStandard, bmsEnhanced));

// The screen around the form and the open list, for a person to look at.
TEST_F(ExtItemsTest, ScreenshotOfAToolbarWithAnEditAndAnOpenCombo) {
  TdxBarEdit* e = edit("E");
  e->SetText("Estrato 1");
  TdxBarCombo* c = combo("C", {"Proporcional", "Neyman", "Igual"});
  c->SetItemIndex(0);
  showBar({e, c});
  startEditing(1);
  pressKey(VK_F4);
  ASSERT_TRUE(pumpUntil([&] { return view<TdxBarComboControl>(1)->DroppedDown(); }));
  pressKey(VK_DOWN);
  pumpUntilIdle();
  RECT f, l;
  GetWindowRect(form->Handle(), &f);
  GetWindowRect(c->DropDownList()->Handle(), &l);
  RECT all;
  UnionRect(&all, &f, &l);
  TBitmap shot;
  shot.SetPixelFormat(pf24bit);
  shot.SetWidth(all.right - all.left);
  shot.SetHeight(all.bottom - all.top);
  HDC screen = GetDC(nullptr);
  BitBlt(shot.Canvas()->Handle(), 0, 0, all.right - all.left, all.bottom - all.top, screen, all.left, all.top, SRCCOPY);
  ReleaseDC(nullptr, screen);
  EXPECT_FALSE(savePng(shot, "bar-edit-open-combo").empty());
  EXPECT_EQ(c->DropDownList()->ItemIndex(), 1) << "Down moved the list's selection";
}

}  // namespace
