// The navigator of a record view on real windows: the site and button layout against
// numbers worked out by hand in the standard, flat and ultra-flat looks; the buttons moving,
// inserting, deleting (with the question), posting, cancelling and refreshing on a SQLite
// table, clicked with the real mouse; the enabled rules (also on an Access file whose data
// set refuses changes); auto-repeat while the mouse is held on Next; hints; the glyph pixels.
#include <string>
#include <vector>

#include "DBGridTestSupport.h"
#include "GridTestSupport.h"
#include "TableViewTestSupport.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/grid/cxNavigator.h"
#include "cx/grid/cxGridCustomTableViewController.h"
#include "platform/data/DataTestSupport.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/native/JetEngine.h"

using namespace datatest;
using namespace gridtest;
using namespace guitest;
namespace nb = navigator_button;

namespace {

// Opens a grid with its navigator bar on a people file and drives it by mouse. The helpers ask the
// view for its layout at each call instead of keeping pointers, so Bounds and Enabled are those of
// the latest layout. Buttons are named by their fixed index, whatever place they have on the bar.
class NavigatorTest : public DBGridFileTest {
protected:
  // The five people of the people file, then AExtra more ("P1" ...) with ids from 6.
  void openPeople(Integer AExtra = 0, TcxLookAndFeelKind AKind = lfStandard) {
    // Extra record i gets Id 5 + i, name "P" + i and age 20 + i: openPeople(30) ends with 35,
    // 'P30', 50.
    makeFile("pessoas.db", [&](const std::string& APath) {
      WritePeopleFile(APath);
      if (AExtra == 0) return;
      native::JetDatabase db(UnixPath(APath));
      for (Integer i = 1; i <= AExtra; ++i)
        db.execute("insert into Pessoas values (" + std::to_string(5 + i) + ", 'P" + std::to_string(i) + "', " +
                   std::to_string(20 + i) + ")");
    });
    // The order by Id makes the row numbers predictable: with 30 extra people the last row is 34.
    // The set-up of the view goes in as a callback, before showGrid.
    openGridOnFile("select Id, Nome, Idade from Pessoas order by Id", TRect{40, 40, 740, 340}, TRect{0, 0, 680, 260},
                   [&] { prepareView(AKind); });
    showGrid(true);
  }
  // Native style is switched off so that the kind alone decides the margins, which the expected
  // pixel widths rest on.
  void prepareView(TcxLookAndFeelKind AKind) {
    grid->LookAndFeel()->SetNativeStyle(false);
    grid->LookAndFeel()->SetKind(AKind);
    view->OptionsView()->SetNavigator(true);
    view->DataController()->SetKeyFieldNames("Id");
  }
  // The cast is unchecked: it holds as long as the view makes a layout derived from
  // TcxGridTableViewInfo.
  TcxGridTableViewInfo* viewInfo() { return static_cast<TcxGridTableViewInfo*>(view->ViewInfo()); }
  TcxNavigatorViewInfo* bar() { return viewInfo()->NavigatorViewInfo(); }
  // The laid-out button of a fixed index.
  const TcxNavigatorButtonViewInfo& button(Integer AIndex) {
    // A fixed index and a place on the bar differ once buttons are hidden: without Insert, Delete
    // and Edit, Post (index 9) stands at place 6. Ask only for a visible button, since a hidden
    // one has no entry to return.
    Integer i = bar()->IndexOfButton(view->NavigatorButtons()->Buttons(AIndex));
    return bar()->Buttons(i);
  }
  TPoint centreOf(Integer AIndex) {
    TRect r = button(AIndex).Bounds;
    // The qualification is needed: inside the class this member hides the function of the same
    // name in guitest.
    return guitest::centreOf(r);
  }
  void click(Integer AIndex) {
    // The point is worked out from the current layout just before the click, and the messages are
    // handled before returning, so a test can check the effect on the next line.
    clickAt(view->Site(), centreOf(AIndex));
    pumpUntilIdle();
  }
  Integer focusedRow() { return view->DataController()->GetFocusedRowIndex(); }
  std::string focusedName() {
    Variant value;
    // Field 1 is Nome, the second of the select. GetValue wants a record index, not the row index
    // that focusedRow gives.
    view->DataController()->GetValue(view->DataController()->GetFocusedRecordIndex(), 1, value);
    return VarToStr(value);
  }
  Integer recordCount() { return view->DataController()->GetRecordCount(); }
  std::vector<bool> enabledStates() {
    std::vector<bool> result;
    // Each index is looked up on the bar, so this needs all the buttons visible.
    for (Integer i = 0; i < NavigatorButtonCount; ++i) result.push_back(button(i).Enabled);
    return result;
  }
  void relayout() {
    grid->LayoutChanged();
    pumpUntilIdle();
  }
};

// ---------------------------------------------------------------------------------------
// Layout.

TEST_F(NavigatorTest, TheSiteHoldsTheButtonsThenTheOffsetBeforeTheScrollBar) {
  struct Case {
    TcxLookAndFeelKind kind;
    const char* name;
    // Button widths: the glyph (12) + left and right margins + 1.
    Integer first, middle, last;
  } cases[] = {
      {lfStandard, "standard", 17, 17, 17},  // margins 2 on every side
      {lfFlat, "flat", 15, 15, 15},          // margins 1
      {lfUltraFlat, "ultra flat", 16, 15, 16},  // margins 1, 2 at the outer ends
  };
  openPeople();
  // Measured once, in the first look, and used for all three: the buttons are as high as the
  // scroll bar beside them, and a look that changed that height would fail the comparison below.
  const Integer scrollBarHeight = view->Site()->GetHScrollBarBounds().bottom - view->Site()->GetHScrollBarBounds().top;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid->LookAndFeel()->SetKind(c.kind);
    // The bounds are computed by the layout, so the new kind must be laid out before anything is
    // measured.
    relayout();
    // Gives 255 for standard (15 * 17), 225 for flat (15 * 15) and 227 for ultra flat (16 + 13 *
    // 15 + 16).
    const Integer total = c.first + 13 * c.middle + c.last;
    EXPECT_EQ(viewInfo()->NavigatorWidth(), total);
    TRect site = viewInfo()->NavigatorSiteViewInfo()->Bounds;
    TRect scrollBar = view->Site()->GetHScrollBarBounds();
    EXPECT_EQ(site.right - site.left, 50 + total) << "the offset 50 and the buttons";
    EXPECT_EQ(site.right, scrollBar.left) << "the scroll bar starts right after the site";
    // Only the vertical extent is compared with the scroll bar; the left edge is put in both
    // places of the rectangle, which also checks that the site starts at 0.
    EXPECT_EQ(txt(TRect{site.left, site.top, site.left, site.bottom}), txt(TRect{0, scrollBar.top, 0, scrollBar.bottom}));
    ASSERT_EQ(bar()->ButtonCount(), 15);
    // Runs along the bar: each button must start exactly where the one before it ended, and what
    // is left after the last one is the offset.
    Integer left = site.left;
    for (Integer i = 0; i < 15; ++i) {
      Integer width = i == 0 ? c.first : i == 14 ? c.last : c.middle;
      EXPECT_EQ(txt(bar()->Buttons(i).Bounds), txt(TRect{left, site.top, left + width, site.top + scrollBarHeight}))
          << "button " << i;
      left += width;
    }
    EXPECT_EQ(site.right - left, 50) << "the gap before the scroll bar";
  }
}

TEST_F(NavigatorTest, HiddenButtonsTakeNoRoomAndKeepTheirIdentity) {
  openPeople();
  // Taken before anything is hidden: 50 + 255 = 305, so the site should shrink to 305 - 51 = 254.
  const Integer fullSite = viewInfo()->NavigatorSiteViewInfo()->Bounds.right - viewInfo()->NavigatorSiteViewInfo()->Bounds.left;
  TcxNavigatorControlButtons* buttons = view->NavigatorButtons();
  buttons->Insert()->SetVisible(false);
  buttons->Delete()->SetVisible(false);
  buttons->Edit()->SetVisible(false);
  pumpUntilIdle();
  ASSERT_EQ(bar()->ButtonCount(), 12);
  TRect site = viewInfo()->NavigatorSiteViewInfo()->Bounds;
  EXPECT_EQ(site.right - site.left, fullSite - 3 * 17) << "the site narrows by three standard buttons";
  EXPECT_EQ(view->Site()->GetHScrollBarBounds().left, site.right);
  // The fixed indexes still on the bar, in order: 6, 7 and 8 (Insert, Delete, Edit) are missing.
  const std::vector<Integer> indexes = {0, 1, 2, 3, 4, 5, 9, 10, 11, 12, 13, 14};
  for (Integer i = 0; i < 12; ++i) {
    EXPECT_EQ(bar()->Buttons(i).Button->Index(), indexes[static_cast<size_t>(i)]);
    EXPECT_EQ(bar()->Buttons(i).Bounds.left, site.left + 17 * i) << "no gaps";
  }
  EXPECT_EQ(bar()->Buttons(6).Hint, "Post edit") << "the hint follows the fixed index";
  // The Post button acts as Post wherever it sits.
  TcxCustomDataController* dc = view->DataController();
  // Post is enabled only during an edit, so one is started here, with a changed name for the click
  // to store.
  dc->Edit();
  dc->SetEditValue(1, Variant(std::string("Ana Maria")), TcxDataEditValueSource::Value);
  pumpUntilIdle();
  click(nb::Post);
  EXPECT_FALSE(dc->IsEditing());
  EXPECT_EQ(focusedName(), "Ana Maria");
}

TEST_F(NavigatorTest, AWiderBarSpreadsTheSparePixelsEvenlyAndDropsTheRemainder) {
  openPeople();
  struct Case {
    Integer wanted, width, buttonWidth;
  } cases[] = {
      {100, 255, 17},  // narrower than the buttons: their sum
      {255, 255, 17},
      {300, 300, 20},  // 45 spare pixels, 3 for each of 15 buttons
      {310, 300, 20},  // 55 spare: 3 each, 10 dropped
  };
  // Calculate takes the wanted size and gives back the one it used. For 310: 310 - 255 = 55 spare,
  // 55 / 15 = 3 for each button, so 15 * 20 = 300 and the other 10 are left out.
  for (const Case& c : cases) {
    Integer width = c.wanted, height = 0;
    bar()->Calculate(width, height);
    EXPECT_EQ(width, c.width) << "wanted " << c.wanted;
    EXPECT_EQ(bar()->Buttons(14).Bounds.right - bar()->Buttons(14).Bounds.left, c.buttonWidth) << "wanted " << c.wanted;
    // A height of 0 is asked for, so the result is the least one: 2 + 2 + 1 in the standard look.
    EXPECT_EQ(height, 5) << "the margins and one pixel: the glyph's height does not count";
  }
}

TEST_F(NavigatorTest, HidingAButtonLaysTheViewOutAgainWhileAGlyphChangeOnlyRepaints) {
  openPeople();
  view->NavigatorButtons()->Next()->SetImageIndex(3);
  EXPECT_EQ(viewInfo()->NavigatorWidth(), 255) << "no image list: the default glyph, same size";
  EXPECT_EQ(view->NavigatorButtons()->Next()->GetImages(), cxNavigatorImages());
  EXPECT_EQ(view->NavigatorButtons()->Next()->GetImageIndex(), nb::Next);
  view->NavigatorButtons()->Refresh()->SetVisible(false);
  pumpUntilIdle();
  // One standard button less: 255 - 17 = 238, and the scroll bar moves left with it to 288.
  EXPECT_EQ(viewInfo()->NavigatorWidth(), 238);
  EXPECT_EQ(view->Site()->GetHScrollBarBounds().left, 238 + 50);
}

// ---------------------------------------------------------------------------------------
// Buttons on a SQLite table.

TEST_F(NavigatorTest, TheMovingButtonsFocusTheRecordsTheyName) {
  // 5 + 30 records make rows 0 to 34, more than fit on one page, which the page buttons need.
  openPeople(30);
  ASSERT_EQ(recordCount(), 35);
  EXPECT_EQ(focusedRow(), 0);
  click(nb::Next);
  EXPECT_EQ(focusedName(), "Bruno");
  click(nb::Last);
  EXPECT_EQ(focusedRow(), 34);
  click(nb::Prior);
  EXPECT_EQ(focusedRow(), 33);
  click(nb::First);
  EXPECT_EQ(focusedName(), "Ana");
  // The page size depends on fonts and row height, so it is asked for rather than written as a
  // number. It must be over 2 for the page steps to differ clearly from single ones.
  const Integer page = view->Controller()->VisibleRecordCount();
  ASSERT_GT(page, 2);
  click(nb::NextPage);
  // From row 0 the first click only goes down to the last row in sight; the view starts to scroll
  // with the second.
  EXPECT_EQ(focusedRow(), page - 1) << "the last record of the page";
  click(nb::NextPage);
  EXPECT_GT(focusedRow(), page - 1) << "a full page further";
  Integer before = focusedRow();
  click(nb::PriorPage);
  EXPECT_LT(focusedRow(), before);
}

TEST_F(NavigatorTest, InsertPostCancelAndDeleteChangeTheFile) {
  openPeople();
  TcxCustomDataController* dc = view->DataController();
  click(nb::Insert);
  ASSERT_TRUE(dc->IsEditing());
  EXPECT_TRUE(button(nb::Post).Enabled && button(nb::Cancel).Enabled);
  EXPECT_FALSE(button(nb::Edit).Enabled) << "already editing";
  // The key is filled in by hand: 9 is free, as the file holds only five people.
  dc->SetEditValue(0, Variant(Integer(9)), TcxDataEditValueSource::Value);
  dc->SetEditValue(1, Variant(std::string("Zeca")), TcxDataEditValueSource::Value);
  click(nb::Post);
  EXPECT_FALSE(dc->IsEditing());
  EXPECT_FALSE(button(nb::Post).Enabled || button(nb::Cancel).Enabled);
  // A connection of its own reads the file, so the check does not depend on what the grid holds in
  // memory. It stays open for the check after the deletion.
  native::JetDatabase file(UnixPath(path));
  EXPECT_EQ(file.query("select count(*) from Pessoas where Nome = 'Zeca'").at(0, 0).integerValue(), 1)
      << "the posted record is in the file";

  // Edit then Cancel gives the old value back.
  click(nb::Last);
  // Zeca has the highest Id but is not the last row: the new record keeps the place where it was
  // inserted, and the query is not run again here.
  ASSERT_EQ(focusedName(), "Eva");
  click(nb::Edit);
  ASSERT_TRUE(dc->IsEditing());
  dc->SetEditValue(1, Variant(std::string("Outra")), TcxDataEditValueSource::Value);
  click(nb::Cancel);
  EXPECT_FALSE(dc->IsEditing());
  EXPECT_EQ(focusedName(), "Eva");

  // Delete asks first: Cancel keeps the record, OK deletes it.
  boxes().SetAnswer(IDCANCEL);
  // The question comes although openPeople never sets the buttons' ConfirmDelete, which is off on
  // a new view, so it does not hang on that setting.
  click(nb::Delete);
  ASSERT_EQ(boxes().Calls().size(), 1u);
  EXPECT_EQ(boxes().Calls()[0].Text, "Excluir registro?");
  EXPECT_EQ(boxes().Calls()[0].Caption, "Confirma");
  EXPECT_EQ(recordCount(), 6);
  // Also starts the record of boxes afresh: the second Delete is again expected to leave exactly
  // one call.
  expectBoxes();
  boxes().SetAnswer(IDOK);
  click(nb::Delete);
  EXPECT_EQ(boxes().Calls().size(), 1u);
  expectBoxes();
  EXPECT_EQ(recordCount(), 5);
  EXPECT_EQ(file.query("select count(*) from Pessoas where Nome = 'Eva'").at(0, 0).integerValue(), 0);
}

TEST_F(NavigatorTest, RefreshShowsWhatAnotherConnectionWrote) {
  openPeople();
  {
    native::JetDatabase other(UnixPath(path));
    other.execute("insert into Pessoas values (7, 'Fabio', 33)");
  }
  // The grid still shows the records it loaded; a change made through another connection comes in
  // only with Refresh.
  EXPECT_EQ(recordCount(), 5);
  click(nb::Refresh);
  EXPECT_EQ(recordCount(), 6);
}

TEST_F(NavigatorTest, BookmarksAreSavedAndGoneTo) {
  openPeople();
  EXPECT_FALSE(button(nb::GotoBookmark).Enabled) << "no bookmark yet";
  // Two steps from Ana reach row 2, Carla. Going to Last afterwards makes sure that the bookmark,
  // and not the focus standing still, brings Carla back.
  click(nb::Next);
  click(nb::Next);
  click(nb::SaveBookmark);
  EXPECT_TRUE(button(nb::GotoBookmark).Enabled);
  click(nb::Last);
  click(nb::GotoBookmark);
  EXPECT_EQ(focusedName(), "Carla");
}

// ---------------------------------------------------------------------------------------
// Enabled rules.

TEST_F(NavigatorTest, ButtonsFollowThePositionAndTheEditState) {
  openPeople();
  //                         First  PPage  Prior  Next   NPage  Last   Ins   Del   Edit  Post   Canc   Refr  SaveB GotoB  Filter
  std::vector<bool> atFirst = {false, false, false, true, true, true, true, true, true, false, false, true, true, false, true};
  // The whole list is compared at once, in the order of the fixed indexes. With no bookmark saved
  // GotoBookmark is off in both lists, and with no edit begun so are Post and Cancel.
  EXPECT_EQ(enabledStates(), atFirst);
  click(nb::Last);
  std::vector<bool> atLast = {true, true, true, false, false, false, true, true, true, false, false, true, true, false, true};
  EXPECT_EQ(enabledStates(), atLast);
  view->OptionsData()->SetInserting(false);
  view->OptionsData()->SetDeleting(false);
  pumpUntilIdle();
  EXPECT_FALSE(button(nb::Insert).Enabled);
  EXPECT_FALSE(button(nb::Delete).Enabled);
  // Next is already off on the last row, so the focus goes to First before the check: there the
  // position would allow Next, and only its own Enabled can keep it off.
  view->NavigatorButtons()->Next()->SetEnabled(false);
  click(nb::First);
  EXPECT_FALSE(button(nb::Next).Enabled) << "its own Enabled wins";
  click(nb::Next);
  EXPECT_EQ(focusedRow(), 0) << "a disabled button does nothing";
}

TEST_F(NavigatorTest, WithoutANavigatorEveryButtonIsDisabled) {
  openPeople();
  view->NavigatorButtons()->OnGetNavigator = TcxGetNavigatorEvent();
  // Enabled is a value stored in each laid-out button, so the states are worked out again before
  // they are read.
  bar()->CalculateStates();
  EXPECT_EQ(enabledStates(), std::vector<bool>(15, false));
}

// An Access file: the query over two tables has no single table its changes could go to,
// and its data set says so.
TEST_F(NavigatorTest, AnAccessQueryItsDataSetCannotChangeDisablesTheChangingButtons) {
  openGrid(DataFilePath("nwind.mdb"),
           "select Orders.OrderID, Customers.CompanyName from Orders, Customers "
           "where Orders.CustomerID = Customers.CustomerID and Orders.OrderID <= 10252 order by Orders.OrderID",
           TRect{40, 40, 740, 340}, TRect{0, 0, 680, 260}, [&] { prepareView(lfStandard); });
  // A failed ASSERT inside openGrid leaves only openGrid; without this check the test would go on
  // with a grid that was not set up.
  if (HasFatalFailure()) return;
  showGrid(true);
  ASSERT_EQ(recordCount(), 5);
  EXPECT_FALSE(q->CanModify());
  EXPECT_FALSE(button(nb::Insert).Enabled);
  EXPECT_FALSE(button(nb::Delete).Enabled);
  EXPECT_FALSE(button(nb::Edit).Enabled);
  EXPECT_TRUE(button(nb::Next).Enabled);
  EXPECT_TRUE(button(nb::Refresh).Enabled);
  // Clicks the disabled button too: its state must stop the action and not just grey the glyph.
  click(nb::Insert);
  EXPECT_EQ(recordCount(), 5);
  EXPECT_FALSE(view->DataController()->IsEditing());
}

// ---------------------------------------------------------------------------------------
// The mouse: auto-repeat and release.

TEST_F(NavigatorTest, HoldingNextRepeatsAfter400MsThenEvery100Ms) {
  // 65 rows leave room for all the steps below, so Next does not reach the last record and stop by
  // itself.
  openPeople(60);
  // The time of each step the held button makes, seen as it happens. A busy machine can
  // only make the timer late, never early: the bounds below hold on any machine.
  const DWORD pressed = GetTickCount();
  // The clock is read before the press, so the measured times can only come out longer than the
  // real ones. Start and end are the same point: the button is pressed and held without moving.
  pressAndDrag(view->Site(), centreOf(nb::Next), centreOf(nb::Next));
  std::vector<DWORD> steps;
  Integer seen = focusedRow();
  ASSERT_TRUE(pumpUntil([&] {
    // Several rows may have gone by between two looks; each one is counted, with the same time.
    for (Integer row = focusedRow(); seen < row; ++seen) steps.push_back(GetTickCount());
    return steps.size() >= 5;
  })) << "held, the button repeats";
  // A step is seen when the loop gets to it, which a busy machine delays too; so each step is
  // checked against the earliest time it may come: the first at 400 ms, then one each 100 ms
  // (a few milliseconds of the clock's grain allowed).
  for (size_t k = 0; k < steps.size(); ++k)
    EXPECT_GE(steps[k] - pressed, 390u + 95u * k) << "step " << k << " came too soon";
  // Eight more steps come before a 2 s timer of this thread runs out: a step each 100 ms, not
  // each 400 ms.
  const Integer counted = focusedRow();
  // Eight steps take about 0.8 s at 100 ms but 3.2 s at 400 ms, so the 2 s limit tells the two
  // rates apart.
  EXPECT_TRUE(pumpUntilBeforeTimer([&] { return focusedRow() >= counted + 8; }, 2000))
      << "after the first pause the steps come faster than it";
  Integer moved = focusedRow();
  // Leaving the button pauses the repetition.
  moveMouseTo(view->Site()->ClientToScreen(TPoint{centreOf(nb::Next).x, 40}));
  // The first wait lets a step already under way finish, hence at most one more row; the second
  // wait must then show none at all.
  pumpFor(400);
  Integer paused = focusedRow();
  EXPECT_LE(paused - moved, 1);
  pumpFor(400);
  EXPECT_EQ(focusedRow(), paused) << "no repeat away from the button";
  moveMouseTo(view->Site()->ClientToScreen(centreOf(nb::Next)));
  EXPECT_TRUE(pumpUntil([&] { return focusedRow() > paused; })) << "back on the button it repeats again";
  // The mouse button stays down through leaving and coming back; only this release ends the
  // repetition.
  releaseMouse();
  pumpUntilIdle();
  Integer released = focusedRow();
  pumpFor(300);
  EXPECT_EQ(focusedRow(), released) << "nothing after the release";
}

TEST_F(NavigatorTest, LastActsOnceOnReleaseAndAReleaseAwayFromTheButtonIsWithdrawn) {
  openPeople(20);
  pressAndDrag(view->Site(), centreOf(nb::Last), centreOf(nb::Last));
  // 700 ms is well past the 400 ms after which Next would have begun to repeat.
  pumpFor(700);
  EXPECT_EQ(focusedRow(), 0) << "Last does not repeat";
  releaseMouse();
  pumpUntilIdle();
  // 5 + 20 records, so the last row is 24.
  EXPECT_EQ(focusedRow(), 24);
  // Pressing Delete and sliding off before letting go deletes nothing.
  pressAndDrag(view->Site(), centreOf(nb::Delete), TPoint{centreOf(nb::Delete).x, 40});
  releaseMouse();
  pumpUntilIdle();
  EXPECT_TRUE(boxes().Calls().empty()) << "no question: the click was withdrawn";
  EXPECT_EQ(recordCount(), 25);
  EXPECT_EQ(bar()->PressedButton(), nullptr);
}

// ---------------------------------------------------------------------------------------
// Hints.

TEST_F(NavigatorTest, TheHotButtonsHintShowsAfter500MsWhenHintsAreOn) {
  openPeople();
  view->OptionsBehavior()->SetNavigatorHints(true);
  moveMouseTo(view->Site()->ClientToScreen(centreOf(nb::Next)));
  ASSERT_TRUE(pumpUntil([&] { return bar()->IsHintShowing(); }));
  ASSERT_NE(bar()->HintWindow(), nullptr);
  EXPECT_EQ(bar()->HintWindow()->Caption(), "Next record");
  TBitmap shot;
  // The hint is a window of its own, so the picture is taken of the whole desktop and not of the
  // grid's site.
  captureWindow(GetDesktopWindow(), shot);
  savePng(shot, "navigator_hint");
  // Moving to another button shows its hint at once.
  moveMouseTo(view->Site()->ClientToScreen(centreOf(nb::Refresh)));
  pumpUntilIdle();
  ASSERT_TRUE(bar()->IsHintShowing());
  EXPECT_EQ(bar()->HintWindow()->Caption(), "Refresh data");
  view->NavigatorButtons()->Refresh()->SetHint("Recarregar|Lê a tabela de novo");
  // The laid-out button keeps its own copy of the hint text, which this brings up to date after
  // SetHint.
  bar()->CalculateStates();
  // The mouse is already on Refresh, so it goes to another button and back: the hint is taken anew
  // when the hot button changes.
  moveMouseTo(view->Site()->ClientToScreen(centreOf(nb::First)));
  moveMouseTo(view->Site()->ClientToScreen(centreOf(nb::Refresh)));
  pumpUntilIdle();
  ASSERT_TRUE(bar()->IsHintShowing());
  EXPECT_EQ(bar()->HintWindow()->Caption(), "Recarregar") << "the short part of an own hint";
  moveMouseTo(view->Site()->ClientToScreen(TPoint{100, 40}));
  pumpUntilIdle();
  EXPECT_FALSE(bar()->IsHintShowing()) << "gone with the hot button";
}

TEST_F(NavigatorTest, NoHintWhileNavigatorHintsIsOff) {
  openPeople();
  moveMouseTo(view->Site()->ClientToScreen(centreOf(nb::Next)));
  // Waits 800 ms, more than the 500 ms a hint takes; false means that the timer ran out first.
  EXPECT_FALSE(pumpUntilBeforeTimer([&] { return bar()->IsHintShowing(); }, 800)) << "past the hint delay";
  EXPECT_EQ(bar()->HintWindow(), nullptr);
}

// ---------------------------------------------------------------------------------------
// Stored forms.

// The buttons of a record view start with ConfirmDelete off while the class's default is on:
// a value set on must still be written, or the form would read it back off.
TEST_F(NavigatorTest, TheButtonsSettingsGoThroughAStoredFormAndComeBack) {
  openPeople();
  // The names are needed: the copy of the view is looked up by its name after reading.
  form->SetName("Janela");
  grid->SetName("Grade");
  view->SetName("Vista");
  TcxNavigatorControlButtons* buttons = view->NavigatorButtons();
  EXPECT_FALSE(buttons->ConfirmDelete()) << "a view makes its buttons without the question";
  buttons->SetConfirmDelete(true);
  buttons->Edit()->SetVisible(false);
  buttons->Next()->SetHint("Seguinte");
  TMemoryStream binary;
  binary.WriteComponent(form);
  // Writing leaves the stream at its end, so it is set back before each reading, here for the text
  // and later for the copy.
  binary.SetPosition(0);
  TStringStream text("");
  ObjectBinaryToText(&binary, &text);
  const std::string written = text.DataString();
  EXPECT_NE(written.find("NavigatorButtons.ConfirmDelete = True"), std::string::npos) << written;
  EXPECT_NE(written.find("NavigatorButtons.Edit.Visible = False"), std::string::npos) << written;
  EXPECT_EQ(written.find("NavigatorButtons.Insert.Visible"), std::string::npos) << "never set: not stored";

  // An empty form without grid or view: whatever FindComponent finds on it was made from the
  // stream.
  TForm* copy = own(TForm::CreateNew(nullptr));
  binary.SetPosition(0);
  binary.ReadComponent(copy);
  auto* read = dynamic_cast<TcxGridDBTableView*>(copy->FindComponent("Vista"));
  // The cast gives null both when the component is missing and when it came back as another class;
  // the checks below need it.
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->NavigatorButtons()->ConfirmDelete());
  EXPECT_FALSE(read->NavigatorButtons()->Edit()->Visible());
  EXPECT_TRUE(read->NavigatorButtons()->Insert()->Visible());
  EXPECT_EQ(read->NavigatorButtons()->Next()->Hint(), "Seguinte");
}

// ---------------------------------------------------------------------------------------
// Painting.

TEST_F(NavigatorTest, GlyphsShowBlackWhenEnabledAndGreyWhenDisabledOnTheButtonFace) {
  // For ultra flat this is the width of a middle button, 15. Only Next and Prior are looked at,
  // and neither stands at an outer end, where it would be 16.
  struct Case {
    TcxLookAndFeelKind kind;
    const char* name;
    Integer buttonWidth;
  } cases[] = {{lfStandard, "navigator_standard", 17}, {lfFlat, "navigator_flat", 15},
               {lfUltraFlat, "navigator_ultraflat", 15}};
  openPeople();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid->LookAndFeel()->SetKind(c.kind);
    relayout();
    TBitmap shot;
    captureClient(view->Site(), shot);
    savePng(shot, c.name);
    const Integer height = button(nb::Next).Bounds.bottom - button(nb::Next).Bounds.top;
    // The glyph is centred in its button.
    auto glyphOrigin = [&](Integer AIndex) {
      TRect r = button(AIndex).Bounds;
      // The glyph is 12 by 11 pixels: in a 17 wide button it starts (17 - 12) / 2 = 2 pixels in,
      // in a 15 wide one 1 pixel.
      return TPoint{r.left + (c.buttonWidth - 12) / 2, r.top + (height - 11) / 2};
    };
    // The face is a system colour that differs between machines, so it is turned into its RGB
    // value at run time.
    const uint32_t black = 0x000000, face = static_cast<uint32_t>(ColorToRGB(clBtnFace));
    TPoint next = glyphOrigin(nb::Next);
    EXPECT_EQ(hexOf(pixelAt(shot, next.x + 5, next.y + 5)), hexOf(black)) << "the Next arrow (enabled)";
    EXPECT_EQ(hexOf(pixelAt(shot, next.x + 10, next.y + 5)), hexOf(face)) << "see-through olive shows the face";
    TPoint prior = glyphOrigin(nb::Prior);
    // The focus is on the first row after opening, which disables Prior. The exact grey is left
    // open: the pixel must be neither black nor the face.
    EXPECT_NE(hexOf(pixelAt(shot, prior.x + 6, prior.y + 5)), hexOf(black)) << "the Prior arrow is greyed (disabled)";
    EXPECT_NE(hexOf(pixelAt(shot, prior.x + 6, prior.y + 5)), hexOf(face)) << "but drawn";
  }
}

// ---------------------------------------------------------------------------------------
// A view whose layout makes its navigator bar of a class of its own: the bar is of that
// class, laid out in the view's site, and its buttons work.

class TCountingNavigatorViewInfo : public TcxNavigatorViewInfo {
  // Adds no behaviour in spite of its name; only its class identity matters, which the test reads
  // through ClassName.
  RTL_DECLARE_CLASS(TCountingNavigatorViewInfo, TcxNavigatorViewInfo)
public:
  using TcxNavigatorViewInfo::TcxNavigatorViewInfo;
};
RTL_IMPLEMENT_CLASS(TCountingNavigatorViewInfo)

class TOwnBarTableViewInfo : public TcxGridTableViewInfo {
  RTL_DECLARE_CLASS(TOwnBarTableViewInfo, TcxGridTableViewInfo)
public:
  using TcxGridTableViewInfo::TcxGridTableViewInfo;
  // The layout asks this for the class of the bar it makes, so naming another class here is enough
  // to replace the bar.
  TClass GetNavigatorViewInfoClass() override { return TCountingNavigatorViewInfo::StaticClass(); }
};
RTL_IMPLEMENT_CLASS(TOwnBarTableViewInfo)

class TOwnBarTableView : public TcxGridTableView {
  RTL_DECLARE_CLASS(TOwnBarTableView, TcxGridTableView)
public:
  using TcxGridTableView::TcxGridTableView;
  // First link of the chain: the view names its layout class, and that layout names the class of
  // the bar.
  TClass GetViewInfoClass() override { return TOwnBarTableViewInfo::StaticClass(); }
};
RTL_IMPLEMENT_CLASS(TOwnBarTableView)

class OwnBarTest : public TableViewFixture<TOwnBarTableView> {};

TEST_F(OwnBarTest, TheLayoutMakesTheBarOfItsOwnClassAndItsButtonsWork) {
  tabletest::addTextColumn(view, "Nome", 80);
  TcxCustomDataController* dc = view->DataController();
  // No database here: the three records are held by the data controller itself, with the names N0
  // to N2.
  dc->SetRecordCount(3);
  for (Integer i = 0; i < 3; ++i) dc->SetValue(i, 0, std::string("N") + std::to_string(i));
  view->OptionsView()->SetNavigator(true);
  grid->LayoutChanged();
  pumpUntilIdle();
  auto* viewInfo = static_cast<TcxGridTableViewInfo*>(view->ViewInfo());
  TcxNavigatorViewInfo* bar = viewInfo->NavigatorViewInfo();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->ClassName(), "TCountingNavigatorViewInfo");
  // The layout is cast to the interface because that part of the object may have another address
  // than the object itself.
  EXPECT_EQ(bar->Navigator(), static_cast<IcxNavigatorOwner*>(viewInfo)) << "the layout owns the bar";
  EXPECT_TRUE(bar->IsInplace());
  // Next needs a known starting point: from record 0 it must reach record 1.
  view->Controller()->SetFocusedRecordIndex(0);
  Integer next = bar->IndexOfButton(view->NavigatorButtons()->Buttons(navigator_button::Next));
  // IndexOfButton can give a negative index for a button not on the bar, which must not be used
  // below.
  ASSERT_GE(next, 0);
  TRect r = bar->Buttons(next).Bounds;
  clickAt(view->Site(), guitest::centreOf(r));
  EXPECT_TRUE(pumpUntil([&] { return view->Controller()->FocusedRecordIndex() == 1; }))
      << "Next on the bar moved to the second record";
}

}  // namespace
