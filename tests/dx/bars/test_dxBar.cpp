// The bar manager: its ownership rules, bars and item links with their recent-use ranking,
// button groups, categories, the docked toolbar window (its size, hot-tracking and click
// path with real mouse input), the Standard and Enhanced looks by pixels, and stored
// descriptions that name an unknown item class or a missing item.
#include <memory>
#include <string>
#include <vector>

#include "TestFramework.h"
#include "cx/foundation/cxClasses.h"
#include "dx/bars/dxBarBars.h"
#include "dx/bars/dxBarContainerItems.h"
#include "dx/bars/dxBarControl.h"
#include "dx/bars/dxBarDock.h"
#include "dx/bars/dxBarItem.h"
#include "dx/bars/dxBarItemControl.h"
#include "dx/bars/dxBarManager.h"
#include "dx/bars/dxBarPainter.h"
#include "dx/bars/dxBarPopupMenu.h"
#include "dx/bars/dxBarStrs.h"
#include "dx/bars/dxBarTypes.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestSupport.h"
#include "tests/dx/bars/BarTestSupport.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"

using namespace guitest;

namespace {

// Presses or releases the left mouse button where the mouse is.
void leftButton(bool Down) {
  // Zero initialisation leaves the coordinates at 0, and since the flags hold no move bit the
  // pointer stays where it is. The event therefore goes to whatever window lies under the pointer,
  // so a caller first places it with moveMouseTo.
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = Down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
  // SendInput only queues the event. The window sees it when its messages are next pumped, so
  // callers follow up with pumpUntil or pumpUntilIdle before they check anything.
  SendInput(1, &input, sizeof(INPUT));
}

// Records what the manager and the items report, in order.
class Recorder : public TObject {
public:
  // Entries are a prefix and a name, such as "manager:Gera" or "click:Gera". Tests compare the
  // whole vector, so the order of events and any surplus event count as well as the names.
  std::vector<std::string> log;
  // Copied while the handler runs, because the item's ClickItemLink is null again once the click
  // is over.
  TdxBarItemLink* clickLinkSeen = nullptr;
  bool pressedSeen = false;
  // A borrowed view, null unless a test sets it. It must still be alive when the click arrives,
  // since Click calls Pressed on it.
  TdxBarItemControl* watchControl = nullptr;
  // Item's name is copied into the log at once, so the entry stays valid even if a later handler
  // frees the item.
  void ClickItem(TObject*, TdxBarItem* Item) { log.push_back("manager:" + Item->Name()); }
  // Serves as an action's OnExecute, where the sender is no bar item, so the class name is logged
  // instead of a name: a TAction gives "execute:TAction", a null sender just "execute:".
  void Execute(TObject* Sender) { log.push_back(std::string("execute:") + (Sender ? Sender->ClassName() : "")); }
  void Click(TObject* Sender) {
    // The cast is unchecked: this handler may only be hooked to events whose sender is a
    // TdxBarItem. For actions there is Execute.
    auto* item = static_cast<TdxBarItem*>(Sender);
    log.push_back("click:" + item->Name());
    clickLinkSeen = item->ClickItemLink();
    if (watchControl) pressedSeen = watchControl->Pressed();
  }
};

// Common ground of the bar tests: a form with one manager, and a recorder hooked to the manager's
// click event. The form owns the components made on it, so tests hold plain pointers and free
// nothing themselves unless freeing is what they examine.
class BarTest : public ::testing::Test {
protected:
  // Builds the form without showing it. Tests of links, categories or fonts need no window; those
  // that look at pixels or send input show the form themselves.
  void SetUp() override {
    form.reset(New<TForm>(nullptr));
    form->SetBounds(40, 40, 420, 160);
    form->SetCaption("Barras");
    // Created with the form as owner, which is also what the manager demands. The form frees it,
    // hence the raw pointer.
    manager = new TdxBarManager(form.get());
    manager->SetOnClickItem(TdxBarClickItemEvent(&rec, &Recorder::ClickItem));
  }
  // Destroying the form takes the manager, bars and items with it. Doing it here rather than in
  // the destructor lets a derived fixture undo its own set-up after the bars are gone.
  void TearDown() override { form.reset(); }

  // Makes a button in the first category whose click is recorded. It is owned by the form and has
  // no link yet, so it appears nowhere until a bar's ItemLinks receives it.
  TdxBarButton* button(const std::string& Name, const std::string& Caption) {
    auto* b = new TdxBarButton(form.get());
    b->SetName(Name);
    b->SetCaption(Caption);
    b->SetCategory(0);
    b->SetOnClick(TNotifyEvent(&rec, &Recorder::Click));
    return b;
  }
  // Adds a bar at the top edge with one link per item, in the order given. The bar is not made
  // visible here: a test that needs its window calls SetVisible(true) and shows the form.
  TdxBar* dockedBar(std::initializer_list<TdxBarItem*> Items) {
    TdxBar* bar = manager->Bars()->Add();
    bar->SetCaption("Principal");
    bar->SetDockingStyle(dsTop);
    for (TdxBarItem* item : Items) bar->ItemLinks()->Add()->SetItem(item);
    return bar;
  }
  // Lists the item names behind the shown links in the order of ShownLinks. Each shown link must
  // have an item, since the name is read through it without a check.
  std::vector<std::string> shownNames(TdxBarItemLinks* Links) {
    std::vector<std::string> names;
    for (TdxBarItemLink* link : Links->ShownLinks()) names.push_back(link->Item()->Name());
    return names;
  }
  // Measures in the manager's drawing font, the same handle the expected widths depend on. The
  // text is taken literally, so an ampersand counts as a character: for the caption "&Gerar" a
  // test has to pass "Gerar".
  Integer textWidth(const std::string& Text) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, manager->FontHandle());
    SIZE size{0, 0};
    GetTextExtentPoint32A(dc, Text.c_str(), static_cast<int>(Text.size()), &size);
    // The previous font goes back before the release, so the manager's font handle is not left
    // selected in a screen device context.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size.cx;
  }
  // A 16 x 16 glyph: a square of Inner (4..11) on fuchsia, its transparent colour.
  static std::unique_ptr<TBitmap> squareGlyph(TColor Inner) {
    auto glyph = std::make_unique<TBitmap>();
    glyph->SetWidth(16);
    glyph->SetHeight(16);
    glyph->Canvas()->Brush()->SetColor(clFuchsia);
    glyph->Canvas()->FillRect(Rect(0, 0, 16, 16));
    glyph->Canvas()->Brush()->SetColor(Inner);
    // FillRect leaves out the right and bottom edges, so 4 to 12 covers pixels 4 to 11. In the
    // tests offset 8 thus lies in the square, offset 1 on the transparent border, and offset 12 is
    // the first pixel past the square.
    glyph->Canvas()->FillRect(Rect(4, 4, 12, 12));
    return glyph;
  }

  // Declared before the form, so it is destroyed after it: handlers that point here stay valid as
  // long as the form's items exist.
  Recorder rec;
  std::unique_ptr<TForm> form;
  // Owned by the form; it dangles once form is reset.
  TdxBarManager* manager = nullptr;
};

// --- Manager.

TEST(BarManagerOwnership, OnlyAFormMayOwnAManagerAndOnlyOne) {
  // A plain TComponent can own components but is no form, which isolates the check on the owner's
  // class from everything else.
  std::unique_ptr<TComponent> notAForm(new TComponent(nullptr));
  try {
    std::unique_ptr<TdxBarManager> m(new TdxBarManager(notAForm.get()));
    FAIL() << "a manager owned by a plain component must be refused";
  } catch (Exception& e) {
    EXPECT_EQ(e.Message(), "TdxBarManager should have as its Owner - TForm (TCustomForm)");
  }
  // A count of 0 shows that the failed construction left no entry behind. A leftover pointer would
  // be freed once more when the owner goes.
  EXPECT_EQ(notAForm->ComponentCount(), 0) << "the refused manager must not stay with its owner";

  std::unique_ptr<TForm> form(New<TForm>(nullptr));
  // The manager list is shared by the whole process, so the test compares with a starting count
  // instead of assuming that the list is empty.
  Integer before = dxBarManagerList()->Count();
  auto* first = new TdxBarManager(form.get());
  try {
    // The result is not kept, because the constructor is expected to throw. Were it to succeed,
    // the form would own the manager and free it.
    new TdxBarManager(form.get());
    FAIL() << "a second manager on one form must be refused";
  } catch (Exception& e) {
    EXPECT_EQ(e.Message(), "A Form should contain only a single TdxBarManager");
  }
  // The texts come from the string table through the overridable lookup.
  cxSetResourceString(&dxSBAR_BARMANAGERMORETHANONE, "Um gerenciador por janela");
  try {
    new TdxBarManager(form.get());
    FAIL() << "still refused";
  } catch (Exception& e) {
    EXPECT_EQ(e.Message(), "Um gerenciador por janela");
  }
  // The override belongs to the process and not to this form, so the usual text is put back for
  // whatever runs afterwards.
  cxSetResourceString(&dxSBAR_BARMANAGERMORETHANONE, "A Form should contain only a single TdxBarManager");
  // Three constructions were tried on this form and one succeeded, so the list has grown by
  // exactly one.
  EXPECT_EQ(dxBarManagerList()->Count(), before + 1);
  EXPECT_EQ(dxBarManagerList()->ManagerOf(form.get()), first) << "the first manager keeps serving its form";
  // Text ends each string with a line break, so this is a list with the single category "Default".
  EXPECT_EQ(first->Categories()->Text(), "Default\r\n");
  form.reset();
  EXPECT_EQ(dxBarManagerList()->Count(), before) << "a freed manager leaves the list";
}

// Checks how the percentage turns into a use-count threshold, and that values above 100 are stored
// as 100.
TEST_F(BarTest, RecentUseThresholdFollowsThePercentage) {
  struct Case {
    Integer percents;
    Byte stored;
    Integer threshold;
  };
  // The first three cases fit 100 / (100 - percents): 95 gives 100 / 5 = 20, 0 gives 100 / 100 = 1
  // and 99 gives 100 / 1 = 100. At 100 that division has no result, and the threshold is 0; 250 is
  // stored as 100 and so gives 0 too.
  for (const Case& c : {Case{95, 95, 20}, Case{0, 0, 1}, Case{99, 99, 100}, Case{100, 100, 0}, Case{250, 100, 0}}) {
    // The setter takes a Byte. The limit of 255 keeps the cast from wrapping a larger test value
    // round to a small one; 250 passes unchanged, so the cut to 100 is the manager's own.
    manager->SetMostRecentItemsPercents(static_cast<Byte>(std::min(c.percents, 255)));
    EXPECT_EQ(manager->MostRecentItemsPercents(), c.stored) << c.percents << "%";
    EXPECT_EQ(manager->RecentUseThreshold(), c.threshold) << c.percents << "%";
  }
}

TEST_F(BarTest, ItemsJoinTheFormsManagerAndLeaveItWhenFreed) {
  TdxBarButton* a = button("A", "Um");
  TdxBarButton* b = button("B", "Dois");
  EXPECT_EQ(a->BarManager(), manager);
  EXPECT_EQ(manager->ItemCount(), 2);
  // The item is called "B" and is looked up as "b".
  EXPECT_EQ(manager->ItemByName("b"), b) << "names are found without regard to case";
  TdxBar* bar = dockedBar({a, b});
  // Deleting an owned component directly is allowed: it leaves its owner's list as it dies, so the
  // form does not free it again. The count of 1 and the single remaining link show that the
  // manager and the bar let go of it too.
  delete a;
  EXPECT_EQ(manager->ItemCount(), 1);
  ASSERT_EQ(bar->ItemLinks()->Count(), 1) << "a freed item takes its links with it";
  EXPECT_EQ(bar->ItemLinks()->Items(0)->Item(), b);
}

// --- Links and recent use.

TEST_F(BarTest, LinksAreAddedMovedAndRemovedInTheShownLists) {
  TdxBarButton* a = button("A", "Um");
  TdxBarButton* b = button("B", "Dois");
  TdxBarButton* c = button("C", "Três");
  TdxBar* bar = dockedBar({a, b, c});
  TdxBarItemLinks* links = bar->ItemLinks();
  EXPECT_EQ(shownNames(links), (std::vector<std::string>{"A", "B", "C"}));
  // Moving the third link to index 0 shifts the others up by one, so A, B, C becomes C, A, B. The
  // indexes below refer to this new order.
  links->Items(2)->SetIndex(0);
  EXPECT_EQ(shownNames(links), (std::vector<std::string>{"C", "A", "B"}));
  // Index 1 is now A. Hiding a link affects this placement only; the item itself stays visible.
  links->Items(1)->SetVisible(false);
  EXPECT_EQ(shownNames(links), (std::vector<std::string>{"C", "B"}));
  EXPECT_EQ(links->AvailableCount(), 3) << "a hidden link stays available";
  // Index 2 is B. Deleting the link removes it from its collection, leaving C shown and A hidden.
  delete links->Items(2);
  EXPECT_EQ(shownNames(links), (std::vector<std::string>{"C"}));
  // Clearing the item frees the link itself, so any pointer kept to it would be dead now. A's
  // hidden link moves down to index 0.
  links->Items(0)->SetItem(nullptr);
  ASSERT_EQ(links->Count(), 1) << "a link that loses its item is freed";
  EXPECT_EQ(links->Items(0)->Item(), a);
  EXPECT_EQ(c->LinkCount(), 0);
  // A's link was already hidden, so the shown list is empty either way. What ivNever changes is
  // the available count, which drops from 1 to 0: a hidden link counts as available, an item that
  // is never visible does not.
  a->SetVisible(ivNever);
  EXPECT_EQ(shownNames(links), (std::vector<std::string>{}));
  EXPECT_EQ(links->AvailableCount(), 0) << "an item visible never is not available";
}

TEST_F(BarTest, NewLinksStartAtTheThresholdAndUnusedOnesGoLast) {
  TdxBarButton* a = button("A", "Um");
  TdxBarButton* b = button("B", "Dois");
  TdxBar* bar = dockedBar({a, b});
  TdxBarItemLink* la = bar->ItemLinks()->Items(0);
  TdxBarItemLink* lb = bar->ItemLinks()->Items(1);
  // 20 is the threshold that 95 percent gives in RecentUseThresholdFollowsThePercentage. Starting
  // there lets a new link count as recently used from the beginning.
  EXPECT_EQ(la->UseCount(), 20);
  la->SetMostRecentlyUsed(false);
  // Clearing the flag also resets the count to 0, which ranks the link below the one still at 20.
  EXPECT_EQ(la->UseCount(), 0);
  EXPECT_EQ(la->RecentIndex(), 1) << "a link not most recently used sits at the end";
  // One use takes the count from 20 to 21, the highest on this bar, hence rank 0.
  lb->UseLink(1);
  EXPECT_EQ(lb->UseCount(), 21);
  EXPECT_EQ(lb->RecentIndex(), 0);
}

TEST_F(BarTest, RecentCountShowsTheMostUsedLinksInBarOrder) {
  TdxBarButton* a = button("A", "Um");
  TdxBarButton* b = button("B", "Dois");
  TdxBarButton* c = button("C", "Três");
  TdxBar* bar = dockedBar({a, b, c});
  TdxBarItemLinks* links = bar->ItemLinks();
  // A result of -1 means no limit. With all three links at their starting count there is nothing
  // to tell a rare link from a frequent one.
  EXPECT_EQ(links->CalcRecentCount(), -1) << "equal use counts show everything";
  // These loops take C and then A from 20 to 60 uses while B stays at 20. C is raised first, so a
  // list sorted by use could differ from bar order, which the check on the shown names would
  // reveal.
  for (int i = 0; i < 40; ++i) links->Items(2)->UseLink(1);
  for (int i = 0; i < 40; ++i) links->Items(0)->UseLink(1);
  Integer count = links->CalcRecentCount();
  EXPECT_EQ(count, 2) << "the two links used far more than the third";
  // CalcRecentCount only computes the number. The links are cut down when it is handed to
  // SetRecentCount, and RestoreRecentCount lifts that limit again.
  links->SetRecentCount(count);
  EXPECT_EQ(shownNames(links), (std::vector<std::string>{"A", "C"})) << "shown in bar order, not use order";
  links->RestoreRecentCount();
  EXPECT_EQ(shownNames(links).size(), 3u);
  // The use counts are still as uneven as before, so the -1 below comes from the style alone.
  manager->SetStyle(bmsStandard);
  EXPECT_EQ(links->CalcRecentCount(), -1) << "the Standard look never hides rarely used links";
}

TEST_F(BarTest, SeparatorOfAHiddenLinkMovesToTheNextShownLink) {
  TdxBarButton* a = button("A", "Um");
  TdxBarButton* b = button("B", "Dois");
  TdxBarButton* c = button("C", "Três");
  TdxBar* bar = dockedBar({a, b, c});
  TdxBarItemLinks* links = bar->ItemLinks();
  // The flag is set on the first two links, but BeginGroup reports the effect, not the stored
  // flag: the first shown link answers false in spite of it.
  links->Items(0)->SetBeginGroup(true);
  links->Items(1)->SetBeginGroup(true);
  EXPECT_FALSE(links->Items(0)->BeginGroup()) << "the first shown link never begins a group";
  EXPECT_TRUE(links->Items(1)->BeginGroup());
  EXPECT_FALSE(links->Items(2)->BeginGroup());
  links->Items(1)->SetVisible(false);
  // Link 2 was never given the flag. It answers true because the hidden link 1 lies directly
  // before it and passes its separator on.
  EXPECT_TRUE(links->Items(2)->BeginGroup()) << "the hidden link's separator moves on";
  // Link 1 still carries its flag from above, yet with link 0 hidden it comes first, and a
  // separator with nothing before it is not shown.
  links->Items(0)->SetVisible(false);
  links->Items(1)->SetVisible(true);
  EXPECT_FALSE(links->Items(1)->BeginGroup()) << "now first shown";
}

TEST_F(BarTest, LinkOverridesAndTheirLimits) {
  TdxBarButton* a = button("A", "Um");
  TdxBar* bar = dockedBar({a});
  TdxBarItemLink* link = bar->ItemLinks()->Items(0);
  // A width of 5 is below the lowest the link accepts, so it is raised to 20.
  link->SetUserWidth(5);
  EXPECT_EQ(link->UserWidth(), 20);
  EXPECT_EQ(link->Caption(), "Um");
  link->SetUserCaption("Outro");
  EXPECT_EQ(link->Caption(), "Outro");
  a->SetCaption("Novo");
  EXPECT_EQ(link->Caption(), "Outro") << "a user caption wins over the item's";
  // The setter replaces the whole set. With udWidth as its only member the caption's flag is gone,
  // and the stored text is cleared along with it, so the link shows the item's present caption
  // again.
  link->SetUserDefine(TdxBarUserDefines{udWidth});
  EXPECT_EQ(link->Caption(), "Novo") << "dropping the flag drops the user caption";
  EXPECT_EQ(link->UserCaption(), "");
}

TEST_F(BarTest, ASubItemCannotContainItself) {
  auto* outer = new TdxBarSubItem(form.get());
  auto* inner = new TdxBarSubItem(form.get());
  // This direction is allowed and prepares the indirect case: inner now holds outer, so putting
  // inner into outer would make each contain the other.
  inner->ItemLinks()->Add()->SetItem(outer);
  TdxBarItemLink* self = outer->ItemLinks()->Add();
  // The direct case, a sub-item into its own links. The link exists before the item is assigned,
  // and it must stay empty after the refusal instead of keeping half of the assignment.
  EXPECT_THROW(self->SetItem(outer), Exception);
  EXPECT_EQ(self->Item(), nullptr);
  TdxBarItemLink* loop = outer->ItemLinks()->Add();
  try {
    loop->SetItem(inner);
    FAIL() << "a sub-item holding its own holder must be refused";
  } catch (Exception& e) {
    EXPECT_EQ(e.Message(), "You cannot create recursive subitems");
  }
  EXPECT_EQ(loop->Item(), nullptr);
}

// A drop-down button's menu counts as what the button holds: no link may close a loop
// through it, into a popup menu's links as into a sub-item's.
TEST_F(BarTest, NoLinkClosesALoopThroughADropDownMenu) {
  // Sets up the first edge of the chain: exportar opens menu. Whatever menu comes to hold,
  // directly or through a sub-item, must not lead back to exportar.
  auto* exportar = new TdxBarButton(form.get());
  exportar->SetButtonStyle(bsDropDown);
  auto* menu = new TdxBarPopupMenu(form.get());
  exportar->SetDropDownMenu(menu);
  auto* arquivos = new TdxBarSubItem(form.get());
  auto* recentes = new TdxBarSubItem(form.get());
  // Answers true only if SetItem threw with the expected text and left the link empty. An accepted
  // item, another message or a link that kept the item all give false, so each check below needs
  // just one line.
  auto refused = [](TdxBarItemLink* Link, TdxBarItem* Item) {
    try {
      Link->SetItem(Item);
    } catch (Exception& e) {
      return e.Message() == "You cannot create recursive subitems" && Link->Item() == nullptr;
    }
    return false;
  };
  EXPECT_TRUE(refused(menu->ItemLinks()->Add(), exportar)) << "the button into its own drop-down menu";
  // The chain is now recentes, exportar, menu. Putting recentes into menu would close it, although
  // recentes has no drop-down menu of its own.
  recentes->ItemLinks()->Add()->SetItem(exportar);
  EXPECT_TRUE(refused(menu->ItemLinks()->Add(), recentes)) << "a sub-item holding the button into the button's menu";
  // Allowed, since arquivos is still empty. From here on, anything that leads to menu also leads
  // to arquivos.
  menu->ItemLinks()->Add()->SetItem(arquivos);
  EXPECT_TRUE(refused(arquivos->ItemLinks()->Add(), exportar)) << "the button into a sub-item its menu holds";
  // The loop would run arquivos, recentes, exportar, menu, arquivos, so the search has to follow
  // sub-items and drop-down menus in turn.
  EXPECT_TRUE(refused(arquivos->ItemLinks()->Add(), recentes)) << "the same loop one level deeper";
  auto* outro = new TdxBarButton(form.get());
  arquivos->ItemLinks()->Add()->SetItem(outro);
  // The last index is used because the two refused attempts above had already added links of their
  // own to arquivos.
  EXPECT_EQ(arquivos->ItemLinks()->Items(arquivos->ItemLinks()->Count() - 1)->Item(), outro) << "a plain button goes in";
}

// --- Button items.

TEST_F(BarTest, CheckedButtonsOfAGroupKeepOneDown) {
  // Three checked buttons in group 1 start released. The steps build on each other: each one
  // relies on which button the previous step left down.
  TdxBarButton* b[3];
  for (int i = 0; i < 3; ++i) {
    b[i] = button("G" + IntToStr(i), "G");
    b[i]->SetButtonStyle(bsChecked);
    b[i]->SetGroupIndex(1);
  }
  b[0]->SetDown(true);
  b[1]->SetDown(true);
  EXPECT_FALSE(b[0]->Down()) << "pressing the second releases the first";
  EXPECT_TRUE(b[1]->Down());
  // Button 1 is the only one down, so the request is ignored: a group without AllowAllUp keeps one
  // pressed once there is one.
  b[1]->SetDown(false);
  EXPECT_TRUE(b[1]->Down()) << "the last one down cannot be released without AllowAllUp";
  // Set on button 2 and read back from button 0, which shows that the setting reaches the other
  // members of the group. Only then can button 1 be released.
  b[2]->SetAllowAllUp(true);
  EXPECT_TRUE(b[0]->AllowAllUp()) << "AllowAllUp is shared by the group";
  b[1]->SetDown(false);
  EXPECT_FALSE(b[1]->Down());

  TdxBarButton* plain = button("P", "P");
  // The button keeps its default style, for which both SetDown and SetGroupIndex are ignored: it
  // stays up and its group stays 0.
  plain->SetDown(true);
  EXPECT_FALSE(plain->Down()) << "only a checked button can be down";
  plain->SetGroupIndex(3);
  EXPECT_EQ(plain->GroupIndex(), 0);
  // The group is empty at this point, so button 0 goes down without releasing another. The change
  // of style then has to clear a state that the new style cannot have.
  b[0]->SetDown(true);
  b[0]->SetButtonStyle(bsDefault);
  EXPECT_FALSE(b[0]->Down()) << "changing the style releases the button";
}

TEST_F(BarTest, ShortcutClickOfACheckedButtonTogglesBeforeOnClick) {
  TdxBarButton* b = button("T", "T");
  b->SetButtonStyle(bsChecked);
  bool downInHandler = false;
  struct Probe : TObject {
    bool* seen;
    // Reads the state at the very moment OnClick runs; looking at it after the click could not
    // tell which of the two came first.
    void Click(TObject* Sender) { *seen = static_cast<TdxBarButton*>(Sender)->Down(); }
  } probe;
  probe.seen = &downInHandler;
  b->SetOnClick(TNotifyEvent(&probe, &Probe::Click));
  // Clicks without a mouse or a window. The button starts released, so true in the handler means
  // that the toggle was done before OnClick was called.
  b->DirectClick();
  EXPECT_TRUE(downInHandler);
}

// --- Categories.

TEST_F(BarTest, CategoryChangesRenumberTheItems) {
  TStrings* cats = manager->Categories();
  cats->Add("Um");
  cats->Add("Dois");
  // The categories are now Default, Um, Dois, and the three items end up with one each: 0, 1 and
  // 2. An item stores an index, so each change of the list has to renumber the items for them to
  // stay with their category.
  TdxBarButton* i0 = button("I0", "x");
  TdxBarButton* i1 = button("I1", "x");
  TdxBarButton* i2 = button("I2", "x");
  i1->SetCategory(1);
  i2->SetCategory(2);
  // Default moves from the front to the end, giving Um, Dois, Default. Item 0 follows it to 2, and
  // the other two move down to 0 and 1.
  cats->Move(0, 2);
  EXPECT_EQ((std::vector<Integer>{i0->Category(), i1->Category(), i2->Category()}), (std::vector<Integer>{2, 0, 1}));
  EXPECT_EQ(cats->Strings(2), "Default");
  // The list becomes Um, Novo, Dois, Default. Categories at or after index 1 shift up, so 2
  // becomes 3 and 1 becomes 2, while the item in Um stays at 0.
  cats->Insert(1, "Novo");
  EXPECT_EQ((std::vector<Integer>{i0->Category(), i1->Category(), i2->Category()}), (std::vector<Integer>{3, 0, 2}));
  // Default and Um change places, giving Default, Novo, Dois, Um. The items of both follow, so 3
  // becomes 0 and 0 becomes 3.
  cats->Exchange(0, 3);
  EXPECT_EQ((std::vector<Integer>{i0->Category(), i1->Category()}), (std::vector<Integer>{0, 3}));
  i0->SetCategory(9);
  EXPECT_EQ(i0->Category(), 0) << "an index outside the categories is ignored";

  // The deleted category's item leaves its form too; an item of another category stays
  // and moves down with its category.
  std::unique_ptr<TForm> other(New<TForm>(nullptr));
  auto* m = new TdxBarManager(other.get());
  m->Categories()->Add("Outra");
  auto* doomed = new TdxBarButton(other.get());
  doomed->SetName("Some");
  doomed->SetCategory(0);
  auto* kept = new TdxBarButton(other.get());
  kept->SetName("Fica");
  kept->SetCategory(1);
  // Removes Default together with the button "Some", after which doomed is a dead pointer. "Outra"
  // moves down to index 0, and so does the item in it.
  m->Categories()->Delete(0);
  EXPECT_EQ(m->ItemCount(), 1) << "deleting a category deletes its items";
  EXPECT_EQ(other->FindComponent("Some"), nullptr) << "the deleted item is gone from its form";
  EXPECT_EQ(other->FindComponent("Fica"), kept);
  EXPECT_EQ(other->ComponentCount(), 2) << "the manager and the kept item";
  EXPECT_EQ(kept->Category(), 0);
  // Deletes the last category and with it the kept button. The list does not stay empty, so an
  // item made later can still use category 0.
  m->Categories()->Delete(0);
  EXPECT_EQ(m->ItemCount(), 0);
  EXPECT_EQ(other->FindComponent("Fica"), nullptr);
  EXPECT_EQ(m->Categories()->Text(), "Default\r\n") << "an emptied list gets its default category back";
}

// Another manager's categories taken over: their states come along, and each list keeps
// records of its own, so that either manager may go first.
TEST_F(BarTest, CategoriesTakenFromAnotherManagerAreCopiesWithTheirStates) {
  std::unique_ptr<TForm> other(New<TForm>(nullptr));
  auto* source = new TdxBarManager(other.get());
  source->Categories()->Add("Outros");
  // Two different kinds of state are set on two categories, so the test notices if either kind is
  // lost or lands on the wrong index.
  source->SetCategoryVisible(1, false);
  source->SetCategoryItemsVisible(0, ivInCustomizing);
  manager->SetCategories(source->Categories());
  EXPECT_EQ(manager->Categories()->Text(), "Default\r\nOutros\r\n");
  EXPECT_TRUE(manager->GetCategoryVisible(0));
  EXPECT_FALSE(manager->GetCategoryVisible(1));
  EXPECT_EQ(manager->GetCategoryItemsVisible(0), ivInCustomizing);
  // Writing to the copy and then reading the source shows that the two lists do not share one
  // record.
  manager->SetCategoryVisible(1, true);
  EXPECT_FALSE(source->GetCategoryVisible(1)) << "a change of the copy leaves the source alone";
  // Frees the source manager with its form. A state that still pointed into the source would now
  // be read from freed memory.
  other.reset();
  EXPECT_EQ(manager->GetCategoryItemsVisible(0), ivInCustomizing) << "the copy outlives the source";
  EXPECT_TRUE(manager->GetCategoryVisible(1));
}

TEST_F(BarTest, HidingACategoryHidesTheItemsThatShareItsState) {
  manager->Categories()->Add("Outros");
  TdxBarButton* a = button("A", "Um");
  TdxBarButton* b = button("B", "Dois");
  TdxBarButton* apart = button("C", "Três");
  TdxBarButton* other = button("D", "Quatro");
  other->SetCategory(1);
  // This button gets a state that differs from its category's, so it counts as set by hand. As
  // ivInCustomizing keeps it off the bar, C is missing from the expected names although its link
  // is there.
  apart->SetVisible(ivInCustomizing);
  TdxBar* bar = dockedBar({a, b, apart, other});
  EXPECT_EQ(shownNames(bar->ItemLinks()), (std::vector<std::string>{"A", "B", "D"}));
  // The category's new state goes to the items that matched the old one, here A and B. C differs,
  // and D is in another category.
  manager->SetCategoryItemsVisible(0, ivNever);
  EXPECT_EQ(shownNames(bar->ItemLinks()), (std::vector<std::string>{"D"}));
  EXPECT_EQ(apart->Visible(), ivInCustomizing) << "an item with its own state is left alone";
  // A and B match the category's ivNever now, so they follow it back. C has kept its own state
  // throughout and stays off the bar.
  manager->SetCategoryItemsVisible(0, ivAlways);
  EXPECT_EQ(shownNames(bar->ItemLinks()), (std::vector<std::string>{"A", "B", "D"}));
  EXPECT_EQ(manager->GetCategoryItemsVisible(1), ivAlways) << "a category without a record";
  manager->SetCategoryVisible(0, false);
  // The argument counts visible categories only. With category 0 hidden, the first visible one is
  // category 1, and there is no second, which gives -1.
  EXPECT_EQ(manager->GetVisibleCategoryIndex(0), 1);
  EXPECT_EQ(manager->GetVisibleCategoryIndex(1), -1);
}

// A font set by hand ends the use of the system font; with Scaled its height still
// follows the system's menu font, and the drawing handle takes the icon-title height.
TEST_F(BarTest, AFontSetByHandEndsTheSystemFontAndScaledKeepsTheSystemHeight) {
  NONCLIENTMETRICSA metrics{};
  // Windows reads cbSize to learn which version of the structure it is given, so it must be set
  // before the call.
  metrics.cbSize = sizeof(metrics);
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
  LOGFONTA title{};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof(title), &title, 0));
  // Reads the height back from the handle on each call, because a font change may replace the
  // handle and a value kept from earlier would be out of date.
  auto handleHeight = [&] {
    LOGFONTA lf{};
    GetObjectA(manager->FontHandle(), sizeof(lf), &lf);
    return lf.lfHeight;
  };
  EXPECT_TRUE(manager->UseSystemFont());
  EXPECT_TRUE(manager->Scaled());
  EXPECT_EQ(manager->Font()->Name(), std::string(metrics.lfMenuFont.lfFaceName));
  // Negative heights give the character size, so a value closer to zero is smaller. Title heights
  // of -10 or smaller in size are raised to -11: -9 gives -11, while -12 stays as it is.
  EXPECT_EQ(handleHeight(), title.lfHeight >= -10 ? -11 : title.lfHeight);

  manager->Font()->SetName("Arial");
  // With Scaled on, the -20 does not last: the next checks find the system menu font's height
  // instead, while the name "Arial" is kept.
  manager->Font()->SetHeight(-20);
  EXPECT_FALSE(manager->UseSystemFont()) << "a font set by hand";
  EXPECT_EQ(manager->Font()->Height(), metrics.lfMenuFont.lfHeight) << "scaled: the system's height";
  // Runs the refresh that a change of the system's fonts calls for, without changing any setting
  // of the machine.
  manager->UpdateFontFromSystem();
  EXPECT_EQ(manager->Font()->Name(), "Arial") << "a system change leaves the font's face alone";

  // With scaling off the same -20 sticks, both in the Font object and in the handle used for
  // drawing.
  manager->SetScaled(false);
  manager->Font()->SetHeight(-20);
  EXPECT_EQ(manager->Font()->Height(), -20);
  EXPECT_EQ(handleHeight(), -20) << "not scaled: the handle copies the font";
}

// A bar's Font and a popup menu's are copies of the manager's font, and follow it while
// they have no font of their own; a size set on the bar keeps the manager's face.
TEST_F(BarTest, BarsAndPopupMenusCopyTheManagersFontAndFollowIt) {
  // Scaling would replace the heights set here by the system's, so it is switched off before the
  // first of them.
  manager->SetScaled(false);
  manager->Font()->SetName("Arial");
  manager->Font()->SetHeight(-13);
  // Both are created after the manager's font was set, so this part checks the copy made at
  // creation. The change further down checks the following.
  TdxBar* bar = manager->Bars()->Add();
  auto* popup = new TdxBarPopupMenu(form.get());
  auto faceOf = [](HFONT Font) {
    LOGFONTA lf{};
    GetObjectA(Font, sizeof(lf), &lf);
    return std::string(lf.lfFaceName);
  };
  for (TFont* font : {bar->Font(), popup->Font()}) {
    EXPECT_EQ(font->Name(), "Arial") << "a copy of the manager's font";
    EXPECT_EQ(font->Height(), -13);
  }
  EXPECT_FALSE(bar->UseOwnFont());
  EXPECT_FALSE(popup->UseOwnFont());

  manager->Font()->SetName("Times New Roman");
  manager->Font()->SetHeight(-15);
  for (TFont* font : {bar->Font(), popup->Font()}) {
    EXPECT_EQ(font->Name(), "Times New Roman") << "the manager's change reaches the copy";
    EXPECT_EQ(font->Height(), -15);
  }
  EXPECT_FALSE(bar->UseOwnFont()) << "following the manager is no font of its own";

  // A change made on the bar's own Font object ends the following. The face is still the one
  // copied last, so the bar's font is now Times New Roman at size 14.
  bar->Font()->SetSize(14);
  EXPECT_TRUE(bar->UseOwnFont());
  EXPECT_EQ(faceOf(bar->OwnFontHandle()), "Times New Roman") << "only the size is the bar's";
  // The same change of the manager now has two outcomes: the bar, with a font of its own, keeps
  // Times New Roman, and the popup menu takes Arial.
  manager->Font()->SetName("Arial");
  EXPECT_EQ(bar->Font()->Name(), "Times New Roman") << "a bar's own font stays";
  EXPECT_EQ(popup->Font()->Name(), "Arial");
}

// With Style bmsUseLookAndFeel the look-and-feel decides: its kind maps standard to the
// Standard look, flat to Enhanced and ultra-flat to Flat; the native style needs usable
// themes (then the themed look), else the kind decides.
TEST_F(BarTest, TheLookAndFeelDecidesTheLookWhenAsked) {
  struct Case {
    TcxLookAndFeelKind kind;
    bool native;
    TdxBarManagerStyle effective;
    const char* painter;
    Integer dragMark;
  };
  manager->SetStyle(bmsUseLookAndFeel);
  // Whether themes can be used depends on the machine, so the native case asks first and builds
  // its expected values from the answer: the XP look where they can, the Standard look where they
  // cannot.
  bool themes = manager->ThemesUsable();
  // Each row gives the kind, the native flag and what must follow from them. The grip size is the
  // visible consequence, 9 pixels in the Standard look against 6 in Enhanced and Flat.
  for (const Case& c : {Case{lfStandard, false, bmsStandard, "Standard", 9}, Case{lfFlat, false, bmsEnhanced, "Enhanced", 6},
                        Case{lfUltraFlat, false, bmsFlat, "Flat", 6},
                        Case{lfStandard, true, themes ? bmsXP : bmsStandard, themes ? "XP" : "Standard",
                             themes ? dxBarPainterOf(bmsXP, true)->GetDragMarkSize() : 9}}) {
    manager->LookAndFeel()->SetKind(c.kind);
    manager->LookAndFeel()->SetNativeStyle(c.native);
    EXPECT_EQ(manager->GetEffectiveStyle(), c.effective) << c.kind << (c.native ? " native" : "");
    EXPECT_STREQ(manager->PainterClass()->Name(), c.painter) << c.kind;
    EXPECT_EQ(manager->DragMarkSize(), c.dragMark) << c.kind;
  }
  manager->SetStyle(bmsStandard);
  // lfFlat would mean Enhanced if the look-and-feel were asked, so the Standard result shows that
  // it was not.
  manager->LookAndFeel()->SetKind(lfFlat);
  EXPECT_EQ(manager->GetEffectiveStyle(), bmsStandard) << "an explicit style ignores the look-and-feel";
}

// --- The toolbar window.

class ToolbarTest : public BarTest {
protected:
  // The bar must be visible and the form shown before a link has a view and a rectangle. The final
  // pump lets layout and painting finish, so the tests can read positions straight away.
  void SetUp() override {
    BarTest::SetUp();
    gera = button("Gera", "Gerar estrato");
    salva = button("Salva", "Salvar Configuração");
    bar = dockedBar({gera, salva});
    bar->SetVisible(true);
    showAndActivate(form.get());
    pumpUntilIdle();
  }
  // Asks the bar anew each time, since hiding a bar destroys its window and showing it makes
  // another. The result is null while the bar has none.
  TdxBarControl* window() { return bar->Control(); }
  TdxBarItemLink* link(Integer i) { return bar->ItemLinks()->Items(i); }
  // In screen coordinates, as moveMouseTo needs them. clickAt takes a point inside a window
  // instead and is given bartest::linkCentre.
  TPoint screenCentre(Integer i) { return bartest::linkScreenCentre(link(i)); }
  // The sub-item "Arquivos" at the end of the bar.
  TdxBarSubItem* addArquivos() {
    // The new link takes index 2, behind Gera and Salva. Callers pump afterwards so that the bar
    // is laid out with it.
    auto* sub = new TdxBarSubItem(form.get());
    sub->SetName("Arquivos");
    sub->SetCaption("Arquivos");
    sub->SetCategory(0);
    bar->ItemLinks()->Add()->SetItem(sub);
    return sub;
  }

  // These three belong to the form and its manager. Gera is link 0 and Salva link 1 in all the
  // tests built on this fixture.
  TdxBarButton* gera = nullptr;
  TdxBarButton* salva = nullptr;
  TdxBar* bar = nullptr;
};

TEST_F(ToolbarTest, TheToolbarIsSizedFromItsItems) {
  ASSERT_NE(window(), nullptr);
  TdxBarItemControl* c0 = link(0)->Control();
  TdxBarItemControl* c1 = link(1)->Control();
  ASSERT_TRUE(c0 && c1);
  // Frame and grip around the links, and the mark the Enhanced look keeps at the end.
  Integer border = 2 + 2, grip = manager->DragMarkSize(), mark = TdxBarControl::MarkSize;
  EXPECT_TRUE(window()->HasMark());
  // From left to right: 2 pixels of frame, the grip, both buttons, the mark, 2 pixels of frame.
  // The views give their own widths, so the sum holds for any caption font.
  EXPECT_EQ(window()->Width(), border + grip + c0->GetWidth() + c1->GetWidth() + mark);
  EXPECT_EQ(window()->Height(), border + std::max(c0->GetHeight(), c1->GetHeight()));
  EXPECT_EQ(window()->Height(), 26) << "Tahoma-sized captions fit the 22-pixel glyph height";
  EXPECT_EQ(manager->BuiltInDockControl(dsTop)->Height(), window()->Height());
  // The mark is not subtracted: it lies inside the client area, after the last link.
  EXPECT_EQ(window()->ClientWidth(), window()->Width() - border - grip) << "frame and grip are non-client";
  // Item rectangles are in client coordinates, so the first link starts at 0 and not after the
  // grip.
  EXPECT_EQ(link(0)->ItemRect().left, 0);
  EXPECT_EQ(link(1)->ItemRect().left, link(0)->ItemRect().right);

  // Without an image a button shows its caption: caption width plus the font's point size.
  EXPECT_EQ(c0->GetWidth(), textWidth("Gerar estrato") + manager->Font()->Size());

  Integer before = window()->Width();
  link(1)->SetBeginGroup(true);
  EXPECT_EQ(window()->Width(), before + 6) << "a group separator takes its room";
  // A hidden item loses its view, so c1 must not be used from here on. Its separator goes with it:
  // the width below has neither the button nor the 6 pixels.
  salva->SetVisible(ivNever);
  EXPECT_EQ(link(1)->Control(), nullptr) << "a hidden item has no view";
  EXPECT_EQ(window()->Width(), border + grip + c0->GetWidth() + mark);
  salva->SetVisible(ivAlways);
  salva->SetEnabled(false);
  EXPECT_EQ(window()->Width(), before + 6) << "a disabled item keeps its place";
  // In the Enhanced look the mark is there for quick customization or hidden links. Neither
  // applies now, so the bar shrinks by exactly the mark.
  bar->SetAllowQuickCustomizing(false);
  EXPECT_FALSE(window()->HasMark()) << "without quick customization and with every link shown, no mark";
  EXPECT_EQ(window()->Width(), before + 6 - mark);
  // Without a border there is no frame to hold the grip, so both leave the width together.
  bar->SetBorderStyle(bbsNone);
  pumpUntilIdle();
  EXPECT_EQ(window()->Width(), before + 6 - mark - border - grip) << "no frame, no grip";
  EXPECT_EQ(window()->ClientWidth(), window()->Width()) << "the whole window is client area";
  EXPECT_EQ(window()->ClientHeight(), window()->Height());
  char text[64] = {};
  GetWindowTextA(window()->Handle(), text, sizeof(text));
  EXPECT_STREQ(text, "Principal") << "the window's text is the bar's caption";
  // No pumping follows: the new caption has to reach the window text within the call.
  bar->SetCaption("Barra");
  GetWindowTextA(window()->Handle(), text, sizeof(text));
  EXPECT_STREQ(text, "Barra");
}

// Follows one real click through the bar: the manager's event comes before the item's, the item
// knows its link during the handler, the view looks pressed meanwhile, and the link's use count
// rises by one.
TEST_F(ToolbarTest, AClickRunsTheManagerThenTheItemWithThePressedLook) {
  link(0)->Control();
  rec.watchControl = link(0)->Control();
  // Taken before the click, so the check does not depend on the count a new link starts with.
  Integer uses = link(0)->UseCount();
  clickAt(window(), bartest::linkCentre(link(0)));
  pumpUntil([&] { return !rec.log.empty(); });
  EXPECT_EQ(rec.log, (std::vector<std::string>{"manager:Gera", "click:Gera"}));
  EXPECT_EQ(rec.clickLinkSeen, link(0)) << "the handler can ask which placement was clicked";
  EXPECT_EQ(gera->ClickItemLink(), nullptr) << "cleared after the click";
  EXPECT_TRUE(rec.pressedSeen) << "a toolbar button shows pressed while its handler runs";
  EXPECT_FALSE(link(0)->Control()->Pressed()) << "and not afterwards";
  EXPECT_EQ(link(0)->UseCount(), uses + 1);
}

TEST_F(ToolbarTest, ADisabledOrReleasedElsewhereButtonDoesNotClick) {
  salva->SetEnabled(false);
  // There is no state to wait for when nothing is supposed to happen, so the test drains the
  // message queue and then looks at the log.
  clickAt(window(), bartest::linkCentre(link(1)));
  pumpUntilIdle();
  EXPECT_TRUE(rec.log.empty()) << "a disabled item never reaches its handler";

  // Pressed on one button, released on the other: no click.
  moveMouseTo(screenCentre(0));
  leftButton(true);
  // Waits until the window has taken the press before the pointer moves on, so that the press is
  // known to belong to the first button.
  pumpUntil([&] { return window()->PressedControl() != nullptr; });
  EXPECT_EQ(window()->PressedControl(), link(0)->Control());
  moveMouseTo(screenCentre(1));
  // The release arrives while the pointer is over the other link. The press still belongs to the
  // first, so neither is clicked, and the window must forget its pressed view nonetheless.
  leftButton(false);
  pumpUntilIdle();
  EXPECT_TRUE(rec.log.empty()) << "a release away from the pressed button is no click";
  EXPECT_EQ(window()->PressedControl(), nullptr);
}

TEST_F(ToolbarTest, HandlerThatHidesTheBarOrRaisesLeavesThingsSound) {
  // Hiding the bar from its own click destroys the window whose message handler is still on the
  // stack. That code has to notice this and not touch the window when the handler returns.
  struct Closer : TObject {
    TdxBar* bar;
    void Click(TObject*) { bar->SetVisible(false); }
  } closer;
  closer.bar = bar;
  gera->SetOnClick(TNotifyEvent(&closer, &Closer::Click));
  clickAt(window(), bartest::linkCentre(link(0)));
  pumpUntil([&] { return bar->Control() == nullptr; });
  pumpUntilIdle();
  EXPECT_EQ(bar->Control(), nullptr) << "the window went with the handler, without a fault";
  // With its only bar gone, the dock site at the top gives back its whole height.
  EXPECT_EQ(manager->BuiltInDockControl(dsTop)->Height(), 0);

  // Showing the bar makes a new window and new views, so nothing obtained before this point may be
  // reused.
  bar->SetVisible(true);
  pumpUntil([&] { return bar->Control() != nullptr; });
  pumpUntilIdle();
  struct Raiser : TObject {
    void Click(TObject*) { throw Exception("falhou"); }
  } raiser;
  salva->SetOnClick(TNotifyEvent(&raiser, &Raiser::Click));
  // Stands ready before the click, because the application reports an unhandled exception in a
  // message box. The box is recorded and its text can be examined below.
  MessageBoxLog boxes;
  clickAt(window(), bartest::linkCentre(link(1)));
  pumpUntil([&] { return !boxes.Calls().empty(); });
  ASSERT_EQ(boxes.Calls().size(), 1u) << "the exception goes to the application's handler";
  EXPECT_NE(boxes.Calls()[0].Text.find("falhou"), std::string::npos);
  // The exception skips whatever would normally follow the handler, so the pressed state must be
  // cleared on that path as well.
  EXPECT_FALSE(link(1)->Control()->Pressed()) << "the pressed look is removed after the exception";
}

// A handler may free the clicked item or hide it (which frees its view while the bar
// lives on): the click path then touches neither the item nor the view again.
TEST_F(ToolbarTest, HandlerThatFreesOrHidesItsItemIsSafe) {
  // One handler for both cases: hiding keeps the item and frees its view, deleting frees the item
  // and its link as well.
  struct Remover : TObject {
    bool hide = false;
    void Click(TObject* Sender) {
      auto* item = static_cast<TdxBarItem*>(Sender);
      if (hide) item->SetVisible(ivNever);
      else delete item;
    }
  };
  // Hiding comes first because it can be undone for the next round. After the round that deletes,
  // gera points to a freed item.
  for (bool hide : {true, false}) {
    Remover remover;
    remover.hide = hide;
    gera->SetOnClick(TNotifyEvent(&remover, &Remover::Click));
    clickAt(window(), bartest::linkCentre(link(0)));
    // Two links are shown at the start of each round, so a count of 1 means that the handler has
    // done its work.
    pumpUntil([&] { return bar->ItemLinks()->ShownLinks().size() == 1; });
    pumpUntilIdle();
    ASSERT_NE(window(), nullptr) << (hide ? "hidden" : "freed") << ": the bar stays";
    ASSERT_EQ(bar->ItemLinks()->ShownLinks().size(), 1u);
    EXPECT_EQ(bar->ItemLinks()->ShownLinks()[0]->Item(), salva);
    EXPECT_FALSE(bar->ItemLinks()->ShownLinks()[0]->Control()->Pressed());
    // Only in the hiding round may gera still be used. It is made visible again so that the second
    // round starts with both links.
    if (hide) {
      EXPECT_EQ(gera->ClickItemLink(), nullptr);
      gera->SetVisible(ivAlways);
      pumpUntilIdle();
      ASSERT_EQ(bar->ItemLinks()->ShownLinks().size(), 2u) << "shown again";
    }
  }
  // Asks by name, because the pointer is no longer valid at this point.
  EXPECT_EQ(manager->ItemByName("Gera"), nullptr);
}

// Hot-tracking by pixels: a hot button gets a raised frame (highlight at its top-left),
// which goes when the mouse leaves.
TEST_F(ToolbarTest, TheButtonUnderTheMouseIsHotTracked) {
  TBitmap shot;
  TRect r = link(0)->ItemRect();
  uint32_t highlight = GetSysColor(COLOR_BTNHIGHLIGHT), face = GetSysColor(COLOR_BTNFACE);
  // The form was placed at 40 to 460 by 40 to 200, so (5, 600) is off it and no button is under
  // the pointer. The many moves to this point in other tests serve the same purpose.
  moveMouseTo(Point(5, 600));
  pumpUntil([&] { return window()->SelectedControl() == nullptr; });
  pumpUntilIdle();
  captureClient(window(), shot);
  // Three pixels below the corner, the sample lies on the left edge itself, where a frame would
  // be, clear of the corner.
  EXPECT_EQ(hexOf(pixelAt(shot, r.left, r.top + 3)), hexOf(face)) << "not hot: no frame";
  moveMouseTo(screenCentre(0));
  pumpUntil([&] { return window()->SelectedControl() == link(0)->Control(); });
  pumpUntilIdle();
  captureClient(window(), shot);
  savePng(shot, "toolbar-hot");
  EXPECT_EQ(hexOf(pixelAt(shot, r.left, r.top + 3)), hexOf(highlight)) << "hot: raised frame";
  // The rectangle's right side is exclusive, so its last column is right - 1. A raised frame is
  // light on the left and dark on the right.
  EXPECT_EQ(hexOf(pixelAt(shot, r.right - 1, r.top + 3)), hexOf(GetSysColor(COLOR_BTNSHADOW)));
  moveMouseTo(Point(5, 600));
  pumpUntil([&] { return window()->SelectedControl() == nullptr; });
  pumpUntilIdle();
  captureClient(window(), shot);
  EXPECT_EQ(hexOf(pixelAt(shot, r.left, r.top + 3)), hexOf(face)) << "the frame goes with the mouse";

  salva->SetEnabled(false);
  moveMouseTo(screenCentre(1));
  // Nothing becomes selected over a disabled button, so there is no condition to wait for.
  pumpUntilIdle();
  captureClient(window(), shot);
  TRect r1 = link(1)->ItemRect();
  EXPECT_EQ(hexOf(pixelAt(shot, r1.left, r1.top + 3)), hexOf(face)) << "a disabled button is not hot-tracked";
}

// The two looks differ in the grip: two bars of 3 pixels after a 2-pixel offset (Standard)
// or one after 1 (Enhanced). Frame and grip lie in the non-client area: the client area,
// where the links start, begins after them, and a click on the grip is harmless.
TEST_F(ToolbarTest, StandardAndEnhancedLooksDrawTheirGripsOutsideTheClientArea) {
  struct Case {
    TdxBarManagerStyle style;
    const char* name;
    Integer markSize;
    std::vector<Integer> highlightColumns;  // the grip bars' left edges, inside the 2-pixel frame
  };
  uint32_t highlight = GetSysColor(COLOR_BTNHIGHLIGHT), face = GetSysColor(COLOR_BTNFACE);
  // The columns count from the window's left edge. In the Standard look the bars start at 2 + 2 =
  // 4 and, 3 pixels on, at 7; in the Enhanced look the single bar starts at 2 + 1 = 3.
  for (const Case& c : {Case{bmsStandard, "standard", 9, {4, 7}}, Case{bmsEnhanced, "enhanced", 6, {3}}}) {
    manager->SetStyle(c.style);
    moveMouseTo(Point(5, 600));
    pumpUntil([&] { return window()->SelectedControl() == nullptr; });
    pumpUntilIdle();
    TBitmap shot;
    // Captures the entire window with frame and grip, unlike captureClient. Pixel positions in
    // this picture count from the window's corner.
    captureWindow(window()->Handle(), shot);
    savePng(shot, std::string("toolbar-") + c.name);
    EXPECT_EQ(manager->DragMarkSize(), c.markSize) << c.name;
    RECT windowRect;
    GetWindowRect(window()->Handle(), &windowRect);
    TPoint clientOrigin = Point(0, 0);
    ClientToScreen(window()->Handle(), &clientOrigin);
    // Gives 2 + 9 = 11 for the Standard look and 2 + 6 = 8 for the Enhanced one.
    EXPECT_EQ(clientOrigin.x - windowRect.left, 2 + c.markSize) << c.name << ": the client area starts after the grip";
    EXPECT_EQ(clientOrigin.y - windowRect.top, 2) << c.name;
    EXPECT_EQ(window()->ClientHeight(), window()->Height() - 4) << c.name;
    EXPECT_EQ(link(0)->ItemRect().left, 0) << c.name;
    Integer midY = window()->Height() / 2;
    for (Integer x : c.highlightColumns)
      EXPECT_EQ(hexOf(pixelAt(shot, x, midY)), hexOf(highlight)) << c.name << " grip at x=" << x;
    EXPECT_EQ(hexOf(pixelAt(shot, 0, midY)), hexOf(highlight)) << c.name << ": raised frame";
    // Column 10 is the last one before the Standard client area at 11, and column 7 the last
    // before the Enhanced one at 8. Both lie behind the last grip bar and must show plain face
    // colour.
    Integer between = c.style == bmsStandard ? 10 : 7;  // just past the last grip bar
    EXPECT_EQ(hexOf(pixelAt(shot, between, midY)), hexOf(face)) << c.name;
    // The caption is drawn in the button text colour somewhere inside the first button.
    TRect r = link(0)->ItemRect();
    // Item rectangles are relative to the client area and the picture to the window, so this
    // offset is added to each position inside the button.
    Integer ox = 2 + c.markSize, oy = 2;
    bool text = false;
    for (Integer x = r.left; x < r.right && !text; ++x)
      for (Integer y = r.top; y < r.bottom && !text; ++y)
        text = pixelAt(shot, ox + x, oy + y) == GetSysColor(COLOR_BTNTEXT);
    EXPECT_TRUE(text) << c.name << ": the caption is drawn";
    // The grip answers as client area (it is where a bar is taken to be dragged), and a
    // press there selects and clicks nothing. The press starts a bar drag, which runs its
    // own message loop: the input comes from another thread.
    TPoint grip = Point(windowRect.left + 4, windowRect.top + midY);
    // The point is 4 pixels from the window's left edge, inside the grip in both looks, which
    // spans 2 to 10 in Standard and 2 to 7 in Enhanced.
    EXPECT_EQ(SendMessageA(window()->Handle(), WM_NCHITTEST, 0, MAKELPARAM(grip.x, grip.y)), HTCLIENT) << c.name;
    // Start and end are the same point, so the drag begins and ends without a move and the bar
    // must stay docked where it was.
    dragWithOwnInput(grip, grip);
    pumpUntilIdle();
    EXPECT_EQ(bar->DockingStyle(), dsTop) << c.name << ": a press without a move leaves the bar in place";
    EXPECT_TRUE(rec.log.empty()) << c.name;
    EXPECT_EQ(window()->PressedControl(), nullptr) << c.name;
  }
}

TEST_F(ToolbarTest, AGlyphIsDrawnAndGreyedWhenDisabled) {
  std::unique_ptr<TBitmap> glyph = squareGlyph(clRed);
  // Asks for the caption beside the glyph. Without it a button with a glyph is one glyph square
  // wide, as GlyphButtonsShowDownHotAndPressedLooks expects.
  gera->SetPaintStyle(psCaptionGlyph);
  gera->SetGlyph(glyph.get());
  pumpUntilIdle();
  TRect r = link(0)->ItemRect();
  // The 16-pixel glyph is centred in a square at the button's left end, and in the button's
  // height. In a button 22 pixels high that leaves (22 - 16) / 2 = 3 pixels above it.
  Integer gx = r.left + (manager->ButtonGlyphWidth() - 16) / 2, gy = r.top + (r.bottom - r.top - 16) / 2;
  TBitmap shot;
  captureClient(window(), shot);
  savePng(shot, "toolbar-glyph");
  // Pixels are COLORREF values with red in the lowest byte, so 0x0000FF is red. Offset 8 lies well
  // within the square at 4 to 11.
  EXPECT_EQ(hexOf(pixelAt(shot, gx + 8, gy + 8)), hexOf(0x0000FF)) << "the glyph's red square";
  EXPECT_EQ(hexOf(pixelAt(shot, gx + 1, gy + 1)), hexOf(GetSysColor(COLOR_BTNFACE))) << "fuchsia is transparent";
  EXPECT_EQ(link(0)->Control()->GetWidth(), textWidth("Gerar estrato") + manager->ButtonGlyphWidth() + 4)
      << "caption and glyph side by side";
  gera->SetEnabled(false);
  pumpUntilIdle();
  captureClient(window(), shot);
  EXPECT_EQ(hexOf(pixelAt(shot, gx + 8, gy + 8)), hexOf(GetSysColor(COLOR_BTNSHADOW))) << "greyed when disabled";
}

// Down, hot and pressed looks of a checked button with a glyph in the Standard look: a
// down button sits on the dither pattern inside a sunken edge with its glyph one pixel
// right and down; a hot one gets a raised edge; held down under the mouse, a sunken edge
// and the glyph moved again.
TEST_F(ToolbarTest, GlyphButtonsShowDownHotAndPressedLooks) {
  manager->SetStyle(bmsStandard);
  std::unique_ptr<TBitmap> glyph = squareGlyph(clRed);
  gera->SetGlyph(glyph.get());
  gera->SetButtonStyle(bsChecked);
  pumpUntilIdle();
  TRect r = link(0)->ItemRect();
  ASSERT_EQ(r.right - r.left, manager->ButtonGlyphWidth()) << "a glyph button is one glyph square wide";
  Integer gx = r.left + (r.right - r.left - 16) / 2, gy = r.top + (r.bottom - r.top - 16) / 2;
  uint32_t face = GetSysColor(COLOR_BTNFACE), light = GetSysColor(COLOR_BTNHIGHLIGHT);
  uint32_t shadow = GetSysColor(COLOR_BTNSHADOW), red = 0x0000FF;
  TBitmap shot;
  // Moves the pointer off and waits until no view is selected, so a hot frame cannot be mistaken
  // for the look under test.
  auto away = [&] {
    moveMouseTo(Point(5, 600));
    pumpUntil([&] { return window()->SelectedControl() == nullptr; });
    pumpUntilIdle();
  };

  away();
  captureClient(window(), shot);
  EXPECT_EQ(hexOf(pixelAt(shot, gx + 4, gy + 4)), hexOf(red)) << "normal: the glyph in its place";
  EXPECT_EQ(hexOf(pixelAt(shot, r.left, r.top)), hexOf(face)) << "normal: no edge";

  gera->SetDown(true);
  pumpUntilIdle();
  captureClient(window(), shot);
  savePng(shot, "toolbar-down");
  EXPECT_EQ(hexOf(pixelAt(shot, r.left, r.top + 3)), hexOf(shadow)) << "down: sunken edge";
  // Offset 4 is the square's first pixel. Drawn one pixel further, the square covers 5 to 12 and
  // leaves 4 free, which is how these two checks tell the positions apart.
  EXPECT_NE(hexOf(pixelAt(shot, gx + 4, gy + 4)), hexOf(red)) << "down: no glyph at its normal corner";
  EXPECT_EQ(hexOf(pixelAt(shot, gx + 5, gy + 5)), hexOf(red)) << "down: the glyph one pixel right and down";
  // The dither: neighbouring face pixels outside the glyph alternate highlight and face.
  uint32_t d0 = pixelAt(shot, r.left + 2, r.top + 2), d1 = pixelAt(shot, r.left + 3, r.top + 2);
  EXPECT_NE(d0, d1) << "down: the face is a checkerboard";
  // Either order is accepted, because which colour comes first depends on where the pattern
  // starts.
  EXPECT_TRUE((d0 == light && d1 == face) || (d0 == face && d1 == light)) << hexOf(d0) << " " << hexOf(d1);
  // Released again, so that the hot and pressed looks below start from a button that is up.
  gera->SetDown(false);

  moveMouseTo(screenCentre(0));
  pumpUntil([&] { return window()->SelectedControl() == link(0)->Control(); });
  pumpUntilIdle();
  captureClient(window(), shot);
  EXPECT_EQ(hexOf(pixelAt(shot, r.left, r.top + 3)), hexOf(light)) << "hot: raised edge";
  EXPECT_EQ(hexOf(pixelAt(shot, gx + 4, gy + 4)), hexOf(red)) << "hot: the glyph stays";

  // The button is held while the picture is taken, and the release follows further down. The
  // glyph's move therefore comes from the press alone, since the button is not down yet.
  leftButton(true);
  pumpUntil([&] { return window()->PressedControl() != nullptr; });
  pumpUntilIdle();
  captureClient(window(), shot);
  savePng(shot, "toolbar-pressed");
  EXPECT_EQ(hexOf(pixelAt(shot, r.left, r.top + 3)), hexOf(shadow)) << "pressed: sunken edge";
  EXPECT_EQ(hexOf(pixelAt(shot, gx + 5, gy + 5)), hexOf(red)) << "pressed: the glyph moves";
  leftButton(false);
  pumpUntil([&] { return !rec.log.empty(); });
  // The button was up before this click. The toggle is done by the time the handler writes to the
  // log, so the state can be read now.
  EXPECT_TRUE(gera->Down()) << "the click toggled the checked button";
}

// A change of the system colours that came while no bar manager's form was there to hear
// of it: the bars made afterwards paint the dither of a down button in the new face colour.
class ColourChangeBeforeTheBarsTest : public BarTest {
protected:
  void SetUp() override {
    const COLORREF old = GetSysColor(COLOR_BTNFACE);
    // Chooses between two colours so that the new face differs from the present one. With the same
    // colour the test would pass without any change having happened.
    newFace = old == RGB(200, 180, 120) ? RGB(190, 170, 110) : RGB(200, 180, 120);
    // The change must come before the base class builds the form: the point is that no manager's
    // form exists yet to receive the notice.
    change = std::make_unique<SystemColourChange>(COLOR_BTNFACE, newFace);
    BarTest::SetUp();
  }
  void TearDown() override {
    // The form and its bars go first, while the changed colour is still in force, and the change
    // ends after them.
    BarTest::TearDown();
    change.reset();
  }
  COLORREF newFace = 0;
  std::unique_ptr<SystemColourChange> change;
};

TEST_F(ColourChangeBeforeTheBarsTest, ADownButtonsDitherTakesTheNewFace) {
  TdxBarButton* gera = button("Gera", "Gerar estrato");
  std::unique_ptr<TBitmap> glyph = squareGlyph(clRed);
  gera->SetGlyph(glyph.get());
  gera->SetButtonStyle(bsChecked);
  TdxBar* bar = dockedBar({gera});
  manager->SetStyle(bmsStandard);
  bar->SetVisible(true);
  showAndActivate(form.get());
  moveMouseTo(Point(5, 600));
  // The window may not exist on the first passes, so Control is tested before it is used.
  pumpUntil([&] { return bar->Control() && bar->Control()->SelectedControl() == nullptr; });
  gera->SetDown(true);
  pumpUntilIdle();
  TRect r = bar->ItemLinks()->Items(0)->ItemRect();
  TBitmap shot;
  captureClient(bar->Control(), shot);
  uint32_t d0 = pixelAt(shot, r.left + 2, r.top + 2), d1 = pixelAt(shot, r.left + 3, r.top + 2);
  uint32_t light = GetSysColor(COLOR_BTNHIGHLIGHT);
  // As the start of the pattern is not fixed, either pixel may hold the new face colour. A pattern
  // kept from before the change would show the old one.
  EXPECT_TRUE((d0 == newFace && d1 == light) || (d0 == light && d1 == newFace))
      << hexOf(d0) << " " << hexOf(d1) << ", the new face is " << hexOf(newFace);
}

// Disabled glyphs: embossed (a highlight copy one pixel right and down under a shadow
// copy), or, with faded disabled images, tinted three quarters towards 70 % shadow.
TEST_F(ToolbarTest, DisabledGlyphsAreEmbossedOrFaded) {
  std::unique_ptr<TBitmap> glyph = squareGlyph(clRed);
  gera->SetGlyph(glyph.get());
  gera->SetEnabled(false);
  pumpUntilIdle();
  TRect r = link(0)->ItemRect();
  Integer gx = r.left + (r.right - r.left - 16) / 2, gy = r.top + (r.bottom - r.top - 16) / 2;
  TBitmap shot;
  captureClient(window(), shot);
  // The shadow copy covers 4 to 11 and the highlight copy 5 to 12. Offset 4 is thus pure shadow,
  // offset 12 pure highlight, and offset 3 lies outside both.
  EXPECT_EQ(hexOf(pixelAt(shot, gx + 4, gy + 4)), hexOf(GetSysColor(COLOR_BTNSHADOW))) << "embossed: shadow";
  EXPECT_EQ(hexOf(pixelAt(shot, gx + 12, gy + 12)), hexOf(GetSysColor(COLOR_BTNHIGHLIGHT)))
      << "embossed: the highlight copy shows below and right";
  EXPECT_EQ(hexOf(pixelAt(shot, gx + 3, gy + 3)), hexOf(GetSysColor(COLOR_BTNFACE)));

  manager->SetMakeDisabledImagesFaded(true);
  pumpUntilIdle();
  captureClient(window(), shot);
  // Red through the tint: luminance 77 * 255 >> 8, lightened; each channel three quarters
  // the fade colour and one quarter that grey.
  COLORREF s = GetSysColor(COLOR_BTNSHADOW);
  // Mixes 70 percent of a shadow channel with 30 percent of white. A channel of 128 gives (8960 +
  // 7650) / 100 = 166.
  auto fadeChannel = [](Integer c) { return (c * 70 + 255 * 30) / 100; };
  // The luminance of red comes to 19635 >> 8 = 76. Lightening it gives (14592 + 16320) >> 8 = 120.
  // The integer shifts cut off the remainder, and the test repeats them so that the colours match
  // exactly.
  Integer l = (((77 * 255) >> 8) * 192 + 16320) >> 8;
  // For a shadow channel of 128, (166 * 192 + 120 * 64) >> 8 gives 154.
  auto tinted = [&](Integer f) { return (fadeChannel(f) * 192 + l * 64) >> 8; };
  COLORREF expected = RGB(tinted(GetRValue(s)), tinted(GetGValue(s)), tinted(GetBValue(s)));
  EXPECT_EQ(hexOf(pixelAt(shot, gx + 4, gy + 4)), hexOf(expected)) << "faded";
  EXPECT_EQ(hexOf(pixelAt(shot, gx + 12, gy + 12)), hexOf(GetSysColor(COLOR_BTNFACE))) << "faded: no emboss";
}

// Captions: an ampersand underlines the next letter, a doubled one shows as one; disabled
// captions are embossed.
TEST_F(ToolbarTest, CaptionsUnderlineTheirMnemonicAndEmbossWhenDisabled) {
  // Takes a new picture on each call and counts the pixels of one colour inside the rectangle, so
  // the caller only has to pump before it.
  auto countIn = [&](const TRect& r, uint32_t color) {
    TBitmap shot;
    captureClient(window(), shot);
    Integer n = 0;
    for (Integer x = r.left; x < r.right; ++x)
      for (Integer y = r.top; y < r.bottom; ++y) n += pixelAt(shot, x, y) == color;
    return n;
  };
  moveMouseTo(Point(5, 600));
  // A hot frame contains highlight pixels and would spoil the count of 0 expected for an enabled
  // caption.
  pumpUntil([&] { return window()->SelectedControl() == nullptr; });
  uint32_t text = GetSysColor(COLOR_BTNTEXT);
  gera->SetCaption("Gerar");
  pumpUntilIdle();
  // The same word without a marker is the yardstick: both captions draw the same letters, so
  // additional text pixels can only be the underline.
  Integer plain = countIn(link(0)->ItemRect(), text);
  gera->SetCaption("&Gerar");
  pumpUntilIdle();
  EXPECT_EQ(link(0)->Control()->GetWidth(), textWidth("Gerar") + manager->Font()->Size()) << "the marker takes no room";
  Integer underlined = countIn(link(0)->ItemRect(), text);
  EXPECT_GT(underlined, plain) << "the G is underlined";
  // The doubled ampersand takes the room of a single one, so the width is compared with that of
  // "A&B".
  gera->SetCaption("A&&B");
  pumpUntilIdle();
  EXPECT_EQ(link(0)->Control()->GetWidth(), textWidth("A&B") + manager->Font()->Size());

  gera->SetCaption("Gerar");
  pumpUntilIdle();
  EXPECT_EQ(countIn(link(0)->ItemRect(), GetSysColor(COLOR_BTNHIGHLIGHT)), 0) << "enabled: no highlight copy";
  gera->SetEnabled(false);
  pumpUntilIdle();
  EXPECT_GT(countIn(link(0)->ItemRect(), GetSysColor(COLOR_BTNHIGHLIGHT)), 0) << "disabled: highlight copy";
  EXPECT_EQ(countIn(link(0)->ItemRect(), text), 0) << "disabled: no text colour";
  EXPECT_GT(countIn(link(0)->ItemRect(), GetSysColor(COLOR_BTNSHADOW)), 0) << "disabled: shadow copy";
}

// The mark of the Enhanced look: an arrow at the bar's end, raised while the mouse is
// over it; with links left out for want of room, chevrons too. The Standard look shows
// its mark only when links are hidden.
TEST_F(ToolbarTest, TheMarkShowsHiddenLinksAndFollowsTheMouse) {
  TRect mark = window()->MarkRect();
  EXPECT_EQ(mark.right - mark.left, TdxBarControl::MarkSize);
  EXPECT_EQ(mark.bottom - mark.top, window()->ClientHeight());
  EXPECT_EQ(mark.right, window()->ClientWidth());
  // Two pixels below the mark's top edge and in the middle of its width. MarkRect is in client
  // coordinates, hence the conversion before the pointer is moved.
  TPoint inMark = Point((mark.left + mark.right) / 2, 2);
  TPoint screen = inMark;
  ClientToScreen(window()->Handle(), &screen);
  moveMouseTo(screen);
  // MarkState is 1 while the pointer is over the mark and 0 when it is not.
  pumpUntil([&] { return window()->MarkState() == 1; });
  TBitmap shot;
  captureClient(window(), shot);
  EXPECT_EQ(window()->MarkState(), 1);
  EXPECT_EQ(hexOf(pixelAt(shot, mark.left, mark.top + 5)), hexOf(GetSysColor(COLOR_BTNHIGHLIGHT))) << "hot mark";
  moveMouseTo(Point(5, 600));
  pumpUntil([&] { return window()->MarkState() == 0; });
  EXPECT_EQ(window()->MarkState(), 0) << "the mark goes back when the mouse leaves";

  // Less room than the bar needs: the second link is left out and the mark tells.
  form->SetWidth(window()->Width() - link(1)->Control()->GetWidth() + 20 + (form->Width() - form->ClientWidth()));
  // The form's client width now equals the bar's width less the second button plus 20 pixels.
  // Those 20 pixels are too few for the button, so it is left out while the first still fits.
  pumpUntilIdle();
  EXPECT_TRUE(window()->LinksHidden());
  EXPECT_TRUE(IsRectEmpty(&link(1)->ItemRect())) << "a link that does not fit has no place";
  captureClient(window(), shot);
  savePng(shot, "toolbar-hidden-links");
  // Fetched again, because the mark has moved with the bar's new right end.
  mark = window()->MarkRect();
  bool chevron = false;
  for (Integer x = mark.left; x < mark.right; ++x)
    for (Integer y = 3; y < 10; ++y) chevron = chevron || pixelAt(shot, x, y) == GetSysColor(COLOR_BTNTEXT);
  EXPECT_TRUE(chevron) << "chevrons in the mark";

  manager->SetStyle(bmsStandard);
  // With quick customization off, hidden links are the only reason left for a mark. The last step
  // removes that reason too by widening the form.
  bar->SetAllowQuickCustomizing(false);
  pumpUntilIdle();
  EXPECT_TRUE(window()->LinksHidden());
  EXPECT_TRUE(window()->HasMark()) << "links hidden: the mark shows even without quick customization";
  mark = window()->MarkRect();
  EXPECT_EQ(mark.bottom - mark.top, 9) << "the Standard mark is an 11 x 9 box";
  form->SetWidth(600);
  pumpUntilIdle();
  EXPECT_FALSE(window()->LinksHidden());
  EXPECT_FALSE(window()->HasMark()) << "room for every link: no Standard mark";
}

// A multi-line bar that is longer than its row wraps its links into lines; the dock site
// grows to hold them, a link that begins a group at a line start gets a separator across
// the bar, and widening the form brings the links back onto one line.
TEST_F(ToolbarTest, AMultiLineBarWrapsItsLinksAndTheSiteGrows) {
  TdxBarButton* abre = button("Abre", "Abrir projeto");
  TdxBarButton* fecha = button("Fecha", "Fechar projeto");
  bar->ItemLinks()->Add()->SetItem(abre);
  bar->ItemLinks()->Add()->SetItem(fecha);
  // The bar takes the full width of its row, so the width of the form decides where the links
  // wrap.
  bar->SetWholeRow(true);
  bar->SetMultiLine(true);
  form->SetWidth(800);
  pumpUntilIdle();
  TdxDockControl* dock = manager->BuiltInDockControl(dsTop);
  EXPECT_EQ(dock->Height(), 26) << "room for all: one line";
  // Measured while all links are on one line, and used as the unit for the expected heights below.
  Integer lineHeight = link(0)->ItemRect().bottom - link(0)->ItemRect().top;

  // Room for about two buttons per line.
  Integer frame = form->Width() - form->ClientWidth();
  // What the bar needs besides its links: 4 pixels of frame, the grip and the mark.
  Integer nc = 4 + manager->DragMarkSize() + TdxBarControl::MarkSize;
  Integer two = link(0)->Control()->GetWidth() + link(1)->Control()->GetWidth();
  // The first two links fit with 4 pixels to spare, which is too little for a third, so the break
  // falls before link 2.
  form->SetWidth(two + nc + 4 + frame);
  pumpUntilIdle();
  EXPECT_EQ(window()->Width(), form->ClientWidth()) << "a whole-row bar";
  EXPECT_EQ(link(2)->ItemRect().left, 0) << "the third link starts the second line";
  EXPECT_EQ(link(2)->ItemRect().top, link(0)->ItemRect().bottom);
  // With lines of 22 pixels this is 4 + 44 = 48.
  EXPECT_EQ(dock->Height(), 4 + 2 * lineHeight) << "the site holds two lines";
  // The dock site relies on this forecast to reserve room, so it must agree with the height that
  // the layout arrives at.
  EXPECT_EQ(window()->CalcThicknessForLength(window()->Width()), dock->Height());

  // A group separator at the line break is a band across the bar above the new line.
  link(2)->SetBeginGroup(true);
  pumpUntilIdle();
  // The separator adds its 6 pixels to the height instead of the width, because it stands at the
  // start of a line.
  EXPECT_EQ(dock->Height(), 4 + 2 * lineHeight + 6);
  TRect band = link(2)->Control()->SeparatorRect();
  // With 22-pixel lines the band covers rows 22 to 27, and the second line starts at 28. It ends
  // before the mark, which keeps its room at the right.
  EXPECT_EQ(band.top, lineHeight);
  EXPECT_EQ(band.bottom, lineHeight + 6);
  EXPECT_EQ(band.left, 0);
  EXPECT_EQ(band.right, window()->ClientWidth() - TdxBarControl::MarkSize);
  EXPECT_EQ(link(2)->ItemRect().top, lineHeight + 6);
  TBitmap shot;
  captureClient(window(), shot);
  savePng(shot, "toolbar-wrapped");
  // The etched line is a shadow row with a highlight row beneath it, the two middle rows of the
  // six.
  EXPECT_EQ(hexOf(pixelAt(shot, band.left + 20, band.top + 2)), hexOf(GetSysColor(COLOR_BTNSHADOW)))
      << "the etched line across the bar";
  EXPECT_EQ(hexOf(pixelAt(shot, band.left + 20, band.top + 3)), hexOf(GetSysColor(COLOR_BTNHIGHLIGHT)));

  // The wrapped links are clicked like any other.
  clickAt(window(), bartest::linkCentre(link(3)));
  pumpUntil([&] { return !rec.log.empty(); });
  EXPECT_EQ(rec.log, (std::vector<std::string>{"manager:Fecha", "click:Fecha"}));

  form->SetWidth(800);
  pumpUntilIdle();
  EXPECT_EQ(dock->Height(), 26) << "wide again: one line";
  // Link 3 was on the second line, so a top of 0 shows that it has come back to the first.
  EXPECT_EQ(link(3)->ItemRect().top, 0);
}

// The dock colour (the form's colour until set) runs on under the bars; a bar's own
// colour wins, and glyph faces show it.
TEST_F(ToolbarTest, BarsShowTheDockColourOrTheirOwn) {
  moveMouseTo(Point(5, 600));
  pumpUntil([&] { return window()->SelectedControl() == nullptr; });
  EXPECT_TRUE(manager->AutoDockColor());
  EXPECT_EQ(manager->DockColor(), form->Color());
  manager->SetDockColor(clTeal);
  EXPECT_FALSE(manager->AutoDockColor()) << "setting the colour stops following the form";
  pumpUntilIdle();
  TBitmap shot;
  captureClient(manager->BuiltInDockControl(dsTop), shot);
  // Sampled near the right end of the site, beyond the end of the bar, where the dock shows
  // itself.
  EXPECT_EQ(hexOf(pixelAt(shot, shot.Width() - 2, 3)), hexOf(ColorToRGB(clTeal))) << "the dock site";
  captureClient(window(), shot);
  TRect r = link(1)->ItemRect();
  EXPECT_EQ(hexOf(pixelAt(shot, r.left + 1, r.top + 1)), hexOf(ColorToRGB(clTeal))) << "under a caption button";

  // The square has the same fuchsia as its surroundings, so the whole glyph is transparent and
  // even its centre shows what lies behind it.
  std::unique_ptr<TBitmap> glyph = squareGlyph(clFuchsia);
  gera->SetGlyph(glyph.get());
  bar->SetColor(clOlive);
  pumpUntilIdle();
  captureClient(window(), shot);
  r = link(0)->ItemRect();
  EXPECT_EQ(hexOf(pixelAt(shot, (r.left + r.right) / 2, (r.top + r.bottom) / 2)), hexOf(ColorToRGB(clOlive)))
      << "a glyph face shows the bar's colour";
  // Switching the automatic colour on drops the teal set above and takes the form's colour again.
  manager->SetAutoDockColor(true);
  EXPECT_EQ(manager->DockColor(), form->Color());

  // A background bitmap is tiled over the whole client area, one pattern under the links.
  std::unique_ptr<TBitmap> tile = squareGlyph(clBlue);
  bar->SetBackgroundBitmap(tile.get());
  pumpUntilIdle();
  captureClient(window(), shot);
  savePng(shot, "toolbar-background");
  // The tile repeats every 16 pixels with its square at 4 to 11. The points at 5, 21, 37 and 53,
  // in row 21, all fall on offset 5 of a tile.
  for (Integer x : {5, 16 + 5, 32 + 5, 48 + 5})
    EXPECT_EQ(hexOf(pixelAt(shot, x, 16 + 5)), hexOf(ColorToRGB(clBlue))) << "tile square at x=" << x;
  // Offset 1 of each tile is its fuchsia border. It appears as drawn, because a background tile
  // has no transparent colour.
  for (Integer x : {1, 16 + 1, 32 + 1})
    EXPECT_EQ(hexOf(pixelAt(shot, x, 1)), hexOf(ColorToRGB(clFuchsia))) << "tile edge at x=" << x;
}

// A bar docked at the left edge: grip at the top in the frame, links down the bar, and
// captions turned to read downwards unless the bar keeps them level.
TEST_F(BarTest, AVerticalBarTurnsItsCaptions) {
  TdxBarButton* gera = button("Gera", "Gerar estrato");
  TdxBarButton* salva = button("Salva", "Salvar");
  TdxBar* bar = manager->Bars()->Add();
  bar->SetCaption("Lateral");
  bar->SetDockingStyle(dsLeft);
  bar->ItemLinks()->Add()->SetItem(gera);
  bar->ItemLinks()->Add()->SetItem(salva);
  bar->SetVisible(true);
  // The links stand one below the other, so the form needs more height than the fixture gives it.
  form->SetHeight(300);
  showAndActivate(form.get());
  pumpUntilIdle();
  TdxBarControl* window = bar->Control();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->IsRotated());
  TdxBarItemLink* first = bar->ItemLinks()->Items(0);
  TRect r = first->ItemRect();
  // Length and thickness change places on a turned bar: what is the button's width on a horizontal
  // bar is its height here.
  EXPECT_EQ(r.bottom - r.top, textWidth("Gerar estrato") + manager->Font()->Size()) << "the caption runs along the bar";
  EXPECT_EQ(r.right - r.left, std::max(manager->ButtonGlyphWidth(), window->TextSize()));
  EXPECT_EQ(bar->ItemLinks()->Items(1)->ItemRect().top, r.bottom);
  RECT windowRect;
  GetWindowRect(window->Handle(), &windowRect);
  TPoint origin = Point(0, 0);
  ClientToScreen(window->Handle(), &origin);
  // On a vertical bar the grip moves from the left to the top, so it now shifts the client area
  // down.
  EXPECT_EQ(origin.y - windowRect.top, 2 + manager->DragMarkSize()) << "the grip is above the links";
  EXPECT_EQ(manager->BuiltInDockControl(dsLeft)->Width(), window->Width());

  // The text pixels of the first button form a column taller than it is wide.
  auto textBox = [&](const TRect& Item, const std::string& Name) {
    // Finds the smallest rectangle round the caption's pixels. The box starts inside out, from
    // 10000 to -1, so a picture without text leaves right below left and fails the caller's check.
    TBitmap shot;
    captureClient(window, shot);
    savePng(shot, Name);
    TRect box = Rect(10000, 10000, -1, -1);
    for (Integer x = Item.left; x < Item.right; ++x)
      for (Integer y = Item.top; y < Item.bottom; ++y)
        if (pixelAt(shot, x, y) == GetSysColor(COLOR_BTNTEXT)) {
          box.left = std::min(box.left, x);
          box.top = std::min(box.top, y);
          box.right = std::max(box.right, x + 1);
          box.bottom = std::max(box.bottom, y + 1);
        }
    return box;
  };
  TRect box = textBox(r, "toolbar-vertical");
  ASSERT_GT(box.right, box.left) << "the caption is drawn";
  // Turned text must be more than three times as tall as it is wide. The second half of the test
  // asks for the opposite proportion once turning is switched off.
  EXPECT_GT(box.bottom - box.top, 3 * (box.right - box.left)) << "turned: a tall, narrow column of text";

  bar->SetRotateWhenVertical(false);
  pumpUntilIdle();
  // The layout has changed, so the rectangle is read again. Each cell now spans the bar's whole
  // client width.
  r = first->ItemRect();
  EXPECT_EQ(r.right - r.left, window->ClientWidth());
  EXPECT_GE(r.right - r.left, textWidth("Gerar estrato")) << "level captions make the bar as wide as the widest";
  box = textBox(r, "toolbar-vertical-level");
  ASSERT_GT(box.right, box.left);
  EXPECT_GT(box.right - box.left, 2 * (box.bottom - box.top)) << "level text";
}

// On a bar docked left that turns its contents, a sub-item (and a list item, which shows
// as one) lies along the bar in every look: its cell is the turned horizontal one, the bar
// stays as narrow as a glyph square and the caption is drawn whole down the cell.
TEST_F(BarTest, ASubItemOnAVerticalBarLiesAlongItInEveryLook) {
  auto* sub = new TdxBarSubItem(form.get());
  sub->SetName("Arquivos");
  sub->SetCaption("Arquivos");
  // The sub-item gets an entry and the list item a string, so neither of the two is empty.
  sub->ItemLinks()->Add()->SetItem(button("Abrir", "Abrir"));
  auto* list = new TdxBarListItem(form.get());
  list->SetName("Recentes");
  list->SetCaption("Recentes");
  list->Items()->Add("pesquisa.mdb");
  TdxBar* bar = manager->Bars()->Add();
  bar->SetCaption("Lateral");
  bar->SetDockingStyle(dsLeft);
  bar->ItemLinks()->Add()->SetItem(sub);
  bar->ItemLinks()->Add()->SetItem(list);
  bar->SetVisible(true);
  form->SetHeight(360);
  showAndActivate(form.get());
  pumpUntilIdle();
  // The same bar is restyled for each look, and the layout rules must hold in all of them,
  // although each painter measures in its own way.
  for (const auto& [style, name] : bartest::allLooks) {
    SCOPED_TRACE(name);
    manager->SetStyle(style);
    moveMouseTo(Point(700, 700));
    pumpUntilIdle();
    TdxBarControl* window = bar->Control();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->IsRotated());
    const TdxBarItemControlPainter* painter = window->Painter();
    for (Integer i : {0, 1}) {
      TdxBarItemControl* control = bar->ItemLinks()->Items(i)->Control();
      ASSERT_NE(control, nullptr);
      SCOPED_TRACE(control->GetCaption());
      TRect r = bar->ItemLinks()->Items(i)->ItemRect();
      // The painter measures the cell as if it lay level. On the turned bar its height becomes the
      // extent across the bar and its width the extent along it.
      EXPECT_EQ(r.right - r.left, painter->GetSubItemHeight(control)) << "across the bar: the cell's height";
      EXPECT_EQ(r.bottom - r.top, painter->GetSubItemWidth(control)) << "along the bar: the cell's width";
      EXPECT_LT(r.right - r.left, r.bottom - r.top);
    }
    EXPECT_LE(window->ClientWidth(), std::max(manager->ButtonGlyphWidth(), window->TextSize()))
        << "the bar keeps the width of a glyph square";
    TBitmap shot;
    captureClient(window, shot);
    savePng(shot, std::string("toolbar-vertical-subitem-") + name);
    // The caption's dark pixels, above the arrow's box at the cell's bottom.
    TRect r = bar->ItemLinks()->Items(0)->ItemRect();
    // The arrow's share of the cell: half the text size plus half the font height. With a text
    // size of 22 and a font height of -11 that is 11 + 5 = 16 pixels.
    Integer box = window->TextSize() / 2 + std::abs(manager->Font()->Height()) / 2;
    TRect ink = Rect(10000, 10000, -1, -1);
    for (Integer x = r.left; x < r.right; ++x)
      for (Integer y = r.top; y < r.bottom - box; ++y) {
        COLORREF c = pixelAt(shot, x, y);
        // Skips pixels whose channels average 96 or more. Only dark caption pixels are left,
        // whichever text colour or smoothing a look uses.
        if (GetRValue(c) + GetGValue(c) + GetBValue(c) >= 3 * 96) continue;
        ink = Rect(std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1), std::max(ink.bottom, y + 1));
      }
    ASSERT_GT(ink.right, ink.left) << "the caption is drawn";
    // The measured text width includes a little room around the letters, which leaves no ink, so
    // two pixels are allowed for.
    EXPECT_GE(ink.bottom - ink.top, textWidth("Arquivos") - 2) << "the whole caption runs down the cell";
    EXPECT_GT(ink.bottom - ink.top, 3 * (ink.right - ink.left)) << "turned";
  }
}

// A sub-item on a toolbar has a view of its own: its caption with a small arrow pointing
// down at its end (none on the main menu bar).
TEST_F(ToolbarTest, ASubItemShowsItsCaptionWithAnArrow) {
  addArquivos();
  pumpUntilIdle();
  // This local variable hides the fixture's link() function for the rest of the test.
  TdxBarItemLink* link = bar->ItemLinks()->Items(2);
  ASSERT_NE(dynamic_cast<TdxBarSubItemControl*>(link->Control()), nullptr);
  // The font height is negative, so it is negated first: -11 gives 11 / 2 = 5. The arrow counts
  // twice in the width, besides half of the text size.
  Integer arrowSize = -manager->Font()->Height() / 2;
  Integer expected = textWidth("Arquivos") + 2 * arrowSize + window()->TextSize() / 2;
  EXPECT_EQ(link->Control()->GetWidth(), expected);
  EXPECT_EQ(link->Control()->GetHeight(), window()->TextSize());
  moveMouseTo(Point(5, 600));
  pumpUntil([&] { return window()->SelectedControl() == nullptr; });
  TBitmap shot;
  captureClient(window(), shot);
  savePng(shot, "toolbar-subitem");
  TRect r = link->ItemRect();
  Integer box = window()->TextSize() / 2 + std::abs(manager->Font()->Height()) / 2;
  auto textPixelsIn = [&](Integer Left, Integer Right) {
    Integer n = 0;
    for (Integer x = Left; x < Right; ++x)
      for (Integer y = r.top; y < r.bottom; ++y) n += pixelAt(shot, x, y) == GetSysColor(COLOR_BTNTEXT);
    return n;
  };
  // The cell is split where the arrow's box begins. Text-coloured pixels on both sides show that
  // caption and arrow are both drawn and do not replace each other.
  EXPECT_GT(textPixelsIn(r.right - box, r.right), 0) << "the arrow";
  EXPECT_GT(textPixelsIn(r.left, r.right - box), 0) << "the caption";

  // The main menu bar drops the arrow's part of the width, half of the text size, and keeps the
  // rest of the formula.
  bar->SetIsMainMenu(true);
  pumpUntilIdle();
  EXPECT_EQ(link->Control()->GetWidth(), textWidth("Arquivos") + 2 * arrowSize) << "no arrow on the main menu bar";
}

// The sub-item's view measures in its bar's font (caption and arrow); without its caption
// it is a glyph square with the arrow.
TEST_F(ToolbarTest, ASubItemIsMeasuredInItsBarsFontAndWithoutCaptionIsAGlyphSquare) {
  // Wide enough for the three links in the doubled font: a shorter bar leaves the last out.
  form->SetWidth(900);
  TdxBarSubItem* sub = addArquivos();
  // Setting a size gives the bar a font of its own, which is what makes OwnFontHandle the right
  // handle to measure with below.
  bar->Font()->SetSize(manager->Font()->Size() * 2);
  pumpUntilIdle();
  TdxBarItemLink* link = bar->ItemLinks()->Items(2);
  ASSERT_NE(link->Control(), nullptr) << "the sub-item shows";
  LOGFONTA font{};
  // The expected arrow size comes from the pixel height of the font really in use, not from the
  // manager's font.
  GetObjectA(bar->OwnFontHandle(), sizeof(font), &font);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bar->OwnFontHandle());
  SIZE size{0, 0};
  // The fixture's textWidth measures in the manager's font and would give about half the width
  // here. The 8 is the number of letters in "Arquivos".
  GetTextExtentPoint32A(dc, "Arquivos", 8, &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  Integer arrowSize = -font.lfHeight / 2;
  EXPECT_EQ(link->Control()->GetWidth(), size.cx + 2 * arrowSize + window()->TextSize() / 2);
  EXPECT_EQ(link->Control()->GetHeight(), window()->TextSize());

  sub->SetShowCaption(false);
  pumpUntilIdle();
  EXPECT_EQ(link->Control()->GetWidth(), manager->ButtonGlyphWidth() + window()->TextSize() / 2);
  EXPECT_EQ(link->Control()->GetHeight(), manager->ButtonGlyphHeight());
  moveMouseTo(Point(5, 600));
  pumpUntil([&] { return window()->SelectedControl() == nullptr; });
  TBitmap shot;
  captureClient(window(), shot);
  savePng(shot, "toolbar-subitem-no-caption");
  TRect r = link->ItemRect();
  // The region before this box is where a caption would stand. It is searched for text-coloured
  // pixels, and the count must be 0.
  Integer text = 0, box = window()->TextSize() / 2 + std::abs(font.lfHeight) / 2;
  for (Integer x = r.left; x < r.right - box; ++x)
    for (Integer y = r.top; y < r.bottom; ++y) text += pixelAt(shot, x, y) == GetSysColor(COLOR_BTNTEXT);
  EXPECT_EQ(text, 0) << "no caption drawn before the arrow's box";
}

// The caption the looks draw for a floating bar: the bar's caption on the caption colour,
// the close button at the right, the mark's arrow at the left and a line under the band.
// A band with no room for text keeps its close button and mark.
TEST_F(ToolbarTest, TheFloatingCaptionShowsTextCloseButtonAndMark) {
  // The painter draws into a bitmap here, so no floating window is needed. The docked bar only
  // lends its caption, colours and state.
  const TdxBarItemControlPainter* painter = dxBarPainterOf(bmsStandard);
  Integer h = painter->GetCaptionHeight();
  ASSERT_GT(h, 0);
  // The additional pixel is the line under the band.
  EXPECT_EQ(painter->GetFloatingCaptionHeight(), h + 1);
  COLORREF caption = painter->GetCaptionColor(window(), window()->IsFormActive());
  COLORREF text = GetSysColor(COLOR_CAPTIONTEXT);
  // If caption and text had the same colour, counting text pixels could not tell writing from
  // background.
  ASSERT_NE(caption, text);
  HBRUSH lineBrush = CreateSolidBrush(RGB(255, 0, 0));
  // The second width leaves just 10 pixels beside a close button as wide as the band is high, too
  // few for any text.
  for (Integer width : {220, h + 10}) {
    TBitmap picture;
    // At 24 bits per pixel colours are stored exactly, so the comparisons do not depend on the
    // display's colour depth.
    picture.SetPixelFormat(pf24bit);
    picture.SetSize(width, h + 1);
    HDC dc = picture.Canvas()->Handle();
    TRect all = Rect(0, 0, width, h + 1);
    // Gives the picture a known background, so that pixels the painter leaves alone hold no random
    // colour.
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    painter->DrawFloatingCaption(window(), dc, lineBrush, window()->BackgroundBrush(), Rect(0, 0, width, h));
    if (width == 220) savePng(picture, "floating-caption");
    auto count = [&](Integer Left, Integer Right, COLORREF Color) {
      Integer n = 0;
      for (Integer x = Left; x < Right; ++x)
        for (Integer y = 0; y < h; ++y) n += pixelAt(picture, x, y) == Color;
      return n;
    };
    // Rows 0 to h - 1 are the band, so row h is the line. The red brush occurs nowhere else in the
    // picture.
    EXPECT_EQ(hexOf(pixelAt(picture, width / 2, h)), hexOf(RGB(255, 0, 0))) << width << ": the line under the band";
    EXPECT_EQ(hexOf(pixelAt(picture, width - 1, h / 2)), hexOf(caption)) << width << ": the close button's frame";
    // The close button is a square of side h at the right end. One pixel on each side is left out,
    // so the frame is not counted.
    EXPECT_GT(count(width - h + 1, width - 1, GetSysColor(COLOR_BTNTEXT)), 0) << width << ": the close cross";
    EXPECT_GT(count(0, 13, text), 0) << width << ": the mark's arrow";
    if (width == 220) EXPECT_GT(count(16, width - h, text), 10) << "the caption text";
  }
  // The brush is shared by both rounds, so it is freed after the loop.
  DeleteObject(lineBrush);
}

// --- Images from the manager's image lists.

class ImageListTest : public ToolbarTest {
protected:
  // Three lists with one image each, told apart by colour: red, blue and lime. Only the red one is
  // given to the manager here; the tests assign the others when they need them.
  void SetUp() override {
    ToolbarTest::SetUp();
    images = listOf({clRed});
    hot = listOf({clBlue});
    disabled = listOf({clLime});
    manager->SetImages(images);
    gera->SetImageIndex(0);
    pumpUntilIdle();
  }
  // A list owned by the form with one 16 x 16 square image (on fuchsia) per colour.
  TImageList* listOf(std::initializer_list<TColor> Colors) {
    auto* list = new TImageList(form.get());
    // The temporary bitmap is gone at the end of the statement, so the list has to take its own
    // copy of the pixels. No mask is passed: the fuchsia background decides what is transparent.
    for (TColor c : Colors) list->Add(squareGlyph(c).get(), nullptr);
    return list;
  }
  // The colour at the centre of the glyph of link i, and at a corner of its glyph square.
  uint32_t glyphCentre(Integer i, Integer Offset = 8) {
    // Pumps first, so a caller may change a property and ask for the colour right away. Offset 8
    // hits the image's square, offset 1 its transparent border.
    pumpUntilIdle();
    TRect r = link(i)->ItemRect();
    Integer gx = r.left + (manager->ButtonGlyphWidth() - 16) / 2, gy = r.top + (r.bottom - r.top - 16) / 2;
    TBitmap shot;
    captureClient(window(), shot);
    return pixelAt(shot, gx + Offset, gy + Offset);
  }
  TImageList* images = nullptr;
  TImageList* hot = nullptr;
  TImageList* disabled = nullptr;
};

TEST_F(ImageListTest, AnImageListGlyphShowsNormalHotAndDisabled) {
  // The same metrics as a bitmap glyph of the list's size: glyph only, no caption.
  std::unique_ptr<TBitmap> glyph = squareGlyph(clRed);
  // The second button gets an ordinary bitmap of the same 16 pixels as a yardstick for the width
  // of the button with a list image.
  salva->SetGlyph(glyph.get());
  pumpUntilIdle();
  ASSERT_TRUE(link(0)->Control()->HasImage());
  EXPECT_EQ(link(0)->Control()->GetWidth(), link(1)->Control()->GetWidth()) << "sized like a 16-pixel bitmap glyph";
  EXPECT_LT(link(0)->Control()->GetWidth(), textWidth("Gerar estrato")) << "no caption beside the image";
  EXPECT_EQ(hexOf(glyphCentre(0)), hexOf(0x0000FF)) << "the list's red image";
  EXPECT_EQ(hexOf(glyphCentre(0, 1)), hexOf(GetSysColor(COLOR_BTNFACE))) << "the background colour is transparent";

  // Both lists are addressed with the item's one ImageIndex, so index 0 means the blue image when
  // hot and the lime one when disabled.
  manager->SetHotImages(hot);
  manager->SetDisabledImages(disabled);
  moveMouseTo(screenCentre(0));
  pumpUntil([&] { return window()->SelectedControl() == link(0)->Control(); });
  TBitmap shot;
  captureClient(window(), shot);
  savePng(shot, "toolbar-imagelist-hot");
  // With red in the lowest byte, 0xFF0000 is blue.
  EXPECT_EQ(hexOf(glyphCentre(0)), hexOf(0xFF0000)) << "hot: the hot list's blue image";
  moveMouseTo(Point(5, 600));
  pumpUntil([&] { return window()->SelectedControl() == nullptr; });
  captureClient(window(), shot);
  savePng(shot, "toolbar-imagelist-normal");
  EXPECT_EQ(hexOf(glyphCentre(0)), hexOf(0x0000FF)) << "not hot: the normal image again";

  gera->SetEnabled(false);
  captureClient(window(), shot);
  EXPECT_EQ(hexOf(glyphCentre(0)), hexOf(0x00FF00)) << "disabled: the disabled list's image, as it is";
  // The pointer is over the button, and the hot list has an image for it, yet the disabled state
  // takes precedence.
  moveMouseTo(screenCentre(0));
  pumpUntilIdle();
  EXPECT_EQ(hexOf(glyphCentre(0)), hexOf(0x00FF00)) << "a disabled view does not take the hot image";
  moveMouseTo(Point(5, 600));
  pumpUntil([&] { return window()->SelectedControl() == nullptr; });
  captureClient(window(), shot);
  savePng(shot, "toolbar-imagelist-disabled");
  // Without a disabled list the normal image has to serve, drawn embossed. Its centre is covered
  // by the shadow copy.
  manager->SetDisabledImages(nullptr);
  EXPECT_EQ(hexOf(glyphCentre(0)), hexOf(GetSysColor(COLOR_BTNSHADOW))) << "no disabled list: embossed";
  manager->SetMakeDisabledImagesFaded(true);
  EXPECT_NE(hexOf(glyphCentre(0)), hexOf(GetSysColor(COLOR_BTNSHADOW))) << "faded: tinted, not embossed";
  EXPECT_NE(hexOf(glyphCentre(0)), hexOf(0x0000FF));
}

// A bitmap glyph of a disabled item has no counterpart in the disabled list: it is still
// drawn disabled when the manager has one.
TEST_F(ImageListTest, ADisabledBitmapGlyphStaysDisabledBesideADisabledList) {
  std::unique_ptr<TBitmap> glyph = squareGlyph(clRed);
  salva->SetGlyph(glyph.get());
  salva->SetEnabled(false);
  manager->SetDisabledImages(disabled);
  // Shadow at the centre means embossed. Red would mean that the glyph was drawn as if enabled,
  // lime that the list's image had been taken for it.
  EXPECT_EQ(hexOf(glyphCentre(1)), hexOf(GetSysColor(COLOR_BTNSHADOW)));
}

TEST_F(ImageListTest, AnIndexOutsideTheListShowsTheCaption) {
  // Measured while image 0 is in place, for comparison in the last case, which sets that index
  // again.
  Integer withImage = link(0)->Control()->GetWidth();
  struct Case {
    Integer index;
    bool image;
  };
  // The list holds a single image, so -1 and 1 lie just outside it on either side. The valid index
  // comes last to show that the image returns.
  for (const Case& c : {Case{-1, false}, Case{1, false}, Case{0, true}}) {
    gera->SetImageIndex(c.index);
    EXPECT_EQ(link(0)->Control()->HasImage(), c.image) << c.index;
    EXPECT_EQ(link(0)->Control()->GetWidth(), c.image ? withImage : textWidth("Gerar estrato") + manager->Font()->Size())
        << c.index;
  }
}

TEST_F(ImageListTest, ListChangesAndFreedListsRefreshTheBar) {
  // Index 1 points past the only image, so the button starts out with its caption. Adding an image
  // later makes the same index valid without any call to the item or the bar.
  gera->SetImageIndex(1);
  Integer captionWidth = window()->Width();
  images->Add(squareGlyph(clBlue).get(), nullptr);
  EXPECT_TRUE(link(0)->Control()->HasImage()) << "the list's new image is seen at once";
  EXPECT_LT(window()->Width(), captionWidth) << "the bar is laid out again";
  EXPECT_EQ(hexOf(glyphCentre(0)), hexOf(0xFF0000));

  // One list now serves in three places, so freeing it has to clear all three references and not
  // just the first one found.
  manager->SetHotImages(images);
  manager->SetDisabledImages(images);
  delete images;
  images = nullptr;
  EXPECT_EQ(manager->Images(), nullptr) << "a freed list is dropped from every place";
  EXPECT_EQ(manager->HotImages(), nullptr);
  EXPECT_EQ(manager->DisabledImages(), nullptr);
  EXPECT_FALSE(link(0)->Control()->HasImage());
  // Without a list the button shows its caption again, so the bar returns to the width measured at
  // the start.
  EXPECT_EQ(window()->Width(), captionWidth);
  moveMouseTo(screenCentre(0));
  pumpUntil([&] { return window()->SelectedControl() == link(0)->Control(); });
  EXPECT_EQ(window()->SelectedControl(), link(0)->Control()) << "the bar keeps working";
  moveMouseTo(Point(5, 600));
  pumpUntil([&] { return window()->SelectedControl() == nullptr; });

  // The change link follows the list that replaced another; the former one may go.
  manager->SetImages(hot);
  // The manager has moved on from the hot list, so it must no longer react to that list's end when
  // it is deleted next.
  manager->SetImages(disabled);
  delete hot;
  hot = nullptr;
  EXPECT_EQ(manager->Images(), disabled) << "freeing a former list leaves the current one";
  // The current list has just one image and the item still asks for index 1, so the button shows
  // no image until the next line adds a second.
  EXPECT_FALSE(link(0)->Control()->HasImage());
  disabled->Add(squareGlyph(clYellow).get(), nullptr);
  EXPECT_TRUE(link(0)->Control()->HasImage()) << "the current list's change is heard";
  // With red in the lowest byte, 0x00FFFF is yellow, the image just added.
  EXPECT_EQ(hexOf(glyphCentre(0)), hexOf(0x00FFFF));
}

// A list of Size-pixel images holding one yellow square on fuchsia, 2 pixels in.
TImageList* squareList(TComponent* Owner, Integer Size) {
  auto* list = new TImageList(Owner);
  // The image size is set before the picture is added, because an image list cuts its images to
  // the size it has at that moment.
  list->SetWidth(Size);
  list->SetHeight(Size);
  TBitmap picture;
  picture.SetWidth(Size);
  picture.SetHeight(Size);
  picture.Canvas()->Brush()->SetColor(clFuchsia);
  picture.Canvas()->FillRect(Rect(0, 0, Size, Size));
  picture.Canvas()->Brush()->SetColor(clYellow);
  // The square runs from 2 to Size - 3, so for 32 pixels it covers 2 to 29 and for 24 pixels 2 to
  // 21.
  picture.Canvas()->FillRect(Rect(2, 2, Size - 2, Size - 2));
  list->Add(&picture, nullptr);
  return list;
}

TEST_F(ImageListTest, LargeIconsTakeTheLargeListWhenAskedElseDoubleTheSmallImage) {
  manager->SetLargeImages(squareList(form.get(), 32));
  manager->SetLargeIcons(true);
  struct Case {
    bool useLarge;
    uint32_t centre, nearCorner;
  };
  // The small image doubled: its square spans 8..23; the large image's spans 2..29.
  for (const Case& c : {Case{false, 0x0000FF, GetSysColor(COLOR_BTNFACE)}, Case{true, 0x00FFFF, 0x00FFFF}}) {
    // The large list is assigned in both cases. This switch alone decides whether it is used or
    // the small image is drawn at double size.
    manager->SetUseLargeImagesForLargeIcons(c.useLarge);
    pumpUntilIdle();
    TRect r = link(0)->ItemRect();
    Integer gx = r.left + (manager->ButtonGlyphWidth() - 32) / 2, gy = r.top + (r.bottom - r.top - 32) / 2;
    TBitmap shot;
    captureClient(window(), shot);
    EXPECT_EQ(hexOf(pixelAt(shot, gx + 16, gy + 16)), hexOf(c.centre)) << c.useLarge;
    // Offset 4 separates the two: it lies before the doubled square that begins at 8, where the
    // face shows through, but inside the large image's square.
    EXPECT_EQ(hexOf(pixelAt(shot, gx + 4, gy + 4)), hexOf(c.nearCorner)) << c.useLarge;
  }
}

// Large images of another size than 32 give the buttons their own size: 24 pixels here,
// drawn whole and unstretched.
TEST_F(ImageListTest, LargeImagesOfAnotherSizeSizeTheButtons) {
  manager->SetUseLargeImagesForLargeIcons(true);
  manager->SetLargeIcons(true);
  manager->SetLargeImages(squareList(form.get(), 24));
  pumpUntilIdle();
  const TdxBarItemControlPainter* painter = manager->PainterClass();
  EXPECT_EQ(manager->ImageSize(), 24);
  // The button is the image plus what the current look adds around it. Asking the painter for that
  // margin keeps the test independent of the look.
  EXPECT_EQ(manager->ButtonGlyphWidth(), 24 + painter->GetButtonExtraWidth());
  EXPECT_EQ(manager->ButtonGlyphHeight(), 24 + painter->GetButtonExtraHeight());
  TRect r = link(0)->ItemRect();
  EXPECT_EQ(r.bottom - r.top, manager->ButtonGlyphHeight()) << "the button is as high as the image asks";
  Integer gx = r.left + (manager->ButtonGlyphWidth() - 24) / 2, gy = r.top + (r.bottom - r.top - 24) / 2;
  TBitmap shot;
  captureClient(window(), shot);
  savePng(shot, "large-images-24");
  EXPECT_EQ(hexOf(pixelAt(shot, gx + 12, gy + 12)), hexOf(0x00FFFF));
  // The square begins at offset 2 and not at 1. Both checks together fix its edge to the pixel; a
  // stretched image would shift it.
  EXPECT_EQ(hexOf(pixelAt(shot, gx + 2, gy + 2)), hexOf(0x00FFFF)) << "the image's own square, not stretched";
  EXPECT_NE(hexOf(pixelAt(shot, gx + 1, gy + 1)), hexOf(0x00FFFF));
}

// --- Actions and shortcuts.

TEST_F(ToolbarTest, AnActionGivesTheItemItsStateAndRunsWhenClicked) {
  auto* action = new TAction(form.get());
  action->SetCaption("Abrir Projeto");
  action->SetHint("Abre um projeto");
  action->SetHelpContext(7);
  // No image list is set in this fixture, so the index is passed on but gives no picture, and the
  // button goes on showing its caption.
  action->SetImageIndex(2);
  action->SetShortCut(ShortCut('O', {ssCtrl}));
  action->SetOnExecute(TNotifyEvent(&rec, &Recorder::Execute));
  // Remembered before the action is attached, since the new caption has to change the width of the
  // view.
  Integer before = link(0)->Control()->GetWidth();
  gera->SetAction(action);
  EXPECT_EQ(gera->Action(), action);
  EXPECT_EQ(gera->Caption(), "Abrir Projeto");
  EXPECT_EQ(gera->Hint(), "Abre um projeto");
  EXPECT_EQ(gera->HelpContext(), 7);
  EXPECT_EQ(gera->ImageIndex(), 2);
  EXPECT_EQ(gera->ShortCut(), ShortCut('O', {ssCtrl}));
  EXPECT_EQ(link(0)->Control()->GetCaption(), "Abrir Projeto") << "the view shows the action's caption";
  EXPECT_NE(link(0)->Control()->GetWidth(), before) << "and is sized for it";
  // A value equal to the action's is left out when the form is written, because it would come from
  // the action again on reading.
  EXPECT_FALSE(gera->IsCaptionStored()) << "what follows the action is not stored";
  EXPECT_FALSE(gera->IsShortCutStored());
  EXPECT_FALSE(gera->IsOnClickStored());

  // Later changes of the action reach the item while the item still shows the action's value.
  action->SetEnabled(false);
  EXPECT_FALSE(gera->Enabled());
  action->SetEnabled(true);
  action->SetVisible(false);
  // The action knows only visible or not, and its false becomes ivNever. That removes the view
  // from the bar, and true brings back a new one.
  EXPECT_EQ(gera->Visible(), ivNever);
  EXPECT_EQ(link(0)->Control(), nullptr) << "hidden with its action";
  action->SetVisible(true);
  ASSERT_NE(link(0)->Control(), nullptr);
  action->SetCaption("Abrir");
  EXPECT_EQ(gera->Caption(), "Abrir");
  // The item now differs from its action and so has a caption of its own. Setting the action's
  // text again further down ends that difference.
  gera->SetCaption("Gerar estrato");
  EXPECT_TRUE(gera->IsCaptionStored()) << "a caption of the item's own is stored";
  gera->SetCaption("Abrir");
  pumpUntilIdle();

  // OnClick is the action's handler: the click runs the action.
  clickAt(window(), bartest::linkCentre(link(0)));
  pumpUntil([&] { return rec.log.size() >= 2; });
  // The log shows "execute" from the action's own handler, with the manager's event still ahead of
  // it.
  EXPECT_EQ(rec.log, (std::vector<std::string>{"manager:Gera", "execute:TAction"}));
  rec.log.clear();
  // A handler of the item's own runs instead of the action.
  gera->SetOnClick(TNotifyEvent(&rec, &Recorder::Click));
  clickAt(window(), bartest::linkCentre(link(0)));
  pumpUntil([&] { return rec.log.size() >= 2; });
  EXPECT_EQ(rec.log, (std::vector<std::string>{"manager:Gera", "click:Gera"}));
  rec.log.clear();

  // Freeing the action unlinks it; the item keeps its state and works on.
  delete action;
  EXPECT_EQ(gera->Action(), nullptr);
  // The pointer to the action and the link object are both gone. The caption and the item's own
  // handler stay, which the last click confirms.
  EXPECT_EQ(gera->ActionLink(), nullptr);
  EXPECT_EQ(gera->Caption(), "Abrir");
  clickAt(window(), bartest::linkCentre(link(0)));
  pumpUntil([&] { return rec.log.size() >= 2; });
  EXPECT_EQ(rec.log, (std::vector<std::string>{"manager:Gera", "click:Gera"}));
}

TEST_F(BarTest, AnItemCopiesItsStateIntoAnAction) {
  TdxBarButton* b = button("Salva", "Salvar");
  b->SetButtonStyle(bsChecked);
  b->SetDown(true);
  b->SetShortCut(ShortCut('S', {ssCtrl}));
  b->SetImageIndex(3);
  b->SetEnabled(false);
  // Has no owner, so it lives on the stack and is gone at the end of the test. It is not attached
  // to the button; Assign only copies.
  TAction action(nullptr);
  struct Case {
    TdxBarItemVisible visible;
    bool before, after;
  };
  // ivNever and ivAlways decide the action's visibility, so they start from the opposite value.
  // ivInCustomizing has no counterpart in an action and leaves the value as it was, which is why
  // it is tried from both.
  for (const Case& c : {Case{ivNever, true, false}, Case{ivAlways, false, true}, Case{ivInCustomizing, false, false},
                        Case{ivInCustomizing, true, true}}) {
    action.SetVisible(c.before);
    b->SetVisible(c.visible);
    action.Assign(b);
    EXPECT_EQ(action.Visible(), c.after) << c.visible << " over " << c.before;
  }
  EXPECT_EQ(action.Caption(), "Salvar");
  EXPECT_TRUE(action.Checked());
  EXPECT_FALSE(action.Enabled());
  EXPECT_EQ(action.ShortCut(), ShortCut('S', {ssCtrl}));
  EXPECT_EQ(action.ImageIndex(), 3);
  EXPECT_TRUE(action.OnExecute() == b->OnClick());
  TBitmap notAnAction;
  // The copying is done by the button on behalf of the target, so the button has to reject a
  // target it does not know.
  EXPECT_THROW(notAnAction.Assign(b), Exception) << "only an action takes an item's state";
}

// --- Keys and double clicks on a toolbar.

// A button view that takes the Down key and, when asked to, double clicks.
class KeyedButtonControl : public TdxBarButtonControl {
public:
  using TdxBarButtonControl::TdxBarButtonControl;
  // These are static because the bar creates its views through a factory that receives only the
  // link, which gives a test no chance to pass anything to a single view.
  static inline std::vector<std::string>* log = nullptr;
  static inline bool handlesDblClick = false;
  bool WantsKey(Word Key) const override { return Key == VK_DOWN; }
  // The log pointer must be set before a key can arrive; KeyedToolbarTest does so in SetUp.
  void KeyDown(Word Key) override { log->push_back("key:" + std::to_string(Key)); }
  bool HandlesDblClick() const override { return handlesDblClick; }
  void DblClick() override { log->push_back("dblclick:" + Item()->Name()); }
};

// Replaces the view class of every TdxBarButton for the length of a test, so that keys and double
// clicks reach a view that records them.
class KeyedToolbarTest : public ToolbarTest {
protected:
  void SetUp() override {
    // The registration belongs to the item class and outlasts a test, so the former factory is
    // kept to be put back afterwards.
    original = dxBarItemControlFactory(TdxBarButton::StaticClass());
    dxBarRegisterItem(TdxBarButton::StaticClass(),
                      [](TdxBarItemLink* Link) -> std::unique_ptr<TdxBarItemControl> {
                        return std::make_unique<KeyedButtonControl>(Link);
                      });
    KeyedButtonControl::log = &rec.log;
    KeyedButtonControl::handlesDblClick = false;
    // Comes last, because the base fixture shows the bar and creates the views. A factory
    // registered after that would be too late for them.
    ToolbarTest::SetUp();
  }
  void TearDown() override {
    // The bar and its views go first, so no view is made or left while the former factory is being
    // put back.
    ToolbarTest::TearDown();
    dxBarRegisterItem(TdxBarButton::StaticClass(), original);
  }
  TdxBarItemControlFactory original = nullptr;
};

TEST_F(KeyedToolbarTest, KeysGoToTheSelectedViewFirstAndEnterClicksIt) {
  ASSERT_NE(dynamic_cast<KeyedButtonControl*>(link(0)->Control()), nullptr);
  // Keys are handed to the selected view, and resting the pointer on a button is what selects it.
  moveMouseTo(screenCentre(0));
  ASSERT_TRUE(pumpUntil([&] { return window()->SelectedControl() == link(0)->Control(); }));
  // Key messages go to the window with the focus. The bar does not take it from hovering alone, so
  // the test gives it explicitly.
  SetFocus(window()->Handle());
  pumpUntil([&] { return GetFocus() == window()->Handle(); });
  ASSERT_EQ(GetFocus(), window()->Handle());
  pressKey(VK_DOWN);
  pumpUntil([&] { return !rec.log.empty(); });
  EXPECT_EQ(rec.log, (std::vector<std::string>{"key:" + std::to_string(VK_DOWN)})) << "the view wanted Down";
  rec.log.clear();
  // The view declines this key, so the bar must neither pass it on nor treat it as a click.
  pressKey(VK_UP);
  pumpUntilIdle();
  EXPECT_TRUE(rec.log.empty()) << "a key the view does not want does not click it";
  pressKey(VK_RETURN);
  pumpUntil([&] { return rec.log.size() >= 2; });
  EXPECT_EQ(rec.log, (std::vector<std::string>{"manager:Gera", "click:Gera"})) << "Enter clicks the selected view";
  rec.log.clear();

  gera->SetEnabled(false);
  pressKey(VK_DOWN);
  pressKey(VK_RETURN);
  pumpUntilIdle();
  EXPECT_TRUE(rec.log.empty()) << "a disabled view takes no key and no click";
  gera->SetEnabled(true);
  pressKey(VK_ESCAPE);
  pumpUntil([&] { return window()->SelectedControl() == nullptr; });
  // The pointer has not moved from the button, so the selection ended because of the key and not
  // because the mouse left.
  EXPECT_EQ(window()->SelectedControl(), nullptr) << "Esc leaves the selection";
  moveMouseTo(Point(5, 600));
  pumpUntil([&] { return window()->SelectedControl() == nullptr; });
}

// The second press of a double click is either offered to the view or treated as another ordinary
// click. The two expected logs show both outcomes.
TEST_F(KeyedToolbarTest, ADoubleClickGoesToAViewThatHandlesIt) {
  struct Case {
    bool handles;
    std::vector<std::string> log;
  };
  for (const Case& c : {Case{false, {"manager:Gera", "click:Gera", "manager:Gera", "click:Gera"}},
                        Case{true, {"manager:Gera", "click:Gera", "dblclick:Gera"}}}) {
    KeyedButtonControl::handlesDblClick = c.handles;
    rec.log.clear();
    doubleClickAt(window(), bartest::linkCentre(link(0)));
    pumpUntil([&] { return rec.log.size() >= c.log.size(); });
    // The wait above ends at the expected number of entries. Emptying the queue afterwards brings
    // out any surplus one, which the comparison would then catch.
    pumpUntilIdle();
    EXPECT_EQ(rec.log, c.log) << (c.handles ? "handles" : "a second press");
    moveMouseTo(Point(5, 600));
    // Otherwise Windows could pair the first press of the next round with the last one of this
    // round.
    waitPastDoubleClickTime();
  }
}

// --- Stored descriptions.

class StoredBarTest : public ::testing::Test {
protected:
  // Reads Text into a fresh form; the error message, or "" when it was read.
  std::string read(const std::string& Text) {
    form.reset(New<TForm>(nullptr));
    return readDescription(form.get(), Text);
  }
  static std::string description(const std::string& ItemClass, const std::string& LinkedItem) {
    // The bar's link names Botao, an object that follows later in the text, so the name can only
    // be resolved once that object has been read. The parameters allow an unknown class or a name
    // that no object has.
    return "object Form1: TForm\n"
           "  object Barras: TdxBarManager\n"
           "    Bars = <\n"
           "      item\n"
           "        Caption = 'Principal'\n"
           "        DockingStyle = dsTop\n"
           "        ItemLinks = <\n"
           "          item\n"
           "            Item = " + LinkedItem + "\n"
           "            Visible = True\n"
           "          end>\n"
           "        Visible = True\n"
           "      end>\n"
           "    Categories.Strings = (\n"
           "      'Default')\n"
           "  end\n"
           "  object Botao: " + ItemClass + "\n"
           "    Caption = 'Gerar estrato'\n"
           "    Category = 0\n"
           "  end\n"
           "end\n";
  }
  std::unique_ptr<TForm> form;
};

TEST_F(StoredBarTest, AGoodDescriptionBuildsTheToolbar) {
  // An empty string means that no error occurred. Everything else in the test depends on that,
  // hence ASSERT.
  ASSERT_EQ(read(description("TdxBarButton", "Botao")), "");
  auto* manager = dynamic_cast<TdxBarManager*>(form->FindComponent("Barras"));
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->Bars()->Count(), 1);
  TdxBar* bar = manager->Bars()->Items(0);
  EXPECT_EQ(bar->ItemLinks()->Items(0)->Item(), form->FindComponent("Botao"));
  ASSERT_NE(bar->Control(), nullptr) << "the visible docked bar has its window";
  EXPECT_NE(bar->ItemLinks()->Items(0)->Control(), nullptr);
}

// A sub-item stored before the manager reads its DetachingBar before the bars exist; the
// index still names its bar once the form is read.
TEST_F(StoredBarTest, ADetachingBarReadBeforeTheBarsKeepsItsBar) {
  const std::string text =
      "object Form1: TForm\n"
      "  object Menu: TdxBarSubItem\n"
      "    Caption = 'Menu'\n"
      "    Category = 0\n"
      "    Detachable = True\n"
      "    DetachingBar = 1\n"
      "  end\n"
      "  object Barras: TdxBarManager\n"
      "    Bars = <\n"
      "      item\n"
      "        Caption = 'Principal'\n"
      "      end\n"
      "      item\n"
      "        Caption = 'Solta'\n"
      "      end>\n"
      "    Categories.Strings = (\n"
      "      'Default')\n"
      "  end\n"
      "end\n";
  ASSERT_EQ(read(text), "");
  auto* manager = dynamic_cast<TdxBarManager*>(form->FindComponent("Barras"));
  auto* menu = dynamic_cast<TdxBarSubItem*>(form->FindComponent("Menu"));
  ASSERT_NE(manager, nullptr);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->DetachingBar(), 1);
  // Bar indexes start at 0, so 1 is the second bar in the text.
  EXPECT_EQ(menu->DetachingBarObject(), manager->Bars()->Items(1)) << "the bar 'Solta' tears off";
}

// A popup menu stores its manager, its own font and its background picture.
TEST_F(StoredBarTest, APopupMenuReadsItsManagerAndItsOwnFont) {
  std::string text = description("TdxBarButton", "Botao");
  // The last "end" line closes the form. Replacing it with the new object followed by another
  // "end" places the menu inside the form, behind everything it refers to.
  text.replace(text.rfind("end\n"), 4,
               "  object Contexto: TdxBarPopupMenu\n"
               "    BarManager = Barras\n"
               "    Font.Height = -20\n"
               "    Font.Name = 'Tahoma'\n"
               "    ItemLinks = <\n"
               "      item\n"
               "        Item = Botao\n"
               "        Visible = True\n"
               "      end>\n"
               "    UseOwnFont = True\n"
               "  end\n"
               "end\n");
  ASSERT_EQ(read(text), "");
  auto* menu = dynamic_cast<TdxBarPopupMenu*>(form->FindComponent("Contexto"));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->BarManager(), form->FindComponent("Barras"));
  EXPECT_TRUE(menu->UseOwnFont());
  EXPECT_EQ(menu->Font()->Height(), -20);
  ASSERT_EQ(menu->ItemLinks()->Count(), 1);
  EXPECT_EQ(menu->ItemLinks()->Items(0)->Item(), form->FindComponent("Botao"));
}

// The sub-items' menu properties are the custom sub-item's: list and container items store
// them too, and ShowCaption reads back.
TEST_F(StoredBarTest, SubItemsOfEveryKindStoreTheirMenuPropertiesAndShowCaption) {
  for (const char* itemClass : {"TdxBarSubItem", "TdxBarListItem", "TdxBarContainerItem"}) {
    SCOPED_TRACE(itemClass);
    std::string text = description(itemClass, "Botao");
    const std::string caption = "    Caption = 'Gerar estrato'\n";
    // The caption line is put back with four more properties after it, so the same text works for
    // each class. DetachingBar 0 is the description's only bar.
    text.replace(text.find(caption), caption.size(),
                 caption + "    BarSize = 20\n    Detachable = True\n    DetachingBar = 0\n    ShowCaption = False\n");
    ASSERT_EQ(read(text), "");
    // The cast goes to the common base class, through which all three kinds offer these
    // properties.
    auto* sub = dynamic_cast<TCustomdxBarSubItem*>(form->FindComponent("Botao"));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->BarSize(), 20);
    EXPECT_TRUE(sub->Detachable());
    EXPECT_EQ(sub->DetachingBar(), 0);
    EXPECT_FALSE(sub->ShowCaption());
    for (const char* name : {"OnDetaching", "OnPaintBar", "ShowCaption"})
      EXPECT_NE(GetPropInfo(sub, name), nullptr) << name;
    // AllowCustomizing must be published by TdxBarSubItem and by neither of the others, so its
    // presence is compared with the object's real class.
    EXPECT_EQ(GetPropInfo(sub, "AllowCustomizing") != nullptr, dynamic_cast<TdxBarSubItem*>(sub) != nullptr)
        << "the sub-item's own";
  }
}

// A popup menu's stored links take their stored visibility once the form is read.
TEST_F(StoredBarTest, APopupMenusStoredHiddenLinkStaysHidden) {
  std::string text = description("TdxBarButton", "Botao");
  text.replace(text.rfind("end\n"), 4,
               "  object Outro: TdxBarButton\n"
               "    Caption = 'Outro'\n"
               "    Category = 0\n"
               "  end\n"
               "  object Contexto: TdxBarPopupMenu\n"
               "    BarManager = Barras\n"
               "    ItemLinks = <\n"
               "      item\n"
               "        Item = Botao\n"
               "        Visible = False\n"
               "      end\n"
               "      item\n"
               "        Item = Outro\n"
               "        Visible = True\n"
               "      end>\n"
               "    UseOwnFont = False\n"
               "  end\n"
               "end\n");
  ASSERT_EQ(read(text), "");
  auto* menu = dynamic_cast<TdxBarPopupMenu*>(form->FindComponent("Contexto"));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->ItemLinks()->Count(), 2);
  EXPECT_FALSE(menu->ItemLinks()->Items(0)->Visible());
  // Both links are still in the collection; CanShowLinks leaves out the one stored as hidden.
  ASSERT_EQ(menu->ItemLinks()->CanShowLinks().size(), 1u);
  EXPECT_EQ(menu->ItemLinks()->CanShowLinks()[0]->Item(), form->FindComponent("Outro"));
}

TEST_F(StoredBarTest, StoredCategoryStateIsAppliedAfterLoading) {
  std::string text = description("TdxBarButton", "Botao");
  const std::string cats = "      'Default')\n";
  // The state is stored as one line per category, in the order of the names: 0 stands for ivNever,
  // and False hides the category itself.
  text.replace(text.find(cats), cats.size(), cats + "    Categories.ItemsVisibles = (\n      0)\n    Categories.Visibles = (\n      False)\n");
  ASSERT_EQ(read(text), "");
  auto* manager = dynamic_cast<TdxBarManager*>(form->FindComponent("Barras"));
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->GetCategoryItemsVisible(0), ivNever);
  EXPECT_FALSE(manager->GetCategoryVisible(0));
  // The button comes after the manager in the text, so it did not exist yet when the category's
  // state was read. The value can only have reached it at the end of loading.
  EXPECT_EQ(static_cast<TdxBarItem*>(form->FindComponent("Botao"))->Visible(), ivNever);
  EXPECT_TRUE(manager->Bars()->Items(0)->ItemLinks()->ShownLinks().empty());
}

TEST_F(StoredBarTest, UnknownItemClassOrMissingItemIsRefusedByName) {
  // Compared after each failed reading, to show that no manager stays registered in the list
  // shared by the process.
  Integer managers = dxBarManagerList()->Count();
  struct Case {
    std::string itemClass, linked, mustName;
  };
  for (const Case& c : {Case{"TdxBarBotaoInexistente", "Botao", "TdxBarBotaoInexistente"},
                        Case{"TdxBarButton", "BotaoSumido", "BotaoSumido"}}) {
    std::string message = read(description(c.itemClass, c.linked));
    // Looks for the name only, so the message may be worded in any way as long as it tells the
    // user what is missing.
    EXPECT_NE(message.find(c.mustName), std::string::npos) << "message: " << message;
    EXPECT_EQ(form->FindComponent("Barras"), nullptr) << c.mustName << ": nothing half-built remains";
    EXPECT_EQ(dxBarManagerList()->Count(), managers) << c.mustName;
    form.reset();
  }
  // A failed reading must leave nothing behind that would upset the next one, such as a name still
  // waiting to be resolved.
  EXPECT_EQ(read(description("TdxBarButton", "Botao")), "") << "a later good read is not disturbed";
}

TEST_F(StoredBarTest, StoredShortcutsAndActionsAreRead) {
  std::string text = description("TdxBarButton", "Botao");
  const std::string item = "  object Botao: TdxBarButton\n";
  text.replace(text.find(item), item.size(),
               "  object Acoes: TActionList\n"
               "    object AbrirProjeto: TAction\n"
               "      Caption = 'Abrir Projeto'\n"
               "      Hint = 'Abre um projeto'\n"
               "      ShortCut = 16463\n"
               "    end\n"
               "  end\n" +
                   item + "    Action = AbrirProjeto\n");
  text.replace(text.rfind("end\n"), 4,
               "  object Salvar: TdxBarButton\n"
               "    Caption = 'Salvar'\n"
               "    ShortCut = 16467\n"
               "  end\n"
               "end\n");
  ASSERT_EQ(read(text), "");
  auto* botao = dynamic_cast<TdxBarButton*>(form->FindComponent("Botao"));
  auto* salvar = dynamic_cast<TdxBarButton*>(form->FindComponent("Salvar"));
  ASSERT_TRUE(botao && salvar);
  // The stored 16467 is 16384 for Ctrl plus 83, the code of 'S'. The action's 16463 is 16384 + 79
  // for 'O' in the same way.
  EXPECT_EQ(salvar->ShortCut(), ShortCut('S', {ssCtrl}));
  EXPECT_EQ(botao->Action(), form->FindComponent("AbrirProjeto"));
  // The item has a caption in the text and none of the other values, so the caption wins over the
  // action's while hint and shortcut are taken from it.
  EXPECT_EQ(botao->Caption(), "Gerar estrato") << "a stored caption of the item's own is kept";
  EXPECT_EQ(botao->Hint(), "Abre um projeto") << "defaults are filled from the action";
  EXPECT_EQ(botao->ShortCut(), ShortCut('O', {ssCtrl}));

  // Written back: the hint and shortcut that follow the action are left out, an own
  // shortcut is kept.
  auto written = [](TComponent* Component) {
    TMemoryStream binary;
    binary.WriteComponent(Component);
    // Writing leaves the position at the end of the stream. Without going back to the start the
    // conversion would find nothing to read.
    binary.SetPosition(0);
    TStringStream out("");
    ObjectBinaryToText(&binary, &out);
    return out.DataString();
  };
  std::string botaoText = written(botao), salvarText = written(salvar);
  // The button does have a shortcut, but it comes from the action. Leaving it out means that a
  // later change of the action will still reach the button after the form is read again.
  EXPECT_EQ(botaoText.find("ShortCut"), std::string::npos) << botaoText;
  EXPECT_EQ(botaoText.find("Hint"), std::string::npos) << botaoText;
  EXPECT_NE(botaoText.find("AbrirProjeto"), std::string::npos) << botaoText;
  EXPECT_NE(salvarText.find("ShortCut = 16467"), std::string::npos) << salvarText;
}

}  // namespace
