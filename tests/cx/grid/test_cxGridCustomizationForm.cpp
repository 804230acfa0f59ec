// The tabular view's customization form: where it opens, what it lists, and columns moved
// between the header and its list by dragging with the real mouse.
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "HeaderDragTestSupport.h"
#include "TableViewTestSupport.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/grid/cxGridCustomizationForm.h"
#include "cx/grid/cxGridTableView.h"
#include "cx/grid/cxGridTableViewOptions.h"
#include "cx/grid/cxGridTableViewController.h"
#include "cx/grid/cxGridTableViewHeaderInfo.h"
#include "platform/gui/GuiTestSupport.h"

using namespace gridtest;
using namespace guitest;
using namespace tabletest;

namespace {

// Drives a grid view's column customization form through real windows and mouse input, and
// compares what the form lists with what the header shows. The shared fixture gives the view three
// columns and three records and logs its events. Most tests open the form, drag with dragHeader or
// dragItem, look at the drag through a callback while the button is still down, and then check
// visibility, header order and listed captions. Closing frees the form, so the helpers fetch it
// anew on each call. The last test builds its own main form, because it minimises the
// application's main window.
class TCustomizedTableView : public TcxGridTableView {
  RTL_DECLARE_CLASS(TCustomizedTableView, TcxGridTableView)
public:
  using TcxGridTableView::TcxGridTableView;
};
RTL_IMPLEMENT_CLASS(TCustomizedTableView)

struct EventLog : TObject {
  // Opening and closing both arrive here with nothing to tell them apart, so a test compares Count
  // with the value it had before.
  void Customization(TObject*) { ++Count; }
  // The caption is copied when the event arrives, so the log keeps the order of the moves, and a
  // column moved twice appears twice.
  void PosChanged(TcxGridTableView*, TcxCustomGridTableItem* AColumn) { Moved.push_back(AColumn->Caption()); }
  Integer Count = 0;
  std::vector<std::string> Moved;
};

class GridCustomizationFormTest : public ThreeColumnViewFixture<TCustomizedTableView> {
protected:
  void SetUp() override {
    ThreeColumnViewFixture<TCustomizedTableView>::SetUp();
    TcxCustomDataController* dc = view->DataController();
    // The records are made first, so that the indexes 0 to 2 used below exist.
    dc->SetRecordCount(3);
    // Each value tells its own place: record 2, column 1 holds "21", and record 0, column 2 holds
    // "2".
    for (Integer i = 0; i < 3; ++i)
      for (Integer c = 0; c < 3; ++c) dc->SetValue(i, c, std::to_string(i * 10 + c));
    // Both handlers write to the fixture's own log. The test framework builds a new fixture for
    // each test, so the log starts empty.
    view->OnCustomization = TNotifyEvent(&events, &EventLog::Customization);
    view->OnColumnPosChanged = TcxGridColumnEvent(&events, &EventLog::PosChanged);
    relayout();
  }
  TcxGridTableController* controller() { return static_cast<TcxGridTableController*>(view->Controller()); }
  // Null while the form is closed. Do not keep the result across a close, because the list goes
  // with its form.
  TcxGridTableColumnsListBox* list() {
    TcxGridTableCustomizationForm* f = controller()->CustomizationForm();
    return f ? f->ColumnsListBox() : nullptr;
  }
  // The captions the form lists, top to bottom.
  std::string listed() {
    std::string s;
    // A closed form must not read like an open form with nothing to list, which gives the empty
    // string.
    if (!list()) return "(no form)";
    // Captions are joined by one space, so a caption with a space in it would look like two. The
    // columns used here have one-word captions.
    for (Integer i = 0; i < list()->Items()->Count(); ++i) s += (s.empty() ? "" : " ") + list()->Items()->Strings(i);
    return s;
  }
  // The middle of the open form's list, as a point of the site.
  TPoint overForm() {
    // Needs an open form. The point is centred across the list but lies only 10 pixels above its
    // bottom edge. GetWindowRect answers in screen coordinates, so the result is converted for the
    // drag helpers, which work in the site's.
    RECT r;
    GetWindowRect(list()->Handle(), &r);
    return view->Site()->ScreenToClient(TPoint{(r.left + r.right) / 2, r.bottom - 10});
  }
  void open() {
    controller()->SetCustomization(true);
    // Messages are pumped before the check, so that the new window can appear before a test points
    // the mouse at it.
    pumpFor(150);
    ASSERT_NE(list(), nullptr);
  }
  // A drag of the header of AColumn to the site point ATo; AWhile looks at the running drag.
  void dragHeader(TcxGridColumn* AColumn, const TPoint& ATo, const std::function<void()>& AWhile = nullptr) {
    // The start point comes from the header cell's current bounds, so a test that has changed the
    // columns calls relayout() before dragging.
    drag(guitest::centreOf(headerCell(AColumn)->Bounds), ATo, AWhile);
  }
  // A drag of the listed item ACaption to the site point ATo.
  void dragItem(const std::string& ACaption, const TPoint& ATo, const std::function<void()>& AWhile = nullptr) {
    // IndexOf gives -1 for a caption that is not listed. The check stops here, before ItemRect is
    // asked for an item that does not exist.
    Integer index = list()->Items()->IndexOf(ACaption);
    ASSERT_GE(index, 0) << ACaption << " is listed";
    // The user brings the form forward first (a click on its tab), as after working in the
    // grid: the press that starts the drag then meets an active form.
    clickAt(controller()->CustomizationForm()->PageControl(), TPoint{12, 8});
    pumpFor(30);
    // Without this wait the press that starts the drag could count as the second half of a double
    // click.
    waitForDoubleClickTime();
    // The mouse is pressed in the list, so the target is converted from site to screen to list
    // coordinates. It normally lies outside the list, and its coordinates may be negative.
    TPoint to = list()->ScreenToClient(view->Site()->ClientToScreen(ATo));
    // A click on the grid may have raised its window: the form comes back on top of it.
    TPoint from = guitest::centreOf(list()->ItemRect(index));
    TPoint screen = list()->ClientToScreen(from);
    // WindowFromPoint names the topmost window at the spot. Only when that is the list will the
    // press reach the item and not the grid beneath it.
    ASSERT_TRUE(pumpUntil([&] { return WindowFromPoint(POINT{screen.x, screen.y}) == list()->Handle(); }))
        << "the form is above the grid";
    pressAndDrag(list(), from, to);
    pumpFor(30);
    // The button is still down here, so the callback sees the drag's source, target and cursor
    // before releaseMouse() drops the item.
    if (AWhile) AWhile();
    releaseMouse();
    pumpFor(30);
    // The drop may have changed the header, so the layout is brought up to date before the caller
    // reads it.
    relayout();
  }

  EventLog events;
};

TEST_F(GridCustomizationFormTest, OpensAtTheBottomRightOfTheGridNeverAboveTheHeader) {
  struct Case {
    Integer GridHeight;
    bool PushedDown;  // too short for the form: its top is the header's bottom
  } cases[] = {{480, false}, {200, true}};
  for (const Case& c : cases) {
    // The form is made larger than the grid in both directions, so the whole grid fits in its
    // window.
    form->SetBounds(100, 100, 460, c.GridHeight + 40);
    grid->SetBounds(0, 0, 440, c.GridHeight);
    relayout();
    // Count keeps growing over the cases: the first takes it from 0 to 2, the second from 2 to 4.
    Integer before = events.Count;
    controller()->SetCustomization(true);
    pumpFor(50);
    ASSERT_NE(controller()->CustomizationForm(), nullptr);
    EXPECT_TRUE(controller()->Customization());
    EXPECT_EQ(events.Count, before + 1) << "opening raises OnCustomization";
    // The handle is kept because CustomizationForm() is null after closing, while IsWindow still
    // has to be asked about the old window.
    HWND window = controller()->CustomizationForm()->Handle();
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(GetWindow(window, GW_OWNER), GetAncestor(view->Site()->Handle(), GA_ROOT))
        << "it belongs to the grid's window and stays above it";
    RECT r;
    GetWindowRect(window, &r);
    TRect client = view->Site()->ClientRect();
    TPoint corner = view->Site()->ClientToScreen(TPoint{client.right, client.bottom});
    Integer headerBottom = view->Site()->ClientToScreen(TPoint{0, header()->Bounds.bottom}).y;
    EXPECT_EQ(r.right - r.left, 180);
    EXPECT_EQ(r.bottom - r.top, 300);
    EXPECT_EQ(r.right, corner.x);
    // The form is 300 high. In a grid of 480 it fits above the bottom corner. In a grid of 200,
    // corner.y - 300 would lie about 100 pixels above the grid, so the header's bottom is used and
    // the form reaches below the grid.
    EXPECT_EQ(r.top, c.PushedDown ? headerBottom : corner.y - 300) << c.GridHeight;
    EXPECT_GE(r.top, headerBottom);
    controller()->SetCustomization(false);
    pumpFor(20);
    EXPECT_EQ(controller()->CustomizationForm(), nullptr);
    EXPECT_FALSE(IsWindow(window)) << "closing frees the form";
    EXPECT_EQ(events.Count, before + 2) << "closing raises OnCustomization";
  }
}

TEST_F(GridCustomizationFormTest, ClosingTheWindowOrHidingTheGridClearsTheFlag) {
  cxSetResourceString(&scxGridCustomizationFormCaption, "Customização");
  cxSetResourceString(&scxGridCustomizationFormColumnsPageCaption, "Colunas");
  open();
  EXPECT_EQ(controller()->CustomizationForm()->Caption(), "Customização");
  EXPECT_EQ(controller()->CustomizationForm()->ColumnsPage()->Caption(), "Colunas");
  HWND window = controller()->CustomizationForm()->Handle();
  // The user closes it with its close box.
  PostMessageA(window, WM_CLOSE, 0, 0);
  // WM_CLOSE was only posted, so nothing has happened until messages are pumped. The flag is
  // therefore polled.
  ASSERT_TRUE(pumpUntil([&] { return !controller()->Customization(); }));
  EXPECT_EQ(controller()->CustomizationForm(), nullptr);
  // Pumping once more gives a form that is freed after the flag clears the time to go.
  pumpFor(50);
  EXPECT_FALSE(IsWindow(window));
  // Hiding the grid's window takes the form away at the next visibility check.
  open();
  // The second opening makes a new form, so its handle has to be read again.
  window = controller()->CustomizationForm()->Handle();
  grid->SetVisible(false);
  // Nothing here closes the form directly. The wait ends when the form has noticed for itself that
  // the grid is gone from view.
  ASSERT_TRUE(pumpUntil([&] { return !controller()->Customization(); }));
  pumpFor(50);
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(GridCustomizationFormTest, ListsTheColumnsNotShownAlphabeticallyAndFollowsChanges) {
  // Zeta is added before Beta, so the order of creation cannot pass for the alphabetical order.
  TcxGridColumn* zeta = addTextColumn(view, "Zeta", 60);
  TcxGridColumn* beta = addTextColumn(view, "Beta", 60);
  TcxGridColumn* oculta = addTextColumn(view, "Oculta", 60);
  TcxGridColumn* notas = addTextColumn(view, "Notas", 60);
  // All four added columns are made invisible. What keeps two of them out of the list is then the
  // Hidden flag of one and the preview role of the other.
  for (TcxGridColumn* c : {zeta, beta, oculta, notas}) c->SetVisible(false);
  oculta->SetHidden(true);
  view->Preview()->SetColumn(notas);
  relayout();
  open();
  EXPECT_EQ(listed(), "Beta Zeta") << "hidden and preview columns are never listed";
  // The steps build on each other and must keep their order. Showing Beta leaves only the renamed
  // Zeta, "Alfa", and hiding Nome then gives "Alfa Nome". The deletion comes last because no later
  // step may use that pointer.
  struct Step {
    std::function<void()> Change;
    const char* Listed;
  } steps[] = {
      {[&] { zeta->SetCaption("Alfa"); }, "Alfa Beta"},
      {[&] { beta->SetVisible(true); }, "Alfa"},
      {[&] { nome->SetVisible(false); }, "Alfa Nome"},
      {[&] { zeta->SetHidden(true); }, "Nome"},
      {[&] { oculta->SetHidden(false); }, "Nome Oculta"},
      {[&] { delete oculta; }, "Nome"},
  };
  for (const Step& s : steps) {
    s.Change();
    // The list is read straight after the change, with no relayout or pumping between them, so it
    // has to follow at once.
    EXPECT_EQ(listed(), s.Listed);
  }
}

TEST_F(GridCustomizationFormTest, AHeaderDraggedOntoTheFormIsHiddenAndAnItemDraggedBackIsShown) {
  ASSERT_FALSE(view->OptionsCustomize()->ColumnHiding()) << "the open form alone lets a header go";
  open();
  EXPECT_EQ(listed(), "");
  dragHeader(nome, overForm(), [&] {
    ASSERT_NE(moving(), nullptr);
    EXPECT_EQ(view->ViewInfo()->GetHitTest(overForm())->HitTestCode(), 217) << "over the rows, the form wins";
    EXPECT_EQ(moving()->DestinationKind(), columnMovingCustomizationForm);
    EXPECT_TRUE(moving()->CanRemove());
    EXPECT_EQ(Screen->Cursor(), crArrow);
  });
  EXPECT_FALSE(nome->Visible());
  EXPECT_EQ(headerOrder(), "Cidade Valor");
  EXPECT_EQ(listed(), "Nome");
  // Hiding a column by dropping it on the form counts as a change of position and raises the event
  // once.
  EXPECT_EQ(events.Moved, std::vector<std::string>{"Nome"});

  // Back from the list to the front of the header.
  TRect first = header()->GetItem(0)->Bounds;
  // Three pixels inside the first header is in its left part, so the drop puts Nome in front of
  // Cidade.
  dragItem("Nome", TPoint{first.left + 3, (first.top + first.bottom) / 2}, [&] {
    ASSERT_NE(moving(), nullptr) << "the drag out of the list runs in the grid";
    EXPECT_EQ(moving()->SourceKind(), columnContainerCustomizationForm);
    EXPECT_EQ(moving()->DestinationKind(), columnMovingHeader);
    EXPECT_TRUE(moving()->ArrowsShown());
    ASSERT_NE(moving()->DragImage(), nullptr);
    EXPECT_EQ(moving()->DragImage()->Height(), list()->ItemHeight()) << "the picture is the listed item";
  });
  EXPECT_TRUE(nome->Visible());
  EXPECT_EQ(headerOrder(), "Nome Cidade Valor");
  EXPECT_EQ(listed(), "");
  EXPECT_EQ(events.Moved, (std::vector<std::string>{"Nome", "Nome"}));
}

TEST_F(GridCustomizationFormTest, ColumnsThatCannotLeaveStayWhereTheyAre) {
  open();
  // A column that cannot move: no drag starts from its header, nor from the list.
  cidade->Options()->SetMoving(false);
  relayout();
  // The usual drag movement is made, but the site must not enter a drag at all, which is stricter
  // than a drag that is refused at the drop.
  dragHeader(cidade, overForm(), [&] { EXPECT_EQ(view->Site()->DragAndDropState(), ddsNone); });
  EXPECT_TRUE(cidade->Visible());
  // The Moving option stops dragging only. Code can still hide the column, which puts it in the
  // list for the second half of the check.
  cidade->SetVisible(false);
  relayout();
  ASSERT_EQ(listed(), "Cidade");
  dragItem("Cidade", guitest::centreOf(header()->Bounds), [&] { EXPECT_EQ(view->Site()->DragAndDropState(), ddsNone); });
  EXPECT_FALSE(cidade->Visible());
  EXPECT_EQ(listed(), "Cidade");
  cidade->Options()->SetMoving(true);

  // The last visible column: the form does not take it.
  nome->SetVisible(false);
  relayout();
  ASSERT_EQ(headerOrder(), "Valor");
  // The form is still reported as the target under the mouse. The refusal shows in CanRemove and
  // the cursor, so the two have to be tested separately.
  dragHeader(valor, overForm(), [&] {
    ASSERT_NE(moving(), nullptr);
    EXPECT_EQ(moving()->DestinationKind(), columnMovingCustomizationForm);
    EXPECT_FALSE(moving()->CanRemove());
    EXPECT_EQ(Screen->Cursor(), crcxNoDrop);
  });
  EXPECT_TRUE(valor->Visible());
  EXPECT_EQ(listed(), "Cidade Nome");

  // An item dropped on the rows goes nowhere: it stays listed.
  TRect rows = viewInfo()->GetRowsViewInfo()->Bounds();
  // The point is near the left edge of the rows because the open form covers the bottom right of
  // the grid.
  dragItem("Nome", TPoint{rows.left + 20, rows.bottom - 10}, [&] {
    ASSERT_NE(moving(), nullptr);
    EXPECT_EQ(moving()->DestinationKind(), columnMovingNone);
    EXPECT_EQ(Screen->Cursor(), crcxNoDrop);
  });
  EXPECT_FALSE(nome->Visible());
  EXPECT_EQ(listed(), "Cidade Nome");
  // Neither the refused drags nor the SetVisible calls made from code have raised the position
  // event.
  EXPECT_TRUE(events.Moved.empty());
}

TEST_F(GridCustomizationFormTest, EscapeCancelsADragOutOfTheList) {
  nome->SetVisible(false);
  relayout();
  open();
  waitForDoubleClickTime();
  TPoint to = list()->ScreenToClient(view->Site()->ClientToScreen(guitest::centreOf(header()->Bounds)));
  // Nome is the only invisible column, so it is item 0. The button stays down after this call.
  pressAndDrag(list(), guitest::centreOf(list()->ItemRect(0)), to);
  pumpFor(30);
  ASSERT_NE(moving(), nullptr);
  pressKey(VK_ESCAPE);
  pumpFor(30);
  // The drag must be over before the button is released, so that the release cannot drop the
  // column on the header.
  EXPECT_EQ(moving(), nullptr);
  releaseMouse();
  relayout();
  EXPECT_FALSE(nome->Visible());
  EXPECT_EQ(listed(), "Nome");
}

TEST_F(GridCustomizationFormTest, TheColumnsTabFollowsTheColumnMovingOption) {
  struct Case {
    bool Moving;
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    // The option is set while the form is closed, and each pass closes it again, so both values
    // are tested on a newly opened form.
    view->OptionsCustomize()->SetColumnMoving(c.Moving);
    open();
    EXPECT_EQ(controller()->CustomizationForm()->ColumnsPage()->TabVisible(), c.Moving);
    controller()->SetCustomization(false);
  }
}

TEST_F(GridCustomizationFormTest, ListedItemsLookLikeHeadersInEachLook) {
  struct Case {
    TcxLookAndFeelKind Kind;
    const char* Name;
    // The colour expected at the left edge of an item. The standard and flat looks share one, and
    // ultraflat differs.
    TColor Edge;
  } cases[] = {{lfStandard, "standard", cl3DLight}, {lfFlat, "flat", cl3DLight}, {lfUltraFlat, "ultraflat", clBtnText}};
  nome->SetVisible(false);
  valor->SetVisible(false);
  for (const Case& c : cases) {
    grid->LookAndFeel()->SetKind(c.Kind);
    relayout();
    open();
    // With no item focused, item 0 is drawn in its normal state for the first picture.
    list()->SetItemIndex(-1);
    pumpFor(30);
    TBitmap picture;
    captureWindow(list()->Handle(), picture);
    savePng(picture, std::string("customization_list_") + c.Name);
    TBitmap screen;
    captureWindow(GetDesktopWindow(), screen);
    savePng(screen, std::string("customization_screen_") + c.Name);
    TRect item = list()->ItemRect(0);
    // The list has no border of its own: one pixel of sunken edge outside its client.
    Integer x = item.left + 1, y = item.top + 1;
    // Half way down the item, the sampled edge pixels are well away from the corners, where two
    // edges meet.
    Integer mid = y + (item.bottom - item.top) / 2;
    // The picture includes the sunken edge, so it is shifted by one pixel against client
    // coordinates. For an item at 0,0 the edge is column 0, the header edge column 1, and the face
    // is sampled at 5,3.
    EXPECT_EQ(hexOf(pixelAt(picture, 0, mid)), hexOf(static_cast<uint32_t>(ColorToRGB(clBtnShadow)))) << c.Name << " sunken edge";
    EXPECT_EQ(hexOf(pixelAt(picture, x, mid)), hexOf(static_cast<uint32_t>(ColorToRGB(c.Edge)))) << c.Name << " header edge";
    EXPECT_EQ(hexOf(pixelAt(picture, x + 4, y + 2)), hexOf(static_cast<uint32_t>(ColorToRGB(clBtnFace)))) << c.Name << " face";
    // The height follows the list's font: a text height of 13 gives items of 19 pixels.
    EXPECT_EQ(list()->ItemHeight(), list()->Canvas()->TextHeight("Qq") + 2 * 1 + 4) << c.Name;
    // The focused item is drawn pressed: its face is no longer the button face.
    list()->SetItemIndex(0);
    pumpFor(30);
    TBitmap focused;
    captureWindow(list()->Handle(), focused);
    // Only a difference from the button face is required. The pressed colour itself is left open.
    EXPECT_NE(hexOf(pixelAt(focused, x + 4, y + 2)), hexOf(static_cast<uint32_t>(ColorToRGB(clBtnFace)))) << c.Name;
    controller()->SetCustomization(false);
  }
}

}  // namespace

// While the application's main window is minimised the form is out of sight (it stays open);
// restored, the window shows the form again.
class GridCustomizationFormMinimisedTest : public guitest::GuiTest {};

TEST_F(GridCustomizationFormMinimisedTest, TheFormHidesWhileTheMainWindowIsMinimisedAndComesBack) {
  TForm* main = nullptr;
  Application->CreateForm(TForm::StaticClass(), &main);
  ASSERT_NE(main, nullptr);
  // Frees the form on every way out, a failed assertion included. The grid, view and level are
  // owned by it and go with it.
  ScopeExit freeMain([&] { main->Free(); });
  // The first form made through Application->CreateForm becomes the main form. The test depends on
  // that, because the window minimised below must be the application's main one.
  ASSERT_EQ(Application->MainForm(), main);
  main->SetBounds(80, 80, 460, 320);
  auto* grid = New<TcxGrid>(main);
  grid->SetParent(main);
  grid->SetBounds(0, 0, 440, 280);
  auto* view = New<TcxGridTableView>(main);
  view->SetControl(grid);
  auto* level = New<TcxGridLevel>(main);
  level->SetParentComponent(grid);
  level->SetGridView(view);
  addTextColumn(view, "Cidade", 90);
  showAndActivate(main);
  grid->LayoutChanged();
  auto* controller = static_cast<TcxGridTableController*>(view->Controller());
  controller->SetCustomization(true);
  ASSERT_TRUE(pumpUntil([&] {
    TcxGridTableCustomizationForm* f = controller->CustomizationForm();
    // HandleAllocated is asked before Handle, because in the VCL reading Handle would itself
    // create a missing window.
    return f && f->HandleAllocated() && IsWindowVisible(f->Handle());
  }));
  HWND window = controller->CustomizationForm()->Handle();

  PostMessageA(main->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(pumpUntil([&] { return IsIconic(main->Handle()) != 0; }));
  EXPECT_TRUE(pumpUntil([&] { return !IsWindowVisible(window); })) << "the form left the screen";
  // The form's periodic visibility check, run again, keeps it away.
  controller->CustomizationForm()->CheckVisibility();
  controller->CustomizationForm()->CheckVisibility();
  EXPECT_FALSE(IsWindowVisible(window)) << "and stays away while the window is minimised";
  EXPECT_TRUE(controller->Customization()) << "the form is still open";
  // The same handle shows that the form was only hidden, not closed and made again.
  EXPECT_EQ(controller->CustomizationForm()->Handle(), window);

  PostMessageA(main->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
  ASSERT_TRUE(pumpUntil([&] { return !IsIconic(main->Handle()); }));
  EXPECT_TRUE(pumpUntil([&] { return IsWindowVisible(window) != 0; })) << "the restored window shows the form again";
  controller->SetCustomization(false);
  EXPECT_TRUE(pumpUntil([&] { return !IsWindow(window); })) << "the closed form is freed";
}
