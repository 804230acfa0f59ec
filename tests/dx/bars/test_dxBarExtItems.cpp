// The bar items with an in-place window, their list and the generated links: an edit item
// typed into on a docked toolbar (change events, commit and cancel keys, text limits, the
// mouse passing by), put into editing by code with its toolbar in menu mode, Alt keys and
// mnemonics reaching the menus from it, its right button handed to the bar; a combo item
// opened and closed by keys and mouse with a row chosen, its prefix search and index
// rules, and its list placed on the screen beside a menu at the screen's edge; a list
// item's links generated in a menu and on a toolbar's menu and clicked, container items as
// custom sub-items; item groups switching their members together under the manager's
// update lock; the registrations and cursors of the bar unit; and by pixels the edit and
// combo views in the Standard and Enhanced looks and a list item's menu rows in the
// Standard and Flat looks.
#include <memory>
#include <string>
#include <vector>

#include "TestFramework.h"
#include "cx/foundation/cxClasses.h"
#include "dx/bars/dxBarBars.h"
#include "dx/bars/dxBarContainerItems.h"
#include "dx/bars/dxBarControl.h"
#include "dx/bars/dxBarCustomizing.h"
#include "dx/bars/dxBarItem.h"
#include "dx/bars/dxBarItemControl.h"
#include "dx/bars/dxBarManager.h"
#include "dx/bars/dxBarMenus.h"
#include "dx/bars/dxBarTypes.h"
#include "dx/bars/dxBarWindowItems.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestSupport.h"
#include "tests/dx/bars/BarTestSupport.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"

using namespace guitest;

namespace {

// Records what the items report, in order.
class ItemRecorder : public TObject {
public:
  // Entries have the form "kind:Name", apart from the mouse ones. Tests either count one entry or
  // compare the whole vector, so several clear it after their setup: setting a text or an index by
  // code reports a change too.
  std::vector<std::string> log;
  // The cast is unchecked, so this may be attached only to events whose sender is a TdxBarItem.
  void Change(TObject* Sender) { log.push_back("change:" + static_cast<TdxBarItem*>(Sender)->Name()); }
  void CurChange(TObject* Sender) { log.push_back("curchange:" + static_cast<TdxBarItem*>(Sender)->Name()); }
  // Also serves as an OnGetData handler in one test, where all that matters is that it returns
  // normally instead of throwing.
  void Click(TObject* Sender) { log.push_back("click:" + static_cast<TComponent*>(Sender)->Name()); }
  // Key comes by reference, and setting it to 0 tells the caller that the key has been used up.
  // Other keys pass through unchanged.
  void EatEnter(TObject*, Word& Key, TShiftState) {
    if (Key == VK_RETURN) Key = 0;
  }
  // Stands for an application handler that fails while it supplies a list item's strings.
  void FailGetData(TObject*) { throw Exception("no data"); }
  // Logs the point exactly as received, for example "right@30,12", so a test can check that a
  // press was translated into the bar's own coordinates.
  void MouseDown(TObject*, TMouseButton Button, TShiftState, Integer X, Integer Y) {
    log.push_back(std::string(Button == mbRight ? "right" : "other") + "@" + IntToStr(X) + "," + IntToStr(Y));
  }
  // Whole entries are compared, so "change:E" does not count "curchange:E". An entry that was not
  // logged gives 0.
  Integer count(const std::string& Entry) const { return static_cast<Integer>(std::count(log.begin(), log.end(), Entry)); }
  // Not owned here: the test that creates the window sets this before the combo asks for it, and
  // destroys the window itself.
  HWND dropDownWindow = nullptr;
  void GetDropDownWindow(TCustomdxBarCombo*, HWND& Window) { Window = dropDownWindow; }
};

// Measures with GDI and the manager's font directly, so the expected sizes do not come from the
// layout code under test. The old font goes back into the DC before its release, because the
// selected one belongs to the manager.
TSize zeroSizeOf(TdxBarManager* Manager) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Manager->FontHandle());
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, "0", 1, &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return TSize{size.cx, size.cy};
}

// GDI counts an ampersand as a character here, so callers pass the caption as it is shown: "Nome",
// not "&Nome".
Integer fontTextWidth(TdxBarManager* Manager, const std::string& Text) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Manager->FontHandle());
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, Text.c_str(), static_cast<int>(Text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return size.cx;
}

// The buffer starts zeroed, so a window without text, or a failed call, gives an empty string.
// Longer texts are cut to 1023 characters.
std::string windowText(HWND Window) {
  char buffer[1024] = {};
  GetWindowTextA(Window, buffer, sizeof(buffer));
  return buffer;
}

// A form with a manager and one docked toolbar holding the items given.
class ExtItemsTest : public ::testing::Test {
protected:
  // The form is built but not shown. A test can therefore set the style, items and bars first, and
  // showBar then brings everything up at once. The manager is owned by the form and needs no
  // delete.
  void SetUp() override {
    form.reset(New<TForm>(nullptr));
    form->SetBounds(40, 40, 520, 200);
    form->SetCaption("Barras");
    manager = new TdxBarManager(form.get());
  }
  // The form and the components it owns must go while rec still exists, because their events point
  // at it. Left to the destructors the order would be the reverse: rec is declared after form and
  // so is destroyed first.
  void TearDown() override { form.reset(); }

  // The form owns the new item, so callers keep a plain pointer. The name matters beyond lookup:
  // the recorder writes it into its log entries.
  template <class T> T* item(const std::string& Name, const std::string& Caption) {
    auto* i = new T(form.get());
    i->SetName(Name);
    i->SetCaption(Caption);
    i->SetCategory(0);
    return i;
  }
  // Both change events are wired: OnCurChange reports while the text is being typed, OnChange when
  // it is committed. The caption carries the mnemonic N, which the mnemonic test sets against a
  // button with the same letter.
  TdxBarEdit* edit(const std::string& Name) {
    auto* e = item<TdxBarEdit>(Name, "&Nome");
    e->SetOnChange(TNotifyEvent(&rec, &ItemRecorder::Change));
    e->SetOnCurChange(TNotifyEvent(&rec, &ItemRecorder::CurChange));
    return e;
  }
  // The strings go in before OnChange is attached, so filling the list logs nothing. OnCurChange
  // is left unset; stepping through rows without committing therefore leaves the log empty.
  TdxBarCombo* combo(const std::string& Name, std::initializer_list<const char*> Strings) {
    auto* c = item<TdxBarCombo>(Name, "Lista");
    for (const char* s : Strings) c->Items()->Add(s);
    c->SetOnChange(TNotifyEvent(&rec, &ItemRecorder::Change));
    return c;
  }
  // Each item gets a new link in the order given. An item may sit in several places at once, such
  // as on the toolbar and in a menu, and then has a link of its own in each.
  TdxBarSubItem* subItem(const std::string& Name, const std::string& Caption,
                         std::initializer_list<TdxBarItem*> Items) {
    auto* s = item<TdxBarSubItem>(Name, Caption);
    for (TdxBarItem* i : Items) s->ItemLinks()->Add()->SetItem(i);
    return s;
  }
  // The main menu bar with Entries; it shows with the form in showBar.
  void addMainMenu(std::initializer_list<TdxBarItem*> Entries) {
    // Callers add the main menu before showBar, which shows the form. A test that has no toolbar
    // items of its own still calls showBar with an empty list for that reason.
    mainBar = manager->Bars()->Add();
    mainBar->SetCaption("Menu principal");
    mainBar->SetIsMainMenu(true);
    mainBar->SetDockingStyle(dsTop);
    for (TdxBarItem* i : Entries) mainBar->ItemLinks()->Add()->SetItem(i);
    mainBar->SetVisible(true);
  }
  // Needs addMainMenu first; until then mainBar is null.
  TdxBarControl* mainWindow() { return mainBar->Control(); }
  // Gives null when the item's links have no bar control or one of another kind, so callers use
  // the result after the menu has opened.
  static TdxBarSubMenuControl* menuOf(TCustomdxBarSubItem* Item) {
    return dynamic_cast<TdxBarSubMenuControl*>(Item->ItemLinks()->BarControl());
  }
  // The menu object can outlive its window being shown, so its existence proves nothing.
  // HandleAllocated is asked first to keep this query from requesting the handle of a menu that
  // has no window.
  static bool isOpen(TCustomdxBarSubItem* Item) {
    TdxBarSubMenuControl* menu = menuOf(Item);
    return menu && menu->HandleAllocated() && IsWindowVisible(menu->Handle());
  }
  static TPoint middle(const TRect& R) { return guitest::centreOf(R); }
  // Opens a menu with a click on its view (a main-menu entry or a toolbar view).
  void openWithClick(TdxBarItemLink* Link, TCustomdxBarSubItem* Item) {
    // The click is given in client coordinates of the bar that holds the link, which is what
    // ItemRect uses. An ASSERT macro returns from the function it stands in, so this helper has to
    // return void.
    clickAt(Link->BarControl(), middle(Link->ItemRect()));
    ASSERT_TRUE(pumpUntil([&] { return isOpen(Item); })) << Item->Name() << " opens";
    pumpUntilIdle();
  }
  // Walks the links that are shown, not the whole collection: hidden links are left out, and so is
  // a list item's own link while generated rows stand in for it. Ampersands stay in the captions.
  static std::vector<std::string> shownCaptions(TdxBarItemLinks* Links) {
    std::vector<std::string> result;
    for (TdxBarItemLink* l : Links->ShownLinks()) result.push_back(l->Caption());
    return result;
  }
  // Maps the rectangle's two corners as two points, hence the count of 2. The result can be
  // compared directly with what GetWindowRect returns for a menu or a list.
  static TRect screenRectOf(TdxBarItemLink* Link) {
    TRect r = Link->ItemRect();
    MapWindowPoints(Link->BarControl()->Handle(), nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  void showBar(std::initializer_list<TdxBarItem*> Items) {
    // The bar is filled before it becomes visible. The form is then activated, because keyboard
    // tests need the real focus, and the queue is run until idle so that views and item rectangles
    // exist when this returns.
    bar = manager->Bars()->Add();
    bar->SetCaption("Principal");
    bar->SetDockingStyle(dsTop);
    for (TdxBarItem* i : Items) bar->ItemLinks()->Add()->SetItem(i);
    bar->SetVisible(true);
    showAndActivate(form.get());
    pumpUntilIdle();
  }
  // The toolbar's window, available after showBar. Clicks and item rectangles in these tests are
  // relative to its client area.
  TdxBarControl* window() { return bar->Control(); }
  // The index runs over all links of the toolbar, hidden and generated ones included, so inserting
  // or removing links shifts what a number refers to.
  TdxBarItemLink* link(Integer i) { return bar->ItemLinks()->Items(i); }
  // Null when the link has no view or a view of another class. The view is looked up afresh on
  // each call.
  template <class V> V* view(Integer i) { return dynamic_cast<V*>(link(i)->Control()); }
  TPoint centreOf(Integer i) { return bartest::linkCentre(link(i)); }
  // Clicks a view's edit part and waits until its window has the focus.
  void startEditing(Integer i) {
    // Both conditions are awaited: the view's own flag and the Windows focus. Typed keys go to the
    // window that has the focus, so going on with the flag alone could lose the first characters.
    clickAt(window(), centreOf(i));
    auto* v = view<TdxBarWinControl>(i);
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return v->Focused() && GetFocus() == v->WindowHandle(); }));
  }

  // Owns the manager and the items directly or through component ownership; the raw pointers below
  // are valid until TearDown.
  std::unique_ptr<TForm> form;
  TdxBarManager* manager = nullptr;
  TdxBar* bar = nullptr;
  TdxBar* mainBar = nullptr;
  ItemRecorder rec;
};

// --- Edit item: properties.

TEST_F(ExtItemsTest, EditPropertiesKeepTheirLimits) {
  // No toolbar is shown here, so these limits hold for the item alone, without a view or a window.
  TdxBarEdit* e = edit("E");
  e->SetWidth(5);
  EXPECT_EQ(e->Width(), 20) << "never below 20";
  e->SetMaxLength(-3);
  EXPECT_EQ(e->MaxLength(), 0);
  e->SetText("x");
  e->SetText("x");
  EXPECT_EQ(rec.count("change:E"), 1) << "the same text twice is one change";
  // DirectClick is called outright with both a shortcut and an OnClick handler in place, so the
  // empty log comes from the item's own refusal and not from a missing handler.
  e->SetShortCut(ShortCut('E', TShiftState{ssCtrl}));
  e->SetOnClick(TNotifyEvent(&rec, &ItemRecorder::Click));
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
  // The expected values are taken from the font in use, because the size of "0" differs between
  // machines. No width was set, so the 100 below is the item's default.
  TSize zero = zeroSizeOf(manager);
  EXPECT_EQ(link(0)->ItemRect().right - link(0)->ItemRect().left, 100);
  EXPECT_EQ(link(0)->ItemRect().bottom - link(0)->ItemRect().top, zero.cy + 6);
  EXPECT_EQ(link(1)->ItemRect().right - link(1)->ItemRect().left, fontTextWidth(manager, "Nome") + 6 + 100);
  // The smallest width keeps the caption whole and lets the edit part shrink to 20, the same floor
  // that SetWidth applies.
  EXPECT_EQ(view<TdxBarEditControl>(1)->GetMinWidth(), fontTextWidth(manager, "Nome") + 6 + 20);

  Integer before = window()->Width();
  // Going from 100 to 150 must widen the bar by 50 at once: the width is read without running the
  // message queue in between.
  plain->SetWidth(150);
  EXPECT_EQ(window()->Width(), before + 50) << "the bar lays itself out again";
  // The link's width takes effect together with the udWidth flag that marks it as user-defined.
  // Setting the item to 200 afterwards must still leave this view at 60.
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
  // The result of the wait is ignored on purpose here and in similar places: if it times out, the
  // EXPECT that follows shows the actual count. Three keys give the texts "a", "ab" and "abc", so
  // three reports.
  pumpUntil([&] { return rec.count("curchange:E") == 3; });
  EXPECT_EQ(rec.count("curchange:E"), 3) << "one report per change of the window's text";
  EXPECT_EQ(e->Text(), "") << "typing does not commit";
  EXPECT_EQ(e->EditingLink(), link(0));
  std::string current;
  e->CurrentText(current);
  EXPECT_EQ(current, "abc");
  // Read after the typing and just before Enter, so the difference of one below belongs to the
  // commit alone.
  Integer uses = link(0)->UseCount();
  pressKey(VK_RETURN);
  pumpUntil([&] { return !v->Focused(); });
  EXPECT_EQ(e->Text(), "abc");
  EXPECT_EQ(rec.count("change:E"), 1);
  EXPECT_FALSE(IsWindowVisible(v->WindowHandle())) << "the window hides after Enter";
  EXPECT_EQ(e->EditingLink(), nullptr);
  EXPECT_EQ(link(0)->UseCount(), uses + 1) << "Enter counts as a use of the link";
  // Accepts the form itself or any child of it, since no other control was given the focus before
  // the editing began.
  HWND focus = GetFocus();
  EXPECT_TRUE(focus == form->Handle() || IsChild(form->Handle(), focus)) << "the focus goes back to the form";
}

// The mouse passing over the other views of the bar, or leaving it, ends no editing.
TEST_F(ExtItemsTest, TheMouseMovingAwayLeavesTheEditEditing) {
  auto* b = item<TdxBarButton>("B", "Botão");
  TdxBarEdit* e = edit("E");
  showBar({e, b});
  startEditing(0);
  auto* v = view<TdxBarEditControl>(0);
  // Two moves cover two cases: first onto the neighbouring button, then off the form altogether.
  // The form spans 40 to 560 across and 40 to 240 down, so (700, 700) lies outside it.
  moveMouseTo(window()->ClientToScreen(centreOf(1)));
  moveMouseTo(Point(700, 700));
  pumpUntilIdle();
  EXPECT_TRUE(v->Focused());
  EXPECT_EQ(GetFocus(), v->WindowHandle());
  EXPECT_EQ(window()->SelectedControl(), v) << "the edited view stays selected";
  // Typing after the mouse moves proves that the edit still works, not merely that its flags still
  // say so.
  typeText("ok");
  pressKey(VK_RETURN);
  EXPECT_TRUE(pumpUntil([&] { return e->Text() == "ok"; }));
}

TEST_F(ExtItemsTest, EscCancelsUnlessAlwaysSaveTextAndCtrlEsc) {
  TdxBarEdit* e = edit("E");
  e->SetText("old");
  // SetText above has already logged a change; dropping it lets the count further down cover the
  // commits made by keys.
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
  // The item still held "old" and reads exactly "ctrl" after the commit, so what is typed at the
  // start of editing replaces the old text instead of being added to it.
  typeText("ctrl");
  pressWith({VK_CONTROL}, VK_ESCAPE);
  pumpUntil([&] { return !view<TdxBarEditControl>(0)->Focused(); });
  EXPECT_EQ(e->Text(), "ctrl") << "with AlwaysSaveText, Ctrl+Esc commits";
  // Of the two rounds so far only the second committed. Had the cancelled one reported as well,
  // this would be 2.
  EXPECT_EQ(rec.count("change:E"), 1);

  startEditing(0);
  typeText("tab");
  pressKey(VK_TAB);
  pumpUntil([&] { return !view<TdxBarEditControl>(0)->Focused(); });
  EXPECT_EQ(e->Text(), "tab") << "Tab commits";
}

TEST_F(ExtItemsTest, AKeyHandlerThatEatsEnterDoesNotStopTheCommit) {
  TdxBarEdit* e = edit("E");
  // Enter normally does two things, commit and leave the edit. Clearing the key separates them:
  // the text is still committed, but the edit stays open.
  e->SetOnKeyDown(TKeyEvent(&rec, &ItemRecorder::EatEnter));
  showBar({e});
  startEditing(0);
  typeText("kept");
  pressKey(VK_RETURN);
  // Waits for the text rather than for the end of editing, which does not come in this test.
  pumpUntil([&] { return e->Text() == "kept"; });
  EXPECT_EQ(e->Text(), "kept");
  EXPECT_TRUE(view<TdxBarEditControl>(0)->Focused()) << "the eaten key leaves the edit open";
}

// MaxLength limits what can be typed into a new window; any text reads back cut to 254
// characters, also when it is committed.
TEST_F(ExtItemsTest, TextIsCutToTheLimitAndTo254Characters) {
  TdxBarEdit* limited = edit("Limited");
  // Set before the bar is shown, because the limit applies when the edit's window is made. Typing
  // eight letters then leaves the first five.
  limited->SetMaxLength(5);
  TdxBarEdit* longText = edit("Long");
  showBar({limited, longText});
  startEditing(0);
  typeText("abcdefgh");
  pressKey(VK_RETURN);
  pumpUntil([&] { return !view<TdxBarEditControl>(0)->Focused(); });
  EXPECT_EQ(limited->Text(), "abcde");

  // Setting the text by code is not the same path as typing. The 300 characters are cut to 254
  // when they are read back from the edit, and Enter without any typing then commits the cut text.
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
  // A plain click instead of startEditing, which would fail here because it insists on the focus.
  clickAt(window(), centreOf(0));
  pumpUntilIdle();
  auto* v = view<TdxBarEditControl>(0);
  EXPECT_FALSE(v->Focused());
  // Either outcome is accepted: no window was made, or one exists and is hidden. The null test
  // comes first so that IsWindowVisible is not asked about a null handle.
  EXPECT_TRUE(v->WindowHandle() == nullptr || !IsWindowVisible(v->WindowHandle()));
  TRect r;
  v->GetWindowRectForEdit(r);
  EXPECT_TRUE(r.right <= r.left) << "a disabled view has no room for its window";
}

// --- Combo item.

TEST_F(ExtItemsTest, FindByPrefixTakesTheFirstRowWithTheLongestSharedPrefix) {
  // Case is ignored and the longest shared start wins. "AP" shares two letters with both Apple and
  // Apricot, so the first gives 0; "apr" shares two with Apple and three with Apricot, giving 1.
  // "C" and the empty text share nothing and give -1.
  TdxBarCombo* c = combo("C", {"Apple", "Apricot", "Banana"});
  struct Case {
    const char* text;
    Integer expected;
  } cases[] = {{"AP", 0}, {"apr", 1}, {"B", 2}, {"C", -1}, {"", -1}};
  for (const Case& k : cases) EXPECT_EQ(c->FindByPrefix(k.text), k.expected) << k.text;
  c->Items()->Clear();
  // The text need not match to its end. "ABX" shares two letters with both rows, and the tie goes
  // to the earlier one, 0.
  c->Items()->Add("Abc");
  c->Items()->Add("Abd");
  EXPECT_EQ(c->FindByPrefix("ABX"), 0);
}

TEST_F(ExtItemsTest, ComboIndexOutOfRangeIsRefused) {
  TdxBarCombo* c = combo("C", {"um", "dois", "tres"});
  // Index and text move together: choosing a row by index sets the text to that row's string.
  c->SetItemIndex(1);
  EXPECT_EQ(c->Text(), "dois");
  rec.log.clear();
  // With three strings the valid indexes are 0 to 2. An index of 7 does not raise an error; it
  // drops the choice and empties the text.
  c->SetItemIndex(7);
  EXPECT_EQ(c->ItemIndex(), -1);
  EXPECT_EQ(c->Text(), "");
  c->SetItemIndex(-5);
  EXPECT_EQ(c->ItemIndex(), -1) << "no change: the same index";
  rec.log.clear();
  c->SetText("");
  // A fourth string, at index 3; the end of the test chooses it and then deletes it.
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

  // Index 3 was out of range when the test began and is valid now, so the range is taken from the
  // strings as they are at the time of the call.
  c->SetItemIndex(3);
  EXPECT_EQ(c->Text(), "quatro");
  c->Items()->Delete(3);
  EXPECT_EQ(c->ItemIndex(), -1) << "deleting the chosen last string drops the choice";
  // The link between index and text works in the other direction too: "tres" is the third string,
  // so setting it as text yields index 2.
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
  // The handle is taken while the list is open and is kept to check that this same window is
  // hidden after the second F4.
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

  // Ends editing in the first combo before the second is clicked, so the read-only check starts
  // from a bar with no edit in use.
  pressKey(VK_ESCAPE);
  pumpUntil([&] { return !v->Focused(); });
  startEditing(1);
  pressKey(VK_F4);
  // Nothing is expected to happen, so there is no condition to wait for. Running the queue until
  // idle gives F4 its chance to act before the check.
  pumpUntilIdle();
  EXPECT_FALSE(view<TdxBarComboControl>(1)->DroppedDown()) << "a read-only combo never opens";
}

TEST_F(ExtItemsTest, ArrowKeysStepThroughTheStringsAndEnterCommits) {
  TdxBarCombo* c = combo("C", {"um", "dois", "tres"});
  // Starting from row 0, two presses of Down go through "dois" to "tres". The log is cleared next
  // because this call reports a change itself.
  c->SetItemIndex(0);
  rec.log.clear();
  showBar({c});
  startEditing(0);
  auto* v = view<TdxBarComboControl>(0);
  pressKey(VK_DOWN);
  pressKey(VK_DOWN);
  pumpUntil([&] { return windowText(v->WindowHandle()) == "tres"; });
  EXPECT_EQ(windowText(v->WindowHandle()), "tres");
  // The edit's window already shows "tres", but the item still holds row 0. Leaving with Esc must
  // discard the window's text without any change report.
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
  // Two steps and one Enter make one report: passing over "dois" is not a change of the item.
  EXPECT_EQ(rec.count("change:C"), 1);
}

TEST_F(ExtItemsTest, TheMouseOpensTheListAndChoosesARow) {
  TdxBarCombo* c = combo("C", {"um", "dois", "tres"});
  showBar({c});
  auto* v = view<TdxBarComboControl>(0);
  // The rectangle is filled in when the view paints itself, so it is checked before use: an empty
  // one would send the click to the wrong place.
  TRect button = v->ButtonRect();
  ASSERT_FALSE(button.right <= button.left) << "the button was drawn";
  clickAt(window(), guitest::centreOf(button));
  ASSERT_TRUE(pumpUntil([&] { return v->DroppedDown(); }));
  TdxBarDropDownListBox* list = c->DropDownList();
  pumpUntilIdle();
  // Keys are meant to keep going to the edit, so the list has to stay without the focus even while
  // it is open.
  EXPECT_NE(GetFocus(), list->Handle()) << "the list never takes the focus";
  // Row rectangles are in the list's own client coordinates, hence the click goes to the list and
  // not to the toolbar. Row 1 is the second string.
  TRect row = list->ItemRect(1);
  clickAt(list, guitest::centreOf(row));
  ASSERT_TRUE(pumpUntil([&] { return c->ItemIndex() == 1; }));
  EXPECT_EQ(c->Text(), "dois");
  EXPECT_EQ(rec.count("change:C"), 1);
  pumpUntilIdle();
  EXPECT_FALSE(IsWindowVisible(list->Handle())) << "choosing closes the list";
  EXPECT_FALSE(v->Focused());
}

// A drop-down window the application supplies gets the characters typed while it is open
// (the item accepts every key but Tab, Enter and Esc); the edit keeps its text.
TEST_F(ExtItemsTest, AnApplicationsDropDownWindowGetsTheTypedCharacters) {
  // Created without WS_VISIBLE, so it stays hidden until the combo shows it. For a popup window
  // the parent argument names its owner, here the form.
  HWND own = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "EDIT", "", WS_POPUP | WS_BORDER, 0, 0, 160, 24,
                             form->Handle(), nullptr, nullptr, nullptr);
  ASSERT_NE(own, nullptr);
  // Runs when the test body is left in any way, a failed ASSERT included, and therefore before
  // TearDown frees the form that owns the window.
  ScopeExit destroy([own] { DestroyWindow(own); });
  rec.dropDownWindow = own;
  // The base combo class is used directly; it has no string list of its own and takes its
  // drop-down window from the event.
  auto* c = item<TCustomdxBarCombo>("P", "Pesquisa");
  c->SetOnGetDropDownWindow(TdxBarGetDropDownWindowEvent(&rec, &ItemRecorder::GetDropDownWindow));
  showBar({c});
  startEditing(0);
  auto* v = view<TCustomdxBarComboControl>(0);
  pressKey(VK_F4);
  ASSERT_TRUE(pumpUntil([&] { return v->DroppedDown() && IsWindowVisible(own); }));
  typeText("sul");
  EXPECT_TRUE(pumpUntil([&] { return windowText(own) == "sul"; })) << "the window got: " << windowText(own);
  // Checking the edit as well rules out that the characters were copied to both windows.
  EXPECT_EQ(windowText(v->WindowHandle()), "") << "the edit keeps its text";
  pressKey(VK_F4);
  EXPECT_TRUE(pumpUntil([&] { return !v->DroppedDown() && !IsWindowVisible(own); }));
  // The same keyboard input goes to the other window once the drop-down has closed, and the
  // supplied window keeps "sul" as it was.
  typeText("x");
  EXPECT_TRUE(pumpUntil([&] { return windowText(v->WindowHandle()) == "x"; })) << "closed, the edit takes them";
  EXPECT_EQ(windowText(own), "sul");
}

TEST_F(ExtItemsTest, TypingSelectsTheBestPrefixInTheOpenList) {
  TdxBarCombo* c = combo("C", {"Apple", "Apricot", "Banana"});
  showBar({c});
  startEditing(0);
  auto* v = view<TdxBarComboControl>(0);
  pressKey(VK_F4);
  ASSERT_TRUE(pumpUntil([&] { return v->DroppedDown(); }));
  typeText("apr");
  // The position follows the typed text: "a" and "ap" match Apple at 0, and "apr" moves it to
  // Apricot at 1. That is the edit's current row and is separate from the list's selection, which
  // stays at -1.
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
  // Much narrower than the strings, so the width measured below can come only from the rows and
  // not from the combo.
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
    // The strings are measured one by one because the widths of digits and letters depend on the
    // font; the longest string need not be found by its index.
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
  // Two ways of counting are compared here. ItemIndex counts all strings, DataIndex leaves out the
  // separators: "b" is 2 in the first and 1 in the second, and "c" is 3 and 2.
  list->SetItemIndex(2);
  EXPECT_EQ(list->DataIndex(), 1);
  list->SetDataIndex(2);
  EXPECT_EQ(list->ItemIndex(), 3);
  list->SetDataIndex(9);
  EXPECT_EQ(list->ItemIndex(), 4) << "past the strings: their count";
  // Points at the "-" on purpose. With checks switched on below, no generated button corresponds
  // to it, so none may be shown as down.
  list->SetItemIndex(1);
  list->SetShowCheck(true);
  showBar({list});
  // The buttons are inserted at position 1, after the list item's own link at 0, which is also
  // passed as their source. Four strings less one separator give three buttons, so the bar holds
  // four links.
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
  // Takes the position used for inserting and removes just the generated links; the list item's
  // own link stays.
  list->RemoveLinks(bar->ItemLinks(), 1);
  EXPECT_EQ(bar->ItemLinks()->Count(), 1);

  auto* twelve = item<TdxBarListItem>("T", "Doze");
  for (Integer i = 0; i < 12; ++i) twelve->Items()->Add("s" + IntToStr(i));
  twelve->SetShowCheck(true);
  twelve->SetItemIndex(1);
  // A collection that belongs to no bar, so links can be generated and examined without any
  // window. It is a local, which is why RemoveLinks empties it before the test ends.
  TdxBarItemLinks links(manager, nullptr);
  twelve->AddLinks(&links, 0, false, nullptr);
  ASSERT_EQ(twelve->ButtonCount(), 12);
  std::string numbers;
  // Position 0 of a caption is the ampersand and position 1 the mnemonic. After 9 the letters
  // begin, so the tenth, eleventh and twelfth buttons get A, B and C.
  for (Integer i = 0; i < 12; ++i) numbers += twelve->Buttons(i)->Caption().substr(1, 1);
  EXPECT_EQ(numbers, "123456789ABC");
  // These strings have no separators, so button 1 stands for ItemIndex 1.
  EXPECT_TRUE(twelve->Buttons(1)->Down());
  EXPECT_EQ(twelve->Buttons(1)->ButtonStyle(), bsChecked);
  twelve->RemoveLinks(&links, 0);
}

TEST_F(ExtItemsTest, ClickingAGeneratedButtonChoosesItsString) {
  auto* list = item<TdxBarListItem>("L", "Recentes");
  for (const char* s : {"um", "-", "dois", "tres"}) list->Items()->Add(s);
  list->SetOnClick(TNotifyEvent(&rec, &ItemRecorder::Click));
  showBar({list});
  Integer uses = link(0)->UseCount();
  // Links are generated by hand here instead of by opening a menu, so the bar has to be rebuilt
  // before they have views that can be clicked.
  list->AddLinks(bar->ItemLinks(), 1, true, link(0));
  window()->Rebuild();
  pumpUntilIdle();
  ASSERT_NE(link(3)->Control(), nullptr);
  // Link 0 is the list item's own, 1 to 3 are "um", "dois" and "tres". The string "tres" is also
  // at index 3 in Items, because the separator at 1 is counted there.
  clickAt(window(), centreOf(3));
  ASSERT_TRUE(pumpUntil([&] { return !rec.log.empty(); }));
  pumpUntilIdle();
  EXPECT_EQ(list->ItemIndex(), 3) << "the string's index in Items";
  // Comparing the whole log shows that the click was reported once, with the list item as sender
  // and not the generated button.
  EXPECT_EQ(rec.log, (std::vector<std::string>{"click:L"}));
  EXPECT_EQ(link(0)->UseCount(), uses + 1) << "the click counts for the list item's link";
}

TEST_F(ExtItemsTest, GetDataErrorsAreDroppedAndContentNeedsStringsOrAnEvent) {
  auto* list = item<TdxBarListItem>("L", "Recentes");
  EXPECT_FALSE(list->HasContent());
  // A handler alone is enough for content, without any strings, since the strings could arrive
  // when the handler is called.
  list->SetOnGetData(TNotifyEvent(&rec, &ItemRecorder::FailGetData));
  EXPECT_TRUE(list->HasContent());
  list->Items()->Add("x");
  TdxBarItemLinks links(manager, nullptr);
  // The handler throws inside this call, yet nothing reaches the test. The string added beforehand
  // still makes its link, and DataFromEvent stays false because the handler did not finish.
  list->AddLinks(&links, 0, true, nullptr);
  EXPECT_FALSE(list->DataFromEvent());
  EXPECT_EQ(links.Count(), 1) << "the links are made all the same";
  list->RemoveLinks(&links, 0);
  // The same call with a handler that returns normally: now DataFromEvent is true.
  list->SetOnGetData(TNotifyEvent(&rec, &ItemRecorder::Click));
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
  // A link that was there before, at position 0. It must survive both the insertion after it and
  // the removal.
  links.Add()->SetItem(item<TdxBarButton>("Before", "Antes"));
  container->AddLinks(&links, 1, false, nullptr);
  ASSERT_EQ(links.Count(), 3);
  EXPECT_EQ(links.Items(1)->Item(), b1);
  EXPECT_EQ(links.Items(2)->Item(), b2);
  // The first inserted link begins a group although nothing set that on the container's own link
  // and the third argument above is false.
  EXPECT_TRUE(links.Items(1)->BeginGroupFlag());
  container->RemoveLinks(&links, 1);
  EXPECT_EQ(links.Count(), 1);
  // The container keeps its two links; what counts for content is whether an item behind them can
  // be shown.
  b1->SetVisible(ivNever);
  b2->SetVisible(ivNever);
  EXPECT_FALSE(container->HasContent()) << "no visible item to show";
}

// --- Item groups.

TEST_F(ExtItemsTest, AGroupSwitchesItsMembersTogether) {
  auto* a = item<TdxBarButton>("A", "Alfa");
  auto* b = item<TdxBarButton>("B", "Beta");
  auto* e = edit("E");
  a->SetOnClick(TNotifyEvent(&rec, &ItemRecorder::Click));
  // Nested on purpose: outer holds a and inner, inner holds b and e. Whatever is set on outer has
  // to travel through inner to reach b and e.
  TdxBarGroup* outer = manager->AddGroup();
  TdxBarGroup* inner = manager->AddGroup();
  outer->AddMember(a);
  outer->AddMember(inner);
  inner->AddMember(b);
  inner->AddMember(e);
  // The count covers all groups of the manager, whether or not they are members of another group.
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
  // The centre is computed again here, after the views have come back, because hiding and showing
  // the members laid the bar out anew.
  clickAt(window(), centreOf(0));
  EXPECT_TRUE(pumpUntil([&] { return rec.count("click:A") == 1; }));

  // An item in two groups follows the last assignment.
  TdxBarGroup* other = manager->AddGroup();
  // Now a belongs to both outer and other. Membership gives no priority: the last call to set a
  // state decides.
  other->AddMember(a);
  outer->SetEnabled(false);
  other->SetEnabled(true);
  EXPECT_TRUE(a->Enabled());
}

TEST_F(ExtItemsTest, GroupsRefuseCyclesAndForgetDeletedMembers) {
  TdxBarGroup* g1 = manager->AddGroup();
  TdxBarGroup* g2 = manager->AddGroup();
  // This one nesting makes the second case below a cycle, since g2 would then contain the group
  // that contains it.
  g1->AddMember(g2);
  // A group into itself, and a group into one of its own members.
  struct {
    TdxBarGroup* into;
    TdxBarGroup* member;
  } cycles[] = {{g1, g1}, {g2, g1}};
  for (const auto& c : cycles) {
    try {
      // The failure line after this is reached only when no exception comes. It does not stop the
      // loop, so both cases are tried in any event.
      c.into->AddMember(c.member);
      ADD_FAILURE() << "a cycle was accepted";
    } catch (Exception& E) {
      EXPECT_EQ(E.Message(), "You cannot create recursive groups");
    }
  }
  // The refused calls left nothing behind: g1 still has its one member and g2 has none.
  EXPECT_EQ(g1->Count(), 1);
  EXPECT_EQ(g2->Count(), 0);
  g1->AddMember(nullptr);
  g1->AddMember(g2);
  // The form is a component too, but neither a bar item nor a group, so it is passed over without
  // an error.
  g1->AddMember(form.get());
  EXPECT_EQ(g1->Count(), 1) << "nil, repeats and other components are ignored";
  auto* a = item<TdxBarButton>("A", "Alfa");
  g2->AddMember(a);
  // The item is deleted directly although the form owns it; the group must drop its pointer or it
  // would later switch a freed object.
  delete a;
  EXPECT_EQ(g2->Count(), 0) << "a freed member leaves the group";
  // Moves g2 in front of g1 in the manager's list, where it had been second.
  g2->SetIndex(0);
  EXPECT_EQ(manager->Groups(0), g2);
  // Freeing a group does not free its members: g2 was one of them and is the group still counted.
  delete g1;
  EXPECT_EQ(manager->GroupCount(), 1);
}

// A stored group names its members; a name no component of the form carries is skipped,
// and the stored state is not pushed onto the members while the form is read.
TEST(StoredGroupTest, MembersAreFoundByNameAndMissingOnesSkipped) {
  // A form of its own instead of the fixture's, because here the manager, the button and the group
  // all come from the description that is read.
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
  // An empty result means that the whole text was read without an error, so the unknown name does
  // not count as one.
  ASSERT_EQ(readDescription(form.get(), text), "");
  auto* g = dynamic_cast<TdxBarGroup*>(form->FindComponent("G"));
  auto* a = dynamic_cast<TdxBarButton*>(form->FindComponent("A"));
  auto* manager = dynamic_cast<TdxBarManager*>(form->FindComponent("Barras"));
  ASSERT_TRUE(g && a && manager);
  ASSERT_EQ(g->Count(), 1);
  EXPECT_EQ(g->Items(0), a);
  EXPECT_FALSE(g->Enabled());
  // The group was stored as disabled, while the button's own description says nothing about it;
  // the button keeps its own state.
  EXPECT_TRUE(a->Enabled()) << "reading does not switch the members";
  EXPECT_EQ(g->BarManager(), manager);
  EXPECT_EQ(manager->GroupCount(), 1);

  // Writes the group out and turns it back into text. Each stream has to be set back to position 0
  // before it is read. The member that was not found is gone from the result, as the group stores
  // what it holds and not what it once read.
  TMemoryStream binary;
  binary.WriteComponent(g);
  binary.SetPosition(0);
  TStringStream out("");
  ObjectBinaryToText(&binary, &out);
  EXPECT_NE(out.DataString().find("'A'"), std::string::npos) << out.DataString();
  EXPECT_EQ(out.DataString().find("Sumiu"), std::string::npos);
  // With its last member removed, the group has nothing to name and must leave the property out
  // entirely.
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
  // Pairs each item class with the view expected for it. The list item and the container item
  // share one view class.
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
    // Made through the class reference, as stream reading would do it, so the concrete type is not
    // known here. The form owns the result.
    auto* i = static_cast<TdxBarItem*>(c.item->CreateInstance(form.get()));
    TdxBarItemLink* l = b->ItemLinks()->Add();
    // The link must have its item before the factory runs, because a view is created for a link
    // and not for an item.
    l->SetItem(i);
    TdxBarItemControlFactory factory = dxBarItemControlFactory(c.item);
    ASSERT_NE(factory, nullptr) << c.item->ClassName();
    // The view belongs to this pointer and is freed at the end of each round; the link and the
    // item stay.
    std::unique_ptr<TdxBarItemControl> v = factory(l);
    EXPECT_EQ(v->ClassName(), c.view);
  }
  EXPECT_EQ(dxBarItemControlFactory(TdxBarCustomCombo::StaticClass()), nullptr) << "classes match exactly";
  EXPECT_NE(FindClass("TdxBarGroup"), nullptr);
  // Compares with the default cursor because that is what the screen hands out for an id without a
  // cursor of its own.
  for (TCursor id : {crdxBarDrag, crdxBarDragCopy, crdxBarDragNoDrop, crdxBarEditSizing})
    EXPECT_NE(Screen->Cursors(id), Screen->Cursors(crDefault)) << id;

  // A second start and its end leave the unit working.
  dxBarUnit::Initialize();
  dxBarUnit::Finalize();
  EXPECT_NE(dxBarItemControlFactory(TdxBarEdit::StaticClass()), nullptr);
  EXPECT_NE(dxBarManagerList(), nullptr);
}

// --- Container and list items in menus and on toolbars.

// Rows worked out by hand: each row is the menu's text size high, from 2 down, and a link
// that begins a group has the look's separator height above it. The list item's own link
// gives way to one row per string; each begins a group when it is the first or follows a
// "-".
TEST_F(ExtItemsTest, AListItemInAMenuShowsItsStringsInItsPlaceAndAClickChoosesOne) {
  auto* abrir = item<TdxBarButton>("Abrir", "&Abrir");
  auto* sair = item<TdxBarButton>("Sair", "Sai&r");
  auto* list = item<TdxBarListItem>("L", "Recentes");
  for (const char* s : {"pesquisa.mdb", "-", "estratos.db"}) list->Items()->Add(s);
  list->SetOnClick(TNotifyEvent(&rec, &ItemRecorder::Click));
  TdxBarSubItem* arquivos = subItem("Arquivos", "&Arquivos", {abrir, list, sair});
  addMainMenu({arquivos});
  showBar({});
  TdxBarItemLinks* links = arquivos->ItemLinks();
  TdxBarItemLink* listLink = links->Items(1);
  // Taken before the first opening, so that the later difference of one shows that the choice was
  // counted while opening the menu was not.
  Integer uses = listLink->UseCount();

  openWithClick(mainBar->ItemLinks()->Items(0), arquivos);
  TdxBarSubMenuControl* menu = menuOf(arquivos);
  EXPECT_EQ(shownCaptions(links), (std::vector<std::string>{"&Abrir", "&1 pesquisa.mdb", "&2 estratos.db", "Sai&r"}));
  EXPECT_TRUE(listLink->Expanded());
  EXPECT_EQ(listLink->Control(), nullptr) << "the list item's own link shows no row";
  Integer h = menu->TextSize(), sep = menu->BeginGroupSize();
  std::vector<Integer> tops;
  for (TdxBarItemLink* l : links->ShownLinks()) tops.push_back(l->ItemRect().top);
  // With rows 20 high and a separator of 6, for example, the tops are 2, 28, 54 and 74. Both
  // generated rows have a separator above them; "Sai&r" has none and follows directly.
  EXPECT_EQ(tops, (std::vector<Integer>{2, 2 + h + sep, 2 + 2 * h + 2 * sep, 2 + 3 * h + 2 * sep}));

  // Shown row 2 is "&2 estratos.db". In Items it is also at 2, since the "-" takes index 1 just as
  // "&Abrir" takes the first row.
  clickAt(menu, middle(links->ShownLinks()[2]->ItemRect()));
  ASSERT_TRUE(pumpUntil([&] { return rec.count("click:L") == 1; })) << "the list item hears of the choice";
  pumpUntilIdle();
  EXPECT_EQ(list->ItemIndex(), 2) << "the chosen string's index in Items";
  EXPECT_EQ(rec.log, (std::vector<std::string>{"click:L"}));
  EXPECT_FALSE(isOpen(arquivos));
  // Back to the three links the test added itself. Links left over here would appear twice at the
  // next opening.
  EXPECT_EQ(links->Count(), 3) << "the generated links go with the menu";
  EXPECT_FALSE(listLink->Expanded());
  EXPECT_EQ(listLink->UseCount(), uses + 1) << "the choice counts for the list item's link";

  // The strings as they are at the next opening, not the buttons made for the last one.
  list->Items()->Insert(0, "novo.mdb");
  openWithClick(mainBar->ItemLinks()->Items(0), arquivos);
  EXPECT_EQ(shownCaptions(links),
            (std::vector<std::string>{"&Abrir", "&1 novo.mdb", "&2 pesquisa.mdb", "&3 estratos.db", "Sai&r"}));
  // One Esc for the open menu and one for the menu bar under it, which stays active after its menu
  // closes.
  pressKey(VK_ESCAPE);
  pressKey(VK_ESCAPE);
  EXPECT_TRUE(pumpUntil([&] { return dxBarActiveBarControl() == nullptr; }));
  EXPECT_EQ(links->Count(), 3);
}

// On a toolbar a container's view opens a menu below it, like a sub-item's: the list item's
// strings as buttons (opening is no choice), the container item's own links as they are.
TEST_F(ExtItemsTest, ContainerViewsOnAToolbarOpenAMenuOfTheirLinks) {
  auto* list = item<TdxBarListItem>("L", "Recentes");
  for (const char* s : {"um", "dois"}) list->Items()->Add(s);
  list->SetOnClick(TNotifyEvent(&rec, &ItemRecorder::Click));
  auto* b1 = item<TdxBarButton>("B1", "Primeiro");
  auto* b2 = item<TdxBarButton>("B2", "Segundo");
  b1->SetOnClick(TNotifyEvent(&rec, &ItemRecorder::Click));
  auto* container = item<TdxBarContainerItem>("K", "Grupo");
  container->ItemLinks()->Add()->SetItem(b1);
  container->ItemLinks()->Add()->SetItem(b2);
  showBar({list, container});

  // The second round shows that the first left nothing behind. It also chooses the row that is
  // already the ItemIndex, and the click must be reported all the same.
  for (Integer round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first opening" : "second opening");
    rec.log.clear();
    openWithClick(link(0), list);
    TdxBarSubMenuControl* menu = menuOf(list);
    EXPECT_EQ(menu->ClassName(), "TContainerItemSubMenuControl");
    EXPECT_TRUE(rec.log.empty()) << "opening the menu is no choice: OnClick stays quiet";
    EXPECT_EQ(shownCaptions(list->ItemLinks()), (std::vector<std::string>{"&1 um", "&2 dois"}));
    // Both rectangles are in screen coordinates: the menu's window as Windows reports it, and the
    // view's rectangle mapped by screenRectOf.
    RECT placed;
    GetWindowRect(menu->Handle(), &placed);
    TRect view = screenRectOf(link(0));
    EXPECT_EQ(placed.left, view.left) << "the menu opens below the view";
    EXPECT_EQ(placed.top, view.bottom);
    // A list item's own collection holds nothing but the generated buttons, so position 1 is its
    // second string.
    clickAt(menu, middle(list->ItemLinks()->Items(1)->ItemRect()));
    ASSERT_TRUE(pumpUntil([&] { return rec.count("click:L") == 1; }));
    pumpUntilIdle();
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_FALSE(isOpen(list));
    EXPECT_EQ(list->ItemLinks()->Count(), 0) << "hiding the menu takes the generated links out";
  }

  rec.log.clear();
  openWithClick(link(1), container);
  EXPECT_EQ(shownCaptions(container->ItemLinks()), (std::vector<std::string>{"Primeiro", "Segundo"}));
  clickAt(menuOf(container), middle(container->ItemLinks()->Items(0)->ItemRect()));
  ASSERT_TRUE(pumpUntil([&] { return rec.count("click:B1") == 1; }));
  pumpUntilIdle();
  // The contrast to the list item above: these links were placed by the application, so closing
  // the menu must not remove them.
  EXPECT_EQ(container->ItemLinks()->Count(), 2) << "the container item's own links stay";
  EXPECT_FALSE(isOpen(container));
}

// The list item and the container item are custom sub-items: only the container item
// publishes its links; neither is a published sub-item with menu events.
TEST_F(ExtItemsTest, ContainersAreCustomSubItemsWithTheirOwnPublishedLinks) {
  auto* list = item<TdxBarListItem>("L", "Recentes");
  auto* container = item<TdxBarContainerItem>("K", "Grupo");
  EXPECT_NE(dynamic_cast<TCustomdxBarSubItem*>(list), nullptr);
  EXPECT_EQ(dynamic_cast<TdxBarSubItem*>(list), nullptr);
  EXPECT_EQ(dynamic_cast<TdxBarSubItem*>(container), nullptr);
  // GetPropInfo finds published properties only. Null therefore means that a property is not
  // published, even where a method of that name can be called from code.
  EXPECT_EQ(GetPropInfo(list, "ItemLinks"), nullptr);
  EXPECT_EQ(GetPropInfo(list, "OnPopup"), nullptr);
  EXPECT_NE(GetPropInfo(container, "ItemLinks"), nullptr);
  EXPECT_NE(GetPropInfo(list, "OnGetData"), nullptr);
  auto* button = item<TdxBarButton>("B", "Botão");
  container->ItemLinks()->Add()->SetItem(button);
  try {
    // The shortest cycle, a container within itself. The exact message is compared so that some
    // other exception does not pass for the refusal.
    container->ItemLinks()->Add()->SetItem(container);
    ADD_FAILURE() << "a container placed in its own links was accepted";
  } catch (Exception& E) {
    EXPECT_EQ(E.Message(), "You cannot create recursive subitems");
  }
  EXPECT_EQ(container->ItemLinks()->Items(0)->Item(), button);
  // Now arquivos contains the container. Placing arquivos into the container would close a loop of
  // two, which the check has to find by looking deeper than the direct links.
  auto* arquivos = subItem("Arquivos", "Arquivos", {container});
  try {
    container->ItemLinks()->Add()->SetItem(arquivos);
    ADD_FAILURE() << "a cycle through a container was accepted";
  } catch (Exception& E) {
    EXPECT_EQ(E.Message(), "You cannot create recursive subitems");
  }
}

// --- Edit items: focus by code, mnemonics, Alt keys and the right button.

TEST_F(ExtItemsTest, SetFocusEditsWithTheToolbarInMenuModeAndEnterEndsIt) {
  // An ordinary control of the form that has the focus first. It shows whether the focus comes
  // back to where it was, and also catches letters that go astray.
  auto* other = new TEdit(form.get());
  other->SetParent(form.get());
  other->SetBounds(20, 100, 150, 24);
  auto* b = item<TdxBarButton>("B", "Botão");
  TdxBarEdit* e = edit("E");
  showBar({b, e});
  other->SetFocus();
  pumpUntilIdle();

  e->SetFocus();
  auto* v = view<TdxBarEditControl>(1);
  // Checked before the queue is run, so the toolbar has to become active within SetFocus itself.
  // The focus of the edit's window is waited for separately.
  EXPECT_EQ(dxBarActiveBarControl(), window()) << "the toolbar takes the keyboard";
  EXPECT_EQ(window()->SelectedControl(), v);
  ASSERT_TRUE(pumpUntil([&] { return v->Focused() && GetFocus() == v->WindowHandle(); }));
  typeText("abc");
  pumpUntil([&] { return windowText(v->WindowHandle()) == "abc"; });
  // A bar in menu mode normally takes letters as mnemonics, so they must reach the edit's window
  // although the toolbar is the active bar.
  EXPECT_EQ(windowText(v->WindowHandle()), "abc") << "the keys are the edit's, not the toolbar's";
  EXPECT_EQ(other->Text(), "");
  pressKey(VK_RETURN);
  ASSERT_TRUE(pumpUntil([&] { return !v->Focused(); }));
  pumpUntilIdle();
  EXPECT_EQ(e->Text(), "abc");
  // The bar was put into menu mode by SetFocus, so ending the edit has to end that mode too;
  // otherwise later keys would still go to the toolbar.
  EXPECT_EQ(dxBarActiveBarControl(), nullptr) << "Enter ends menu mode";
  EXPECT_EQ(GetFocus(), other->Handle()) << "the focus goes back where it was";
}

TEST_F(ExtItemsTest, AltKeysTypedInTheEditReachTheMenus) {
  auto* abrir = item<TdxBarButton>("Abrir", "A&brir");
  abrir->SetOnClick(TNotifyEvent(&rec, &ItemRecorder::Click));
  TdxBarSubItem* arquivos = subItem("Arquivos", "&Arquivos", {abrir});
  addMainMenu({arquivos});
  TdxBarEdit* e = edit("E");
  showBar({e});
  // The view is kept for the whole test: after the edit is left, its window is still asked for its
  // text.
  auto* v = view<TdxBarEditControl>(0);

  // Alt and a mnemonic: the edit leaves editing and the main menu's entry opens.
  e->SetFocus();
  ASSERT_TRUE(pumpUntil([&] { return v->Focused() && GetFocus() == v->WindowHandle(); }));
  typeText("x");
  pressWith({VK_MENU}, 'A');
  ASSERT_TRUE(pumpUntil([&] { return isOpen(arquivos); })) << "Alt+A opens Arquivos";
  EXPECT_FALSE(v->Focused());
  // The "x" typed before is still alone in the window, so Alt+A was taken as a command and not as
  // an "a".
  EXPECT_EQ(windowText(v->WindowHandle()), "x") << "the mnemonic was not typed";
  // A plain letter without Alt is enough once a menu is open; B is the mnemonic of "A&brir".
  pressKey('B');
  ASSERT_TRUE(pumpUntil([&] { return rec.count("click:Abrir") == 1; })) << "the open menu has the keyboard";
  EXPECT_TRUE(pumpUntil([&] { return dxBarActiveBarControl() == nullptr; }));

  // A lone Alt: the main menu takes the keyboard with its first entry selected.
  e->SetFocus();
  ASSERT_TRUE(pumpUntil([&] { return v->Focused() && GetFocus() == v->WindowHandle(); }));
  // Alt pressed and released with no other key. The edit has the focus at that moment, so it must
  // pass the key on for the main menu to take over.
  pressKey(VK_MENU);
  ASSERT_TRUE(pumpUntil([&] { return dxBarActiveBarControl() == mainWindow(); })) << "Alt opens the main menu";
  EXPECT_FALSE(v->Focused());
  EXPECT_EQ(mainWindow()->SelectedControl(), mainBar->ItemLinks()->Items(0)->Control());
  EXPECT_FALSE(isOpen(arquivos)) << "menu mode alone opens no menu";
  pressKey(VK_ESCAPE);
  EXPECT_TRUE(pumpUntil([&] { return dxBarActiveBarControl() == nullptr; }));
}

TEST_F(ExtItemsTest, OnlyLinksThatShowTheirCaptionAnswerTheirMnemonic) {
  auto* plain = item<TdxBarButton>("Plain", "&Plano");
  auto* glyph = item<TdxBarButton>("Glyph", "&Figura");
  auto* both = item<TdxBarButton>("Both", "&Ambos");
  // Giving the image a size is enough for a button to count as having one; its content does not
  // matter here.
  for (TdxBarButton* b : {glyph, both}) {
    b->Glyph()->SetWidth(16);
    b->Glyph()->SetHeight(16);
  }
  auto* off = item<TdxBarButton>("Off", "&Desligado");
  off->SetEnabled(false);
  // Its caption "&Nome" has the same letter as "&Novo" below, but the caption is not shown on the
  // toolbar. If it answered anyway, Alt+N would find two candidates.
  TdxBarEdit* hidden = edit("Hidden");
  TdxBarEdit* shown = item<TdxBarEdit>("Shown", "&Valor");
  shown->SetShowCaption(true);
  TdxBarEdit* menuEdit = item<TdxBarEdit>("MenuEdit", "&Texto");
  // The same glyph item as on the toolbar, placed in a menu as well. The answer must depend on the
  // link and where it stands, since the two cases below expect opposite results for one item.
  TdxBarSubItem* mais = subItem("Mais", "&Mais", {glyph, menuEdit});
  auto* novo = item<TdxBarButton>("Novo", "&Novo");
  novo->SetOnClick(TNotifyEvent(&rec, &ItemRecorder::Click));
  showBar({plain, glyph, both, off, hidden, shown, mais, novo});
  // Set on the link, not on the item: the item alone, with its image, would behave like link 1.
  link(2)->SetUserPaintStyle(psCaptionGlyph);
  pumpUntilIdle();
  struct Case {
    TdxBarItemLink* link;
    bool accepts;
    const char* what;
  } cases[] = {
      {link(0), true, "a button without an image shows its caption"},
      {link(1), false, "an image alone on a toolbar"},
      {link(2), true, "the link's own style shows the caption"},
      {link(3), false, "a disabled button"},
      {link(4), false, "an edit without its caption on a toolbar"},
      {link(5), true, "an edit that shows its caption"},
      {mais->ItemLinks()->Items(0), true, "a button with an image in a menu"},
      {mais->ItemLinks()->Items(1), true, "an edit in a menu"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.link->Item()->AcceptsAccelerator(c.link), c.accepts) << c.what;

  // By keys: Alt+N passes over the edit that shows no caption, so the button's "&Novo" is
  // the only one and runs; Alt+V puts the edit that shows its caption into editing.
  pressWith({VK_MENU}, 'N');
  ASSERT_TRUE(pumpUntil([&] { return rec.count("click:Novo") == 1; })) << "the one mnemonic N left runs";
  EXPECT_FALSE(view<TdxBarEditControl>(4)->Focused()) << "no caption, no mnemonic";
  pressWith({VK_MENU}, 'V');
  ASSERT_TRUE(pumpUntil([&] { return view<TdxBarEditControl>(5)->Focused(); }));
  // Leaves the edit before the next Alt combination, so that the menu test does not start from an
  // edit in use.
  pressKey(VK_ESCAPE);
  pumpUntil([&] { return !view<TdxBarEditControl>(5)->Focused(); });

  // In a menu the edit's mnemonic takes it into editing there.
  pressWith({VK_MENU}, 'M');
  ASSERT_TRUE(pumpUntil([&] { return isOpen(mais); }));
  pressKey('T');
  // Fetched only after the menu is open, because the links of a menu have no views to ask for
  // before that.
  auto* mv = dynamic_cast<TdxBarEditControl*>(mais->ItemLinks()->Items(1)->Control());
  ASSERT_NE(mv, nullptr);
  ASSERT_TRUE(pumpUntil([&] { return mv->Focused() && GetFocus() == mv->WindowHandle(); }));
  typeText("ok");
  pressKey(VK_RETURN);
  ASSERT_TRUE(pumpUntil([&] { return menuEdit->Text() == "ok"; })) << "typed and committed in the menu";
  // Enter in an edit inside a menu does more than commit: the menu closes and menu mode ends.
  EXPECT_TRUE(pumpUntil([&] { return !isOpen(mais) && dxBarActiveBarControl() == nullptr; }));
}

TEST_F(ExtItemsTest, ARightClickOnTheEditIsHandedToItsBar) {
  TdxBarEdit* e = edit("E");
  showBar({e});
  window()->SetOnMouseDown(TMouseEvent(&rec, &ItemRecorder::MouseDown));
  startEditing(0);
  auto* v = view<TdxBarEditControl>(0);
  // The rectangle is in the toolbar's client coordinates, so p is both the place to click, once
  // converted to the screen, and the point expected in the log.
  const TRect& wr = v->WindowRect();
  TPoint p = Point(wr.left + 10, (wr.top + wr.bottom) / 2);
  POINT screen = window()->ClientToScreen(p);
  // Guards the meaning of the test: if the click landed on the toolbar beside the edit, the bar
  // would hear of it without any handing over.
  ASSERT_EQ(WindowFromPoint(screen), v->WindowHandle()) << "the click lands on the edit";
  // startEditing clicked on the bar with the left button, and the handler was already attached by
  // then; anything it logged must not come first.
  rec.log.clear();
  // The right click, then Esc: whatever menu the click opened (the edit's own or a bar's
  // popup menu) closes as a user closes it, once it is open.
  playInput({{InputStep::Move, screen}, {InputStep::RightDown}, {InputStep::RightUp}, {InputStep::Key, {}, VK_ESCAPE}});
  ASSERT_FALSE(rec.log.empty()) << "the bar heard of the press";
  EXPECT_EQ(rec.log.front(), "right@" + IntToStr(p.x) + "," + IntToStr(p.y)) << "at the same point of the bar";
  // "#32768" is the window class of the system's own menus, such as the one a Windows edit control
  // opens.
  HWND menu = FindWindowA("#32768", nullptr);
  EXPECT_FALSE(menu && IsWindowVisible(menu)) << "Esc closed the edit's menu";
  EXPECT_EQ(dynamic_cast<TdxBarSubMenuControl*>(dxBarActiveBarControl()), nullptr) << "Esc closed the bar's menu";
}

// --- Item groups under the manager's update lock.

// A button that notes whether the manager's update lock was held when its state changed,
// and can fail there.
class WatchedButton : public TdxBarButton {
public:
  using TdxBarButton::TdxBarButton;
  // One entry for each notification in the order they come, so its length also shows how many
  // times the state changed.
  std::vector<bool> locked;
  // Makes the next notification throw, after the lock state has been noted.
  bool fail = false;

protected:
  // Notes first and then calls the base class. When note throws, the base class does not get to
  // react to the change.
  void EnabledChanged() override {
    note();
    TdxBarButton::EnabledChanged();
  }
  void VisibleChanged() override {
    note();
    TdxBarButton::VisibleChanged();
  }

private:
  void note() {
    locked.push_back(BarManager()->LockUpdate());
    if (fail) throw Exception("falhou");
  }
};

TEST_F(ExtItemsTest, AGroupSwitchesItsMembersUnderTheManagersUpdateLock) {
  auto* a = new WatchedButton(form.get());
  auto* b = new WatchedButton(form.get());
  a->SetCaption("Alfa");
  b->SetCaption("Beta");
  TdxBarGroup* g = manager->AddGroup();
  g->AddMember(a);
  g->AddMember(b);
  showBar({a, b});
  // Setting up the group and showing the bar may already have notified the buttons; only the two
  // group changes below should count.
  a->locked.clear();
  b->locked.clear();

  g->SetEnabled(false);
  g->SetVisible(ivNever);
  // Two entries per button: one from the enabled state and one from the visibility, both made
  // while the lock was held.
  EXPECT_EQ(a->locked, (std::vector<bool>{true, true}));
  EXPECT_EQ(b->locked, (std::vector<bool>{true, true}));
  EXPECT_FALSE(manager->LockUpdate()) << "the lock is given back";
  pumpUntilIdle();
  EXPECT_TRUE(bar->ItemLinks()->ShownLinks().empty()) << "the bar took the change once unlocked";

  // The lock is now taken by the test itself. The group has to put back the state it found instead
  // of simply switching the lock off, or it would release a lock that is not its own.
  manager->SetLockUpdate(true);
  g->SetVisible(ivAlways);
  EXPECT_TRUE(manager->LockUpdate()) << "a lock held before stays held";
  manager->SetLockUpdate(false);
  pumpUntilIdle();
  EXPECT_EQ(bar->ItemLinks()->ShownLinks().size(), 2u);

  // The second member fails, after the first has been switched. The exception must reach the
  // caller, and the lock must be given back on that way out too.
  b->fail = true;
  EXPECT_THROW(g->SetEnabled(true), Exception);
  EXPECT_FALSE(manager->LockUpdate()) << "a member that fails leaves no lock behind";
}

// --- A combo in a menu.

// The menu of an entry near the screen's right edge ends at the edge; the combo's list,
// which opens beside a view in a menu, has no room on the right and more on the left, so
// it ends where the view begins, at the view's top.
TEST_F(ExtItemsTest, AComboInAMenuAtTheScreensRightEdgeOpensItsListToTheLeft) {
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // The form is 100 wide and starts 110 before the edge. With a work area ending at 1920 it spans
  // 1810 to 1910, so a menu wider than what is left has to be moved to the left.
  form->SetBounds(work.right - 110, 40, 100, 200);
  auto* abrir = item<TdxBarButton>("Abrir", "&Abrir");
  auto* list = item<TdxBarListItem>("L", "Recentes");
  for (const char* s : {"pesquisa.mdb", "estratos.db"}) list->Items()->Add(s);
  TdxBarCombo* c = combo("C", {"Proporcional", "Neyman", "Igual"});
  c->SetItemIndex(0);
  TdxBarSubItem* opcoes = subItem("Opcoes", "&Opções", {abrir, list, c});
  addMainMenu({opcoes});
  showBar({});
  rec.log.clear();
  openWithClick(mainBar->ItemLinks()->Items(0), opcoes);
  TdxBarSubMenuControl* menu = menuOf(opcoes);
  RECT placed;
  GetWindowRect(menu->Handle(), &placed);
  EXPECT_EQ(placed.right, work.right) << "the menu keeps to the screen";
  // Looked up by item because the position is not the one given to subItem: the list item's link
  // is replaced by its two generated rows.
  TdxBarItemLink* comboLink = nullptr;
  for (TdxBarItemLink* l : opcoes->ItemLinks()->ShownLinks())
    if (l->Item() == c) comboLink = l;
  ASSERT_NE(comboLink, nullptr);
  auto* cv = dynamic_cast<TdxBarComboControl*>(comboLink->Control());
  ASSERT_NE(cv, nullptr);

  clickAt(menu, middle(cv->ButtonRect()));
  ASSERT_TRUE(pumpUntil([&] { return cv->DroppedDown(); })) << "a click on the button opens the list";
  pumpUntilIdle();
  HWND dropDown = c->DropDownList()->Handle();
  RECT l;
  GetWindowRect(dropDown, &l);
  TRect view = screenRectOf(comboLink);
  // A check of the setup rather than of the placing: if the list did fit on the right, the two
  // comparisons below would prove nothing.
  EXPECT_GT(view.right + (l.right - l.left), work.right) << "no room on the right";
  EXPECT_EQ(l.right, view.left) << "the list ends where the view begins";
  EXPECT_EQ(l.top, view.top);
  EXPECT_TRUE(isOpen(opcoes)) << "the menu stays open with its list";

  // A look at the form, the menu with the list item's rows and the open list, each window
  // taken as it draws itself and put where it lies on the screen.
  RECT f, all;
  GetWindowRect(form->Handle(), &f);
  // The smallest rectangle around all three windows. Its top-left corner becomes the origin of the
  // picture and is subtracted from each window's position below.
  UnionRect(&all, &f, &placed);
  UnionRect(&all, &all, &l);
  TBitmap shot;
  shot.SetPixelFormat(pf24bit);
  shot.SetSize(all.right - all.left, all.bottom - all.top);
  // The order is that of the screen from back to front: the menu is drawn over the form, and the
  // list over both.
  for (HWND w : {form->Handle(), menu->Handle(), dropDown}) {
    TBitmap part;
    captureWindow(w, part);
    RECT r;
    GetWindowRect(w, &r);
    BitBlt(shot.Canvas()->Handle(), r.left - all.left, r.top - all.top, r.right - r.left, r.bottom - r.top,
           part.Canvas()->Handle(), 0, 0, SRCCOPY);
  }
  EXPECT_FALSE(savePng(shot, "bar-menu-list-item-and-combo").empty());

  // A press on the list keeps the menus open; the release chooses the row and closes them.
  TRect row = c->DropDownList()->ItemRect(1);
  clickAt(c->DropDownList(), middle(row));
  ASSERT_TRUE(pumpUntil([&] { return c->ItemIndex() == 1; }));
  EXPECT_EQ(c->Text(), "Neyman");
  EXPECT_EQ(rec.count("change:C"), 1);
  EXPECT_TRUE(pumpUntil([&] { return !isOpen(opcoes) && dxBarActiveBarControl() == nullptr; }));
}

// --- Pixels in the Standard and Enhanced looks, and a look at them.

class ExtItemsLookTest : public ExtItemsTest, public ::testing::WithParamInterface<TdxBarManagerStyle> {};

TEST_P(ExtItemsLookTest, EditAndComboDrawTheirValueFrameAndButton) {
  // The look is chosen before any view exists, so the layout and the first painting already use
  // it.
  manager->SetStyle(GetParam());
  TdxBarEdit* e = edit("E");
  e->SetText("texto");
  TdxBarCombo* c = combo("C", {"primeiro", "segundo", "terceiro"});
  c->SetItemIndex(1);
  showBar({e, c});
  TBitmap shot;
  // The picture covers the bar's client area, so item rectangles can be used as pixel positions
  // without any conversion.
  captureClient(window(), shot);
  std::string look = GetParam() == bmsStandard ? "standard" : "enhanced";
  savePng(shot, "bar-edit-combo-" + look);
  TRect er = link(0)->ItemRect();
  uint32_t white = GetSysColor(COLOR_WINDOW), face = GetSysColor(COLOR_BTNFACE);
  // Taken four pixels in from the right edge, clear of the frame and of the short text at the
  // left.
  EXPECT_EQ(hexOf(pixelAt(shot, er.right - 4, (er.top + er.bottom) / 2)), hexOf(white)) << "the value's background";
  // The value's text is drawn in the window-text colour somewhere in its first 30 columns.
  bool ink = false;
  for (Integer x = er.left + 3; x < er.left + 33 && !ink; ++x)
    for (Integer y = er.top + 2; y < er.bottom - 2 && !ink; ++y)
      ink = pixelAt(shot, x, y) == GetSysColor(COLOR_WINDOWTEXT);
  EXPECT_TRUE(ink) << "the committed text shows while not editing";

  auto* cv = view<TdxBarComboControl>(1);
  TRect br = cv->ButtonRect();
  // With a "0" 7 pixels wide, for example, the button is 13 wide.
  EXPECT_EQ(br.right - br.left, 2 * zeroSizeOf(manager).cx - 1) << "the button is two zeros wide, less one";
  EXPECT_EQ(hexOf(pixelAt(shot, br.left + 2, br.top + 2)), hexOf(face)) << "the button face";
  bool arrow = false;
  Integer cx = (br.left + br.right) / 2, cy = (br.top + br.bottom) / 2;
  // Looks along the middle column, three pixels up and down from the centre, because the exact
  // height of the arrow is not fixed here. One pixel in the button-text colour is enough.
  for (Integer y = cy - 3; y <= cy + 3 && !arrow; ++y) arrow = pixelAt(shot, cx, y) == GetSysColor(COLOR_BTNTEXT);
  EXPECT_TRUE(arrow) << "the arrow in the middle of the button";
}

// Each TEST_P of the class runs once per value. The test names its picture "standard" or else
// "enhanced", so another look added here would need a name of its own.
INSTANTIATE_TEST_SUITE_P(Looks, ExtItemsLookTest, ::testing::Values(bmsStandard, bmsEnhanced));

// The list item's rows in a menu by pixels: the gap above each row that begins a group
// carries the look's separator, and each generated row draws its caption as the menu's own
// button rows do (the Flat look's menu captions are that look's own business).
class ExtItemsMenuLookTest : public ExtItemsTest, public ::testing::WithParamInterface<TdxBarManagerStyle> {};

TEST_P(ExtItemsMenuLookTest, AListItemsRowsDrawWithTheirGroupSeparators) {
  manager->SetStyle(GetParam());
  auto* abrir = item<TdxBarButton>("Abrir", "Abrir");
  auto* list = item<TdxBarListItem>("L", "Recentes");
  for (const char* s : {"pesquisa.mdb", "-", "estratos.db"}) list->Items()->Add(s);
  TdxBarSubItem* arquivos = subItem("Arquivos", "&Arquivos", {abrir, list});
  addMainMenu({arquivos});
  showBar({});
  openWithClick(mainBar->ItemLinks()->Items(0), arquivos);
  TdxBarSubMenuControl* menu = menuOf(arquivos);
  TBitmap shot;
  captureClient(menu, shot);
  savePng(shot, std::string("bar-menu-list-item-") + (GetParam() == bmsStandard ? "standard" : "flat"));
  // The three rows are "Abrir" and the two generated ones; the list item's own link is not among
  // them.
  const std::vector<TdxBarItemLink*>& rows = arquivos->ItemLinks()->ShownLinks();
  ASSERT_EQ(rows.size(), 3u);
  // Whether a row shows ink left of its middle: its caption, as the look draws captions.
  auto inked = [&](const TRect& row) {
    // The pixel near the top right corner serves as the row's background colour, which avoids
    // naming a system colour that differs between looks. Any other colour in the left half counts
    // as ink.
    uint32_t edge = pixelAt(shot, row.right - 2, row.top + 1);
    for (Integer y = row.top; y < row.bottom; ++y)
      for (Integer x = row.left; x < (row.left + row.right) / 2; ++x)
        if (pixelAt(shot, x, y) != edge) return true;
    return false;
  };
  // Asked in the Standard look alone. The comparison at the end of the loop would hold just as
  // well if no row drew a caption, so this line rules that out where the look is known to draw
  // them.
  if (GetParam() == bmsStandard) EXPECT_TRUE(inked(rows[0]->ItemRect())) << "the look draws captions";
  for (size_t i = 1; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i]->Caption());
    const TRect& above = rows[i - 1]->ItemRect();
    const TRect& row = rows[i]->ItemRect();
    ASSERT_GT(row.top, above.bottom) << "a gap for the separator";
    Integer x = (row.left + row.right) / 2;
    // The last pixel line of the row above gives the colour of the menu without a separator; a
    // different pixel in the gap, in the same middle column, is the separator.
    uint32_t plain = pixelAt(shot, x, above.bottom - 1);
    bool line = false;
    for (Integer y = above.bottom; y < row.top && !line; ++y) line = pixelAt(shot, x, y) != plain;
    EXPECT_TRUE(line) << "the separator is drawn in the gap";
    EXPECT_EQ(inked(row), inked(rows[0]->ItemRect())) << "the row draws its caption as the menu's own rows do";
  }
  // Closes the menu and then the menu mode of the bar, so the form is not torn down with a menu
  // still open.
  pressKey(VK_ESCAPE);
  pressKey(VK_ESCAPE);
  pumpUntil([&] { return dxBarActiveBarControl() == nullptr; });
}

// As before, one run per look. The picture's name treats everything other than bmsStandard as
// "flat".
INSTANTIATE_TEST_SUITE_P(Looks, ExtItemsMenuLookTest, ::testing::Values(bmsStandard, bmsFlat));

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
  // The committed row is 0, so one press of Down moves the open list to row 1.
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
  // Copies from the screen itself, so the picture shows the windows as they overlap, together with
  // anything else that lies within the rectangle.
  HDC screen = GetDC(nullptr);
  BitBlt(shot.Canvas()->Handle(), 0, 0, all.right - all.left, all.bottom - all.top, screen, all.left, all.top, SRCCOPY);
  ReleaseDC(nullptr, screen);
  // savePng gives back an empty string when no picture was written, which makes saving part of the
  // test here.
  EXPECT_FALSE(savePng(shot, "bar-edit-open-combo").empty());
  EXPECT_EQ(c->DropDownList()->ItemIndex(), 1) << "Down moved the list's selection";
}

}  // namespace
