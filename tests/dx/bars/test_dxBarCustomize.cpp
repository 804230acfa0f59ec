// Customization mode of the bar manager: switching it on and off (every visible link shows,
// the customizing form is asked for and the forms wait meanwhile), links dragged by the
// real mouse between toolbars (move, copy with Ctrl, delete off every bar, group separator
// switched by a small move along its own bar, the drop position on and between items),
// Esc cancelling a drag, and the insertion mark and the selected link's frame by pixels in
// the standard and flat looks.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TestFramework.h"
#include "dx/bars/dxBarBars.h"
#include "dx/bars/dxBarControl.h"
#include "dx/bars/dxBarCustomizing.h"
#include "dx/bars/dxBarDock.h"
#include "dx/bars/dxBarHints.h"
#include "dx/bars/dxBarInternal.h"
#include "dx/bars/dxBarItem.h"
#include "dx/bars/dxBarItemControl.h"
#include "dx/bars/dxBarManager.h"
#include "dx/bars/dxBarMenus.h"
#include "dx/bars/dxBarTypes.h"
#include "dx/bars/dxBarWindowItems.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestSupport.h"
#include "tests/dx/bars/BarTestSupport.h"
#include "platform/rtl/SysUtils.h"

using namespace guitest;

namespace {

// A drag from From to To with Ctrl pressed (through the X server, as a keyboard's) while the
// button is still down at To, then released; Cursors gets the cursor seen once each step was
// taken (by the drag loop, which handles the input meanwhile), by the count of steps taken.
std::map<int, HCURSOR> dragWithCtrlPressedAtTheEnd(const TPoint& From, const TPoint& To) {
  moveMouseTo(From);
  std::vector<InputStep> steps = dragSteps(From, To);
  steps.push_back({InputStep::KeyDown, To, VK_CONTROL});
  steps.push_back({InputStep::Up, To});
  steps.push_back({InputStep::KeyUp, To, VK_CONTROL});
  std::map<int, HCURSOR> cursors;
  playInput(steps, [&](int Taken) { cursors[Taken] = GetCursor(); });
  return cursors;
}

// A form with two docked toolbars: "Principal" (Abrir, Gerar, Sair) on the first row and
// "Extra" (Salvar, Fechar; Fechar begins a group) on the second.
struct CustomizeForm {
  std::unique_ptr<TForm> form;
  TdxBarManager* manager = nullptr;
  TdxBarButton *abrir = nullptr, *gerar = nullptr, *sair = nullptr, *salvar = nullptr, *fechar = nullptr;
  TdxBar *principal = nullptr, *extra = nullptr;

  explicit CustomizeForm(TdxBarManagerStyle Style = bmsEnhanced) {
    form.reset(New<TForm>(nullptr));
    form->SetBounds(40, 40, 460, 220);
    form->SetCaption("Barras");
    manager = new TdxBarManager(form.get());
    manager->SetStyle(Style);
    abrir = button("Abrir");
    gerar = button("Gerar");
    sair = button("Sair");
    salvar = button("Salvar");
    fechar = button("Fechar");
    principal = bar("Principal", 0, {abrir, gerar, sair});
    extra = bar("Extra", 1, {salvar, fechar});
    extra->ItemLinks()->Items(1)->SetBeginGroup(true);
    principal->SetVisible(true);
    extra->SetVisible(true);
    showAndActivate(form.get());
    pumpUntilIdle();
  }
  TdxBarButton* button(const std::string& Caption) {
    auto* b = new TdxBarButton(form.get());
    b->SetName(Caption);
    b->SetCaption(Caption);
    b->SetCategory(0);
    return b;
  }
  TdxBar* bar(const std::string& Caption, Integer Row, std::initializer_list<TdxBarItem*> Items) {
    TdxBar* b = manager->Bars()->Add();
    b->SetCaption(Caption);
    b->SetDockingStyle(dsTop);
    b->SetRow(Row);
    for (TdxBarItem* item : Items) b->ItemLinks()->Add()->SetItem(item);
    return b;
  }
  // The bar's links as "Name" or "|Name" (begins a group), in order.
  static std::string layout(TdxBar* Bar) {
    std::string text;
    for (Integer i = 0; i < Bar->ItemLinks()->Count(); ++i) {
      TdxBarItemLink* l = Bar->ItemLinks()->Items(i);
      if (!text.empty()) text += " ";
      text += (l->BeginGroupFlag() ? "|" : "") + l->Item()->Name();
    }
    return text;
  }
  TdxBarItemLink* link(TdxBar* Bar, Integer I) { return Bar->ItemLinks()->Items(I); }
  // A point of a link's rectangle in screen coordinates: Fx, Fy are the fractions of its
  // width and height (0.5, 0.5 the centre).
  TPoint at(TdxBar* Bar, Integer I, double Fx, double Fy = 0.5) {
    const TRect& r = link(Bar, I)->ItemRect();
    TPoint p = Point(r.left + static_cast<Integer>((r.right - r.left) * Fx),
                     r.top + static_cast<Integer>((r.bottom - r.top) * Fy));
    ClientToScreen(Bar->Control()->Handle(), &p);
    return p;
  }
  TPoint offset(const TPoint& P, Integer Dx, Integer Dy) { return Point(P.x + Dx, P.y + Dy); }
};

// Records the customizing form's show and close requests, and the forms' state then.
std::vector<std::string> formCalls;

// A customizing form that is not there: it records the show and close requests in
// formCalls and answers FormWindow with the window the test gives it.
class RecordingCustomizingForm : public dxBarCustomizingFormAccess {
public:
  HWND window = nullptr;
  void ShowCustomizingForm(TdxBarManager* Manager, bool Show) override {
    TCustomForm* form = Manager->OwnerForm();
    const bool enabled = form && form->HandleAllocated() && IsWindowEnabled(form->Handle());
    formCalls.push_back(std::string(Show ? "show" : "close") + (enabled ? " enabled" : " disabled"));
  }
  HWND FormWindow() const override { return window; }
  HWND CategoryListWindow() const override { return nullptr; }
  Integer CategoryAt(const TPoint&) const override { return -1; }
  Integer SelectedCategory() const override { return -1; }
  void SelectCategory(Integer) override {}
  HWND SubMenuEditorWindow() const override { return nullptr; }
  void RefreshCommands(TdxBarItem*) override {}
};

class EventLog : public TObject {
public:
  std::vector<std::string>* log = nullptr;
  void Shown(TObject*) { log->push_back("OnShowCustomizingForm"); }
  void Hidden(TObject*) { log->push_back("OnHideCustomizingForm"); }
};

// --- Switching customization on and off.

TEST(BarCustomizing, SwitchingOnShowsEveryVisibleLinkAndAsksForTheForm) {
  CustomizeForm f;
  // Recent items: the toolbar shows only its most recently used link.
  f.principal->ItemLinks()->SetRecentCount(1);
  ASSERT_EQ(f.principal->ItemLinks()->ShownLinks().size(), 1u);
  f.link(f.principal, 2)->SetVisible(false);

  formCalls.clear();
  EventLog events;
  events.log = &formCalls;
  f.manager->SetOnShowCustomizingForm(TNotifyEvent(&events, &EventLog::Shown));
  f.manager->SetOnHideCustomizingForm(TNotifyEvent(&events, &EventLog::Hidden));
  RecordingCustomizingForm recorder;
  dxBarCustomizingFormScope registered(&recorder);

  EXPECT_FALSE(f.manager->IsCustomizing());
  f.manager->SetCustomizing(true);
  EXPECT_TRUE(f.manager->Customizing());
  EXPECT_TRUE(f.manager->IsCustomizing()) << "customized at run time, not designed";
  EXPECT_EQ(f.principal->ItemLinks()->ShownLinks().size(), 2u)
      << "every visible link shows while customizing; an invisible one stays hidden";
  EXPECT_NE(f.link(f.principal, 0)->Control(), nullptr) << "the bar window made controls for them";
  EXPECT_TRUE(IsWindowEnabled(f.form->Handle())) << "the manager's own form stays enabled: its bars are customized";
  f.manager->SetCustomizing(true);  // unchanged: nothing happens
  f.manager->SetCustomizing(false);
  EXPECT_FALSE(f.manager->IsCustomizing());
  EXPECT_TRUE(IsWindowEnabled(f.form->Handle()));
  EXPECT_EQ(formCalls, (std::vector<std::string>{"OnShowCustomizingForm", "show enabled", "close enabled",
                                                 "OnHideCustomizingForm"}));
}

TEST(BarCustomizing, AManagerThatGoesWhileCustomizingGivesTheFormsTheirInputBack) {
  auto first = std::make_unique<CustomizeForm>();
  CustomizeForm other;
  formCalls.clear();
  RecordingCustomizingForm recorder;
  dxBarCustomizingFormScope registered(&recorder);
  first->manager->SetCustomizing(true);
  EXPECT_FALSE(IsWindowEnabled(other.form->Handle())) << "every manager's form waits";
  first.reset();
  EXPECT_TRUE(IsWindowEnabled(other.form->Handle()));
  ASSERT_EQ(formCalls.size(), 2u);
  EXPECT_EQ(formCalls[1].substr(0, 5), "close") << "the customizing form was closed";
}

TEST(BarCustomizing, TheDragCaptureWindowIsTheCustomizingFormsThenTheOwnerForms) {
  CustomizeForm f;
  EXPECT_EQ(f.manager->GetDragCaptureWindow(), f.form->Handle()) << "the application window is not shown";
  RecordingCustomizingForm fakeForm;
  fakeForm.window = f.form->Handle();
  dxBarCustomizingFormScope registered(&fakeForm);
  formCalls.clear();
  EXPECT_EQ(f.manager->GetDragCaptureWindow(), f.form->Handle());
  f.manager->SetCustomizing(true);
  EXPECT_FALSE(f.manager->Customizing()) << "a customizing form already open: switching on does nothing";
  EXPECT_TRUE(formCalls.empty()) << "no second customizing form was asked for";
}

// --- Dragging links with the real mouse.

class BarLinkDragTest : public ::testing::Test {
protected:
  void SetUp() override {
    f = std::make_unique<CustomizeForm>();
    f->manager->SetCustomizing(true);
    pumpUntilIdle();
  }
  void TearDown() override {
    key(VK_CONTROL, true);
    f.reset();
  }
  std::unique_ptr<CustomizeForm> f;
};

// While customizing, the selected edit item is sized by its edges: the cursor turns near
// an edge, dragging it sets the link's own width, and the width never goes below 20.
TEST_F(BarLinkDragTest, TheSelectedEditItemIsSizedByItsEdges) {
  auto* valor = new TdxBarEdit(f->form.get());
  valor->SetName("Valor");
  valor->SetCategory(0);
  valor->SetWidth(80);
  f->principal->ItemLinks()->Add()->SetItem(valor);
  pumpUntilIdle();
  TdxBarItemLink* link = f->link(f->principal, 3);
  TdxBarControl* toolbar = f->principal->Control();
  ASSERT_NE(link->Control(), nullptr);
  clickAt(toolbar, Point((link->ItemRect().left + link->ItemRect().right) / 2, (link->ItemRect().top + link->ItemRect().bottom) / 2));
  ASSERT_TRUE(pumpUntil([&] { return toolbar->SelectedControl() == link->Control(); })) << "the click selects the edit";
  Integer wholeWidth = link->ItemRect().right - link->ItemRect().left;
  TPoint rightEdge = f->at(f->principal, 3, 1.0);
  rightEdge.x -= 3;
  moveMouseTo(rightEdge);
  pumpUntil([&] { return GetCursor() == Screen->Cursors(crdxBarEditSizing); });
  EXPECT_EQ(GetCursor(), Screen->Cursors(crdxBarEditSizing)) << "the sizing cursor near the edge";

  dragWithOwnInput(rightEdge, Point(rightEdge.x + 40, rightEdge.y));
  EXPECT_TRUE(link->UserDefine().Contains(udWidth)) << "the link has a width of its own";
  // The edge goes where the cursor is: it was held 3 pixels inside and moved 40.
  EXPECT_EQ(link->UserWidth(), 80 + 40 - 3);
  EXPECT_EQ(link->ItemRect().right - link->ItemRect().left, wholeWidth + 37) << "laid out at the new width";
  EXPECT_EQ(CustomizeForm::layout(f->principal), "Abrir Gerar Sair Valor") << "sizing moved no link";

  TPoint leftEdge = f->at(f->principal, 3, 0.0);
  leftEdge.x += 2;
  dragWithOwnInput(leftEdge, Point(leftEdge.x + 300, leftEdge.y));
  EXPECT_EQ(link->UserWidth(), 20) << "never narrower than 20";
}

TEST_F(BarLinkDragTest, ALinkDroppedOnAnotherToolbarMovesThere) {
  // Gerar onto the right quarter of Salvar: after Salvar, before Fechar, which keeps its group.
  dragWithOwnInput(f->at(f->principal, 1, 0.5), f->at(f->extra, 0, 0.75));
  EXPECT_EQ(CustomizeForm::layout(f->principal), "Abrir Sair");
  EXPECT_EQ(CustomizeForm::layout(f->extra), "Salvar Gerar |Fechar");
  EXPECT_FALSE(f->manager->Dragging());
  TdxBarItemLink* moved = f->link(f->extra, 1);
  ASSERT_NE(moved->Control(), nullptr);
  EXPECT_EQ(f->manager->SelectedItemControl(), moved->Control()) << "the new link is selected";
  EXPECT_EQ(f->extra->Control()->SelectedControl(), moved->Control());
}

TEST_F(BarLinkDragTest, WithCtrlHeldTheLinkIsCopied) {
  // Ctrl goes down during the drag over the target: the cursor turns from move to copy at
  // once, before the mouse moves again.
  ASSERT_NE(Screen->Cursors(crdxBarDrag), Screen->Cursors(crdxBarDragCopy)) << "the cursors are loaded";
  const TPoint to = f->at(f->extra, 0, 0.25);
  const std::map<int, HCURSOR> cursors = dragWithCtrlPressedAtTheEnd(f->at(f->principal, 0, 0.5), to);
  const int lastMove = static_cast<int>(dragSteps(to, to).size());
  ASSERT_TRUE(cursors.count(lastMove) && cursors.count(lastMove + 1)) << "every step is taken in turn";
  EXPECT_EQ(cursors.at(lastMove), Screen->Cursors(crdxBarDrag)) << "over the target, before Ctrl";
  EXPECT_EQ(cursors.at(lastMove + 1), Screen->Cursors(crdxBarDragCopy)) << "once Ctrl is down";
  EXPECT_EQ(CustomizeForm::layout(f->principal), "Abrir Gerar Sair") << "the source keeps its link";
  EXPECT_EQ(CustomizeForm::layout(f->extra), "Abrir Salvar |Fechar");
}

TEST_F(BarLinkDragTest, ALinkDroppedOffEveryBarIsDeletedUnlessCtrlIsHeld) {
  TPoint empty = f->form->ClientToScreen(Point(300, 150));
  dragWithOwnInput(f->at(f->principal, 1, 0.5), empty);
  EXPECT_EQ(CustomizeForm::layout(f->principal), "Abrir Sair");
  EXPECT_EQ(f->manager->SelectedItemControl(), nullptr);

  dragWithCtrlPressedAtTheEnd(f->at(f->principal, 1, 0.5), empty);
  EXPECT_EQ(CustomizeForm::layout(f->principal), "Abrir Sair") << "with Ctrl it stays";
}

TEST_F(BarLinkDragTest, ALinkThatBeganAGroupLeavesItsSeparatorToTheNextLink) {
  f->link(f->principal, 1)->SetBeginGroup(true);  // Abrir |Gerar Sair
  pumpUntilIdle();
  dragWithOwnInput(f->at(f->principal, 1, 0.5), f->at(f->extra, 1, 0.75));
  EXPECT_EQ(CustomizeForm::layout(f->principal), "Abrir |Sair");
  EXPECT_EQ(CustomizeForm::layout(f->extra), "Salvar |Fechar Gerar");
}

TEST_F(BarLinkDragTest, ASmallMoveAlongItsOwnBarSwitchesTheGroupSeparator) {
  // 8 pixels right of the press: a separator before Gerar; the link stays where it is.
  TPoint from = f->at(f->principal, 1, 0.5);
  dragWithOwnInput(from, f->offset(from, 8, 0));
  EXPECT_EQ(CustomizeForm::layout(f->principal), "Abrir |Gerar Sair");
  EXPECT_EQ(f->manager->SelectedItemControl(), f->link(f->principal, 1)->Control());
  // 8 pixels left: the separator goes again.
  from = f->at(f->principal, 1, 0.5);
  dragWithOwnInput(from, f->offset(from, -8, 0));
  EXPECT_EQ(CustomizeForm::layout(f->principal), "Abrir Gerar Sair");
  // 8 pixels left of a link without separator: nothing changes.
  from = f->at(f->principal, 1, 0.5);
  dragWithOwnInput(from, f->offset(from, -8, 0));
  EXPECT_EQ(CustomizeForm::layout(f->principal), "Abrir Gerar Sair");
}

TEST_F(BarLinkDragTest, EscCancelsTheDragWithoutChanges) {
  // The key comes while the drag runs (after the third of six moves); the moves and the
  // release after it change nothing.
  const TPoint from = f->at(f->principal, 1, 0.5), to = f->at(f->extra, 0, 0.25);
  moveMouseTo(from);
  std::vector<InputStep> steps = dragSteps(from, to);
  steps.insert(steps.begin() + 4, InputStep{InputStep::Key, to, VK_ESCAPE});
  steps.push_back({InputStep::Up, to});
  playInput(steps);
  EXPECT_EQ(CustomizeForm::layout(f->principal), "Abrir Gerar Sair");
  EXPECT_EQ(CustomizeForm::layout(f->extra), "Salvar |Fechar");
  EXPECT_FALSE(f->manager->Dragging());
}

// Where on and between the items of "Extra" (Salvar |Fechar) a dragged Abrir lands, each
// case on a fresh form. The separator before Fechar is 6 pixels wide, between the two items.
TEST(BarLinkDrop, TheDropPositionDecidesTheIndexAndTheGroup) {
  struct Case {
    const char* where;
    Integer item;
    double fx;
    Integer dx;  // pixels added to the point (for the separator)
    const char* extra;
  } cases[] = {
      {"left quarter of Salvar", 0, 0.25, 0, "Abrir Salvar |Fechar"},
      {"right quarter of Salvar", 0, 0.75, 0, "Salvar Abrir |Fechar"},
      // Before Fechar, inside it, while it begins a group: the new link takes the group over.
      {"left quarter of Fechar", 1, 0.25, 0, "Salvar |Abrir Fechar"},
      {"right quarter of Fechar", 1, 0.75, 0, "Salvar |Fechar Abrir"},
      // On the separator: near Fechar the new link takes the group over, near Salvar it
      // goes in front of the separator.
      {"separator near Fechar", 1, 0.0, -2, "Salvar |Abrir Fechar"},
      {"separator near Salvar", 1, 0.0, -5, "Salvar Abrir |Fechar"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    CustomizeForm f;
    f.manager->SetCustomizing(true);
    pumpUntilIdle();
    ASSERT_EQ(f.link(f.extra, 1)->ItemRect().left - f.link(f.extra, 0)->ItemRect().right, 6)
        << "the separator's room between the items";
    TPoint to = f.offset(f.at(f.extra, c.item, c.fx), c.dx, 0);
    dragWithOwnInput(f.at(f.principal, 0, 0.5), to);
    EXPECT_EQ(CustomizeForm::layout(f.extra), c.extra);
    EXPECT_EQ(CustomizeForm::layout(f.principal), "Gerar Sair");
  }
}


// A left-button drag along the points, in six steps a leg and resting a while at each
// corner, given by a thread of its own (the press starts the manager's drag loop here).
void dragAlong(const std::vector<TPoint>& Points) {
  moveMouseTo(Points[0]);
  std::vector<InputStep> steps{{InputStep::Down, Points[0], 0, 150}};
  for (std::size_t leg = 1; leg < Points.size(); ++leg) {
    const TPoint a = Points[leg - 1], b = Points[leg];
    for (Integer i = 1; i <= 6; ++i)
      steps.push_back({InputStep::Move, TPoint{a.x + (b.x - a.x) * i / 6, a.y + (b.y - a.y) * i / 6}, 0, 60});
    steps.back().HoldAfter += 300;
  }
  steps.push_back({InputStep::Up, Points.back()});
  playInput(steps);
}

// At run time a link dragged over a toolbar's sub-item opens its menu, and dropped in the
// menu it goes into the sub-item's links; a sub-item that does not allow customizing takes
// no drop (the link is then dropped off every bar).
TEST(BarLinkDrop, ALinkDraggedIntoASubItemsMenuGoesIntoIt) {
  for (bool allow : {true, false}) {
    SCOPED_TRACE(allow ? "allowed" : "not allowed");
    CustomizeForm f;
    auto* arquivos = new TdxBarSubItem(f.form.get());
    arquivos->SetName("Arquivos");
    arquivos->SetCaption("Arquivos");
    arquivos->SetCategory(0);
    arquivos->SetAllowCustomizing(allow);
    arquivos->ItemLinks()->Add()->SetItem(f.sair);
    TdxBar* menus = f.bar("Menus", 2, {arquivos});
    menus->SetVisible(true);
    pumpUntilIdle();
    f.manager->SetCustomizing(true);
    pumpUntilIdle();
    // From Abrir onto the sub-item, then down into the first row of the menu that opens
    // below it (its rows start 2 pixels inside the 1-pixel border).
    TRect r = f.link(menus, 0)->ItemRect();
    MapWindowPoints(menus->Control()->Handle(), nullptr, reinterpret_cast<POINT*>(&r), 2);
    TPoint via = guitest::centreOf(r);
    TPoint into = Point(via.x, r.bottom + 1 + 2 + 3);
    dragAlong({f.at(f.principal, 0, 0.5), via, into});
    if (allow) {
      EXPECT_EQ(arquivos->ItemLinks()->Count(), 2);
      EXPECT_EQ(arquivos->ItemLinks()->Items(0)->Item(), f.abrir) << "dropped above the first row";
      EXPECT_EQ(CustomizeForm::layout(f.principal), "Gerar Sair");
    } else {
      EXPECT_EQ(arquivos->ItemLinks()->Count(), 1) << "the menu takes no drop";
    }
  }
}

// Records the sub-item menus that open while a link is being dragged.
class DragPopups : public TObject {
public:
  TdxBarManager* manager = nullptr;
  Integer whileDragging = 0;
  void Popup(TObject*) {
    if (manager->Dragging()) ++whileDragging;
  }
};

// A sub-item's link dragged away and back onto the sub-item never opens the sub-item's own
// menu (the item could not go into it); moved on to where that menu would be and brought
// back, it is dropped onto itself: nothing changes and nothing is left being dragged.
TEST(BarLinkDrop, ASubItemDraggedOverItselfNeverOpensItsOwnMenu) {
  CustomizeForm f;
  auto* arquivos = new TdxBarSubItem(f.form.get());
  arquivos->SetName("Arquivos");
  arquivos->SetCaption("Arquivos");
  arquivos->SetCategory(0);
  arquivos->ItemLinks()->Add()->SetItem(f.sair);
  DragPopups popups;
  popups.manager = f.manager;
  arquivos->SetOnPopup(TNotifyEvent(&popups, &DragPopups::Popup));
  TdxBar* menus = f.bar("Menus", 2, {arquivos, f.fechar});
  menus->SetVisible(true);
  pumpUntilIdle();
  f.manager->SetCustomizing(true);
  pumpUntilIdle();
  const TPoint self = f.at(menus, 0, 0.5), other = f.at(menus, 1, 0.5);
  TRect r = f.link(menus, 0)->ItemRect();
  MapWindowPoints(menus->Control()->Handle(), nullptr, reinterpret_cast<POINT*>(&r), 2);
  // Where the first row of the sub-item's menu would lie, below the sub-item.
  const TPoint ownMenu = Point(self.x, r.bottom + 1 + 2 + 3);
  dragAlong({self, other, self, ownMenu, self});
  EXPECT_EQ(popups.whileDragging, 0) << "the sub-item's own menu never opened during the drag";
  EXPECT_EQ(CustomizeForm::layout(menus), "Arquivos Fechar") << "the link neither moved nor went";
  ASSERT_EQ(arquivos->ItemLinks()->Count(), 1) << "no link was added to the sub-item's menu";
  EXPECT_EQ(arquivos->ItemLinks()->Items(0)->Item(), f.sair);
  EXPECT_FALSE(f.manager->Dragging());
  EXPECT_EQ(f.manager->DraggingItem(), nullptr);
  EXPECT_EQ(f.manager->DraggingItemLink(), nullptr);
}

// While customizing, a selected edit in a menu shows the customizing frame only: its
// caption is not drawn in the selected colours.
TEST(BarCustomizing, ASelectedEditInAMenuIsNotDrawnSelected) {
  CustomizeForm f;
  auto* nome = new TdxBarEdit(f.form.get());
  nome->SetName("Nome");
  nome->SetCaption("Nome");
  nome->SetCategory(0);
  auto* arquivos = new TdxBarSubItem(f.form.get());
  arquivos->SetName("Arquivos");
  arquivos->SetCaption("Arquivos");
  arquivos->SetCategory(0);
  arquivos->ItemLinks()->Add()->SetItem(nome);
  TdxBar* menus = f.bar("Menus", 2, {arquivos});
  menus->SetVisible(true);
  pumpUntilIdle();
  f.manager->SetCustomizing(true);
  pumpUntilIdle();
  clickAt(menus->Control(), guitest::centreOf(f.link(menus, 0)->ItemRect()));
  TdxBarSubMenuControl* menu = nullptr;
  ASSERT_TRUE(pumpUntil([&] {
    menu = dynamic_cast<TdxBarSubMenuControl*>(arquivos->ItemLinks()->BarControl());
    return menu && menu->HandleAllocated() && IsWindowVisible(menu->Handle());
  }));
  TdxBarItemLink* row = arquivos->ItemLinks()->Items(0);
  TRect r = row->ItemRect();
  clickAt(menu, Point(r.left + 6, (r.top + r.bottom) / 2));
  ASSERT_TRUE(pumpUntil([&] { return f.manager->SelectedItemControl() == row->Control(); })) << "the edit is selected";
  pumpUntilIdle();
  TBitmap shot;
  captureClient(menu, shot);
  savePng(shot, "customizing-selected-edit-in-menu");
  EXPECT_EQ(hexOf(pixelAt(shot, r.left + 3, r.top + 3)), hexOf(GetSysColor(COLOR_BTNFACE)))
      << "the caption part keeps the menu's face";
  EXPECT_EQ(hexOf(pixelAt(shot, r.left, r.top)), hexOf(GetSysColor(COLOR_WINDOWTEXT))) << "inside the customizing frame";
}

TEST(BarLinkDrop, NextToItsOwnPlaceTheGroupDecidesWhetherTheLinkMoves) {
  CustomizeForm f;
  f.manager->SetCustomizing(true);
  pumpUntilIdle();
  // Gerar onto the left quarter of Sair (before the next link) stays where it is; the
  // move forward gives it a separator.
  dragWithOwnInput(f.at(f.principal, 1, 0.5), f.at(f.principal, 2, 0.25));
  EXPECT_EQ(CustomizeForm::layout(f.principal), "Abrir |Gerar Sair");
  // Now it begins a group, so after Abrir is a new place: the link moves in front of the
  // separator, which stays where the user sees it.
  dragWithOwnInput(f.at(f.principal, 1, 0.5), f.at(f.principal, 0, 0.75));
  EXPECT_EQ(CustomizeForm::layout(f.principal), "Abrir Gerar |Sair");
  // Past the next link it moves.
  dragWithOwnInput(f.at(f.principal, 1, 0.5), f.at(f.principal, 2, 0.75));
  EXPECT_EQ(CustomizeForm::layout(f.principal), "Abrir |Sair Gerar");
}

// --- Pixels: the insertion mark and the selected link's frame.

class BarCustomizingPixels : public ::testing::TestWithParam<TdxBarManagerStyle> {};

TEST_P(BarCustomizingPixels, TheInsertionMarkIsAnInvertedIAndDrawingItAgainErasesIt) {
  CustomizeForm f(GetParam());
  f.manager->SetCustomizing(true);
  pumpUntilIdle();
  TdxBarControl* window = f.extra->Control();
  TdxBarItemControl* salvar = f.link(f.extra, 0)->Control();
  ASSERT_NE(salvar, nullptr);
  TBitmap before, marked, erased;
  captureClient(window, before);
  // Before Salvar on a horizontal bar: the I stands at Salvar's left edge, x = L .. L+5.
  f.manager->DrawInsertionMark(salvar, false, false, true);
  captureClient(window, marked);
  const TRect r = f.link(f.extra, 0)->ItemRect();
  const Integer x = r.left, mid = (r.top + r.bottom) / 2;
  auto inverted = [&](Integer X, Integer Y) { return pixelAt(marked, X, Y) == (pixelAt(before, X, Y) ^ 0xFFFFFF); };
  EXPECT_TRUE(inverted(x + 2, mid)) << "the stem, two pixels wide";
  EXPECT_TRUE(inverted(x + 3, mid));
  EXPECT_TRUE(inverted(x + 2, r.top + 2));
  EXPECT_TRUE(inverted(x + 3, r.bottom - 3));
  EXPECT_TRUE(inverted(x, r.top)) << "the top bar";
  EXPECT_TRUE(inverted(x + 5, r.top));
  EXPECT_TRUE(inverted(x + 1, r.top + 1));
  EXPECT_TRUE(inverted(x + 4, r.bottom - 2)) << "the bottom serifs";
  EXPECT_TRUE(inverted(x + 5, r.bottom - 1));
  EXPECT_EQ(pixelAt(marked, x + 1, mid), pixelAt(before, x + 1, mid)) << "beside the stem nothing changes";
  EXPECT_EQ(pixelAt(marked, x + 4, mid), pixelAt(before, x + 4, mid));
  EXPECT_EQ(pixelAt(marked, x + 6, r.top), pixelAt(before, x + 6, r.top)) << "six pixels wide";
  // After Salvar, while the next link begins a group: the I at Salvar's right edge.
  f.manager->DrawInsertionMark(salvar, false, false, true);
  f.manager->DrawInsertionMark(salvar, false, false, false);
  TBitmap after;
  captureClient(window, after);
  EXPECT_EQ(pixelAt(after, r.right - 6 + 2, mid), pixelAt(before, r.right - 6 + 2, mid) ^ 0xFFFFFF);
  EXPECT_EQ(pixelAt(after, x + 2, mid), pixelAt(before, x + 2, mid)) << "the first mark was erased";
  f.manager->DrawInsertionMark(salvar, false, false, false);
  // Turned for a vertical layout (menus, vertical bars): the bar across the item at its top.
  f.manager->DrawInsertionMark(salvar, false, true, true);
  TBitmap across;
  captureClient(window, across);
  const Integer midX = (r.left + r.right) / 2;
  EXPECT_EQ(pixelAt(across, midX, r.top + 2), pixelAt(before, midX, r.top + 2) ^ 0xFFFFFF) << "the bar, two pixels high";
  EXPECT_EQ(pixelAt(across, midX, r.top + 3), pixelAt(before, midX, r.top + 3) ^ 0xFFFFFF);
  EXPECT_EQ(pixelAt(across, midX, r.top + 4), pixelAt(before, midX, r.top + 4));
  EXPECT_EQ(pixelAt(across, r.left, r.top + 5), pixelAt(before, r.left, r.top + 5) ^ 0xFFFFFF) << "the left serif";
  EXPECT_EQ(pixelAt(across, r.right - 1, r.top), pixelAt(before, r.right - 1, r.top) ^ 0xFFFFFF) << "the right one";
  f.manager->DrawInsertionMark(salvar, false, true, true);
  captureClient(window, erased);
  for (Integer px = r.left; px < r.right; ++px)
    for (Integer py = r.top; py < r.bottom; ++py)
      if (pixelAt(erased, px, py) != pixelAt(before, px, py)) FAIL() << "left over at " << px << "," << py;
  savePng(marked, std::string("customize-mark-") + (GetParam() == bmsFlat ? "flat" : "standard"));
}

TEST_P(BarCustomizingPixels, TheSelectedLinkHasADoubleFrameInTheWindowTextColour) {
  CustomizeForm f(GetParam());
  f.manager->SetCustomizing(true);
  pumpUntilIdle();
  TdxBarControl* window = f.principal->Control();
  clickAt(window, f.principal->Control()->ScreenToClient(f.at(f.principal, 1, 0.5)));
  TdxBarItemControl* gerar = f.link(f.principal, 1)->Control();
  ASSERT_TRUE(pumpUntil([&] { return f.manager->SelectedItemControl() == gerar; }));
  EXPECT_EQ(window->SelectedControl(), gerar);
  pumpUntilIdle();
  TBitmap shot;
  captureClient(window, shot);
  savePng(shot, std::string("customize-selected-") + (GetParam() == bmsFlat ? "flat" : "standard"));
  const TRect r = f.link(f.principal, 1)->ItemRect();
  const uint32_t text = GetSysColor(COLOR_WINDOWTEXT);
  const Integer midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
  for (auto [x, y] : {std::pair{r.left, midY}, {r.left + 1, midY}, {r.right - 1, midY}, {r.right - 2, midY},
                      {midX, r.top}, {midX, r.top + 1}, {midX, r.bottom - 1}, {midX, r.bottom - 2}})
    EXPECT_EQ(hexOf(pixelAt(shot, x, y)), hexOf(text)) << x << "," << y;
  const TRect a = f.link(f.principal, 0)->ItemRect();
  EXPECT_NE(hexOf(pixelAt(shot, a.left, (a.top + a.bottom) / 2)), hexOf(text)) << "another link has no frame";
  // A click on the empty rest of another bar's client area keeps the selection; the
  // selection of another bar moves it there.
  clickAt(f.extra->Control(), f.extra->Control()->ScreenToClient(f.at(f.extra, 0, 0.5)));
  ASSERT_TRUE(pumpUntil([&] { return f.manager->SelectedItemControl() == f.link(f.extra, 0)->Control(); }));
  EXPECT_EQ(window->SelectedControl(), nullptr) << "the old toolbar lost its selection";
}

INSTANTIATE_TEST_SUITE_P(Looks, BarCustomizingPixels, ::testing::Values(bmsStandard, bmsFlat),
                         [](const auto& Info) { return std::string(Info.param == bmsFlat ? "Flat" : "Standard"); });

// A drag in progress, looked at: the timer fires inside the drag loop.
TEST(BarLinkDragScreenshot, ADragInProgressShowsTheMarkAndTheMoveCursor) {
  CustomizeForm f;
  f.manager->SetCustomizing(true);
  pumpUntilIdle();
  static TdxBarManager* manager = nullptr;
  static bool sawDrag = false;
  static HCURSOR cursorSeen = nullptr;
  static HWND target = nullptr;
  target = f.extra->Control()->Handle();
  manager = f.manager;
  sawDrag = false;
  struct Shot {
    static void CALLBACK take(HWND, UINT, UINT_PTR Id, DWORD) {
      POINT p;
      GetCursorPos(&p);
      if (!manager->Dragging() || WindowFromPoint(p) != target) return;
      KillTimer(nullptr, Id);
      sawDrag = true;
      cursorSeen = GetCursor();
      TBitmap shot;
      captureWindow(GetDesktopWindow(), shot);
      savePng(shot, "customize-drag-in-progress");
    }
  };
  UINT_PTR timer = SetTimer(nullptr, 0, 25, &Shot::take);
  dragWithOwnInput(f.at(f.principal, 0, 0.5), f.at(f.extra, 0, 0.75));
  KillTimer(nullptr, timer);
  EXPECT_TRUE(sawDrag);
  EXPECT_EQ(cursorSeen, Screen->Cursors(crdxBarDrag)) << "a link is moved: the move cursor";
  EXPECT_EQ(CustomizeForm::layout(f.extra), "Salvar Abrir |Fechar");
}

}  // namespace

namespace {

// --- The toolbars popup and quick customization, by real clicks.

class BarPopupTest : public ::testing::Test {
protected:
  void SetUp() override { f = std::make_unique<CustomizeForm>(); }
  void TearDown() override {
    f->manager->HideAll();
    pumpUntilIdle();
    f.reset();
  }
  // The open menu window of the chain (its head), as the class asked for.
  template <class T> T* openMenu() { return dynamic_cast<T*>(dxBarActiveBarControl()); }
  // A point of the top dock site right of the bars, in the site's client coordinates.
  TPoint emptyPartOfTheTopSite() {
    TdxDockControl* site = f->manager->BuiltInDockControl(dsTop);
    RECT bar;
    GetWindowRect(f->principal->Control()->Handle(), &bar);
    return site->ScreenToClient(Point(bar.right + 20, (bar.top + bar.bottom) / 2));
  }
  static std::vector<std::string> captions(TCustomdxBarControl* Menu) {
    std::vector<std::string> result;
    for (TdxBarItemLink* link : Menu->ItemLinks()->ShownLinks())
      result.push_back((link->BeginGroup() ? "|" : "") +
                       (link->Control() ? link->Control()->GetCaption() : link->Caption()) +
                       (link->Control() && dynamic_cast<TdxBarButtonControl*>(link->Control()) &&
                                static_cast<TdxBarButtonControl*>(link->Control())->DownState()
                            ? " [x]"
                            : ""));
    return result;
  }
  static TPoint rowCentre(TCustomdxBarControl* Menu, Integer I) {
    const TRect& r = Menu->ItemLinks()->ShownLinks()[I]->ItemRect();
    return guitest::centreOf(r);
  }
  // A click on "&Add or Remove Buttons" (the quick window's first row): the menu of its
  // check rows, null when it does not open.
  static TCustomdxBarControl* openAddRemoveRows(TdxBarQuickControl* Quick) {
    clickAt(Quick, rowCentre(Quick, 0));
    TCustomdxBarControl* rows = nullptr;
    pumpUntil([&] {
      TdxBarQuickControl* quick = TdxBarQuickControl::Current();
      return quick && (rows = quick->AddRemoveItem()->ItemLinks()->BarControl()) != nullptr;
    });
    pumpUntilIdle();
    return rows;
  }
  // The mark of a toolbar, its centre in client coordinates.
  static TPoint markCentre(TdxBarControl* Bar) {
    TRect m = Bar->MarkRect();
    return guitest::centreOf(m);
  }
  // A press on the main toolbar's mark: the quick-customization window it opens, null when
  // the toolbar has no mark or nothing opens.
  TdxBarQuickControl* pressMark() {
    TdxBarControl* toolbar = f->principal->Control();
    if (!toolbar->HasMark()) return nullptr;
    clickAt(toolbar, markCentre(toolbar));
    return TdxBarQuickControl::Current();
  }
  std::unique_ptr<CustomizeForm> f;
};

TEST_F(BarPopupTest, TheToolbarsPopupShowsAndHidesAToolbar) {
  rightClickAt(f->principal->Control(), Point(5, 5));
  auto* popup = openMenu<TdxBarToolbarsPopup>();
  ASSERT_NE(popup, nullptr) << "a right click on a toolbar opens the toolbars popup";
  EXPECT_EQ(captions(popup), (std::vector<std::string>{"Principal [x]", "Extra [x]", "|&Customize..."}));
  clickAt(popup, rowCentre(popup, 1));
  ASSERT_TRUE(pumpUntil([&] { return !f->extra->Visible(); })) << "unchecking Extra hides it";
  EXPECT_EQ(dxBarActiveBarControl(), nullptr) << "the popup closed";

  rightClickAt(f->principal->Control(), Point(5, 5));
  popup = openMenu<TdxBarToolbarsPopup>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(captions(popup), (std::vector<std::string>{"Principal [x]", "Extra", "|&Customize..."}));
  clickAt(popup, rowCentre(popup, 1));
  ASSERT_TRUE(pumpUntil([&] { return f->extra->Visible(); }));

  // A bar that may not be closed is not listed; "&Customize..." switches customizing on.
  f->extra->SetAllowClose(false);
  rightClickAt(f->principal->Control(), Point(5, 5));
  popup = openMenu<TdxBarToolbarsPopup>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(captions(popup), (std::vector<std::string>{"Principal [x]", "|&Customize..."}));
  clickAt(popup, rowCentre(popup, 1));
  EXPECT_TRUE(pumpUntil([&] { return f->manager->Customizing(); }));
}

TEST_F(BarPopupTest, WithNothingToListThePopupDoesNotOpen) {
  f->principal->SetAllowClose(false);
  f->extra->SetAllowClose(false);
  f->manager->SetCanCustomize(false);
  rightClickAt(f->principal->Control(), Point(5, 5));
  pumpUntilIdle();
  EXPECT_EQ(dxBarActiveBarControl(), nullptr);
}

// A floating toolbar's mark lies in its caption: resting on it shows "More Buttons", a
// click opens the quick-customization window below it, a second click closes it.
TEST_F(BarPopupTest, TheCaptionMarkOfAFloatingToolbarOpensQuickCustomization) {
  f->principal->SetFloatLeft(f->form->Left() + 120);
  f->principal->SetFloatTop(f->form->Top() + 120);
  f->principal->SetDockingStyle(dsNone);
  pumpUntilIdle();
  TdxBarControl* toolbar = f->principal->Control();
  ASSERT_TRUE(toolbar && toolbar->IsFloating());
  TRect mark = toolbar->MarkPressRect();
  ASSERT_LT(mark.left, mark.right) << "the caption shows a mark";
  ASSERT_LT(mark.top, 0) << "above the client area";
  TPoint centre = guitest::centreOf(mark);
  moveMouseTo(toolbar->ClientToScreen(centre));
  ASSERT_TRUE(pumpUntil([&] { return toolbar->MarkState() == 1; })) << "the mark turns hot";
  ASSERT_TRUE(pumpUntil([&] { return dxBarHintWindow() && dxBarHintWindow()->IsShowing(); }));
  EXPECT_EQ(dxBarHintWindow()->Text(), "More Buttons");
  clickAt(toolbar, centre);
  TdxBarQuickControl* quick = nullptr;
  ASSERT_TRUE(pumpUntil([&] { return (quick = TdxBarQuickControl::Current()) != nullptr; }))
      << "a click on the caption mark opens the quick-customization window";
  EXPECT_EQ(quick->OwnerToolbar(), toolbar);
  EXPECT_EQ(toolbar->MarkState(), 2);
  EXPECT_EQ(f->principal->DockingStyle(), dsNone) << "the click did not start a drag";
  EXPECT_GE(quick->Top(), toolbar->ClientToScreen(Point(0, mark.bottom)).y) << "below the mark";
  clickAt(toolbar, centre);
  EXPECT_TRUE(pumpUntil([&] { return TdxBarQuickControl::Current() == nullptr; })) << "a second click closes it";
}

// A second press on the mark closes the window also when it comes as a quick click to a busy
// program (its release already queued): the press that closed the window does not open it
// again, on a docked and on a floating toolbar.
TEST_F(BarPopupTest, AQuickSecondClickOnTheMarkClosesTheWindowForGood) {
  for (bool floating : {false, true}) {
    SCOPED_TRACE(floating ? "floating" : "docked");
    if (floating) {
      f->principal->SetFloatLeft(f->form->Left() + 120);
      f->principal->SetFloatTop(f->form->Top() + 120);
      f->principal->SetDockingStyle(dsNone);
      pumpUntilIdle();
    }
    TdxBarControl* toolbar = f->principal->Control();
    ASSERT_TRUE(toolbar && toolbar->IsFloating() == floating);
    const TRect mark = toolbar->MarkPressRect();
    const TPoint centre = guitest::centreOf(mark);
    clickAt(toolbar, centre);
    ASSERT_TRUE(pumpUntil([&] { return TdxBarQuickControl::Current() != nullptr; }));
    quickClickAt(toolbar, centre);
    pumpUntilIdle();
    EXPECT_EQ(TdxBarQuickControl::Current(), nullptr) << "the window stays closed";
    EXPECT_NE(toolbar->MarkState(), 2);
    // The next press on the mark opens it again.
    clickAt(toolbar, centre);
    EXPECT_TRUE(pumpUntil([&] { return TdxBarQuickControl::Current() != nullptr; }));
    clickAt(toolbar, centre);
    ASSERT_TRUE(pumpUntil([&] { return TdxBarQuickControl::Current() == nullptr; }));
  }
}

// The quick-customization window hangs from the mark: in the Flat look its border opens
// towards the mark, whose face runs on into the window.
TEST_F(BarPopupTest, TheQuickWindowsBorderOpensTowardsTheMark) {
  f = std::make_unique<CustomizeForm>(bmsFlat);
  TdxBarQuickControl* quick = pressMark();
  ASSERT_NE(quick, nullptr);
  pumpUntilIdle();
  TRect edge = quick->MenuView().OwnerEdge;
  ASSERT_LT(edge.left, edge.right) << "the border opens where the window touches the mark";
  EXPECT_EQ(edge.top, 0) << "on its top row, below the mark";
  TBitmap shot;
  captureWindow(quick->Handle(), shot);
  savePng(shot, "customize-quick-flat");
  Integer inside = (edge.left + edge.right) / 2;
  Integer outside = edge.right + 2 < quick->Width() ? edge.right + 2 : edge.left - 3;
  EXPECT_NE(hexOf(pixelAt(shot, inside, 0)), hexOf(pixelAt(shot, outside, 0)))
      << "the border line is left out where the mark is: " << edge.left << ".." << edge.right << " of "
      << quick->Width();
}

TEST_F(BarPopupTest, QuickCustomizationHidesAndShowsALinkFromTheMark) {
  TdxBarControl* toolbar = f->principal->Control();
  TdxBarQuickControl* quick = pressMark();
  ASSERT_NE(quick, nullptr) << "a press on the mark opens the quick-customization window";
  EXPECT_EQ(toolbar->MarkState(), 2);
  EXPECT_EQ(captions(quick), (std::vector<std::string>{"&Add or Remove Buttons"}))
      << "every link fits: only the command";
  TCustomdxBarControl* rows = openAddRemoveRows(quick);
  ASSERT_NE(rows, nullptr) << "the command opens its menu; the window stays open";
  quick = TdxBarQuickControl::Current();
  EXPECT_EQ(captions(rows), (std::vector<std::string>{"Abrir [x]", "Gerar [x]", "Sair [x]", "|&Customize..."}));
  TBitmap shot;
  captureWindow(GetDesktopWindow(), shot);
  savePng(shot, "customize-quick-menu");

  clickAt(rows, rowCentre(rows, 1));
  ASSERT_TRUE(pumpUntil([&] { return !f->link(f->principal, 1)->Visible(); })) << "unchecking Gerar hides it";
  EXPECT_EQ(toolbar->ItemLinks()->ShownLinks().size(), 2u);
  ASSERT_EQ(TdxBarQuickControl::Current(), quick);
  ASSERT_EQ(quick->AddRemoveItem()->ItemLinks()->BarControl(), rows) << "the menu stays open";
  EXPECT_EQ(captions(rows), (std::vector<std::string>{"Abrir [x]", "Gerar", "Sair [x]", "|&Customize..."}));
  clickAt(rows, rowCentre(rows, 1));
  ASSERT_TRUE(pumpUntil([&] { return f->link(f->principal, 1)->Visible(); })) << "checking it shows it again";
  EXPECT_EQ(toolbar->ItemLinks()->ShownLinks().size(), 3u);

  // A second press on the mark closes the window and does not open it again.
  clickAt(toolbar, markCentre(toolbar));
  ASSERT_TRUE(pumpUntil([&] { return TdxBarQuickControl::Current() == nullptr; }));
  pumpUntilIdle();
  EXPECT_EQ(TdxBarQuickControl::Current(), nullptr);
  EXPECT_NE(toolbar->MarkState(), 2);
}

// In the Flat look each row of "&Add or Remove Buttons" starts with its check square: a
// ticked row (its link shown) has the square framed as a hot face, a check mark in it and
// the selected brush's column after it; an unticked row and the extra command have an
// empty square ringed in the bar brush. The rows are wider by the check column.
TEST_F(BarPopupTest, InTheFlatLookTheQuickRowsShowTheirCheckSquares) {
  f = std::make_unique<CustomizeForm>(bmsFlat);
  f->link(f->principal, 1)->SetVisible(false);
  pumpUntilIdle();
  TdxBarQuickControl* quick = pressMark();
  ASSERT_NE(quick, nullptr);
  pumpUntilIdle();
  TCustomdxBarControl* rows = openAddRemoveRows(quick);
  ASSERT_NE(rows, nullptr) << "the command opens its menu";
  moveMouseTo(Point(5, 700));
  pumpUntilIdle();
  ASSERT_EQ(captions(rows), (std::vector<std::string>{"Abrir [x]", "Gerar", "Sair [x]", "|&Customize..."}));
  TBitmap shot;
  captureWindow(rows->Handle(), shot);
  savePng(shot, "customize-quick-rows-flat");
  const TdxBarItemControlPainter* painter = rows->Painter();
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  const COLORREF selected = bartest::brushColor(painter->GetSelectedBrush(rows));
  const COLORREF ring = bartest::brushColor(painter->GetBarBrush(rows));
  struct Case {
    Integer row;
    bool ticked;
  } cases[] = {{0, true}, {1, false}, {2, true}, {3, false}};
  for (const Case& c : cases) {
    TdxBarItemLink* link = rows->ItemLinks()->ShownLinks()[c.row];
    SCOPED_TRACE(link->Control()->GetCaption());
    // Window coordinates are client coordinates plus the 1-pixel border; the square lies
    // one pixel inside the row and is as high as the row less that ring.
    const TRect r = link->ItemRect();
    const Integer middle = 1 + (r.top + r.bottom) / 2;
    const TRect square = Rect(r.left + 1, r.top + 1, r.left + 1 + (r.bottom - r.top - 2), r.bottom - 1);
    Integer marks = 0;
    for (Integer x = square.left + 1; x < square.right - 1; ++x)
      for (Integer y = square.top + 1; y < square.bottom - 1; ++y) marks += pixelAt(shot, 1 + x, 1 + y) == GetSysColor(COLOR_BTNTEXT);
    if (c.ticked) {
      EXPECT_EQ(hexOf(pixelAt(shot, 1 + square.left, middle)), hexOf(highlight)) << "the square's frame";
      EXPECT_EQ(hexOf(pixelAt(shot, 1 + square.right + 1, middle)), hexOf(selected)) << "the column after it";
      EXPECT_GT(marks, 5) << "a check mark";
    } else {
      EXPECT_EQ(hexOf(pixelAt(shot, 1 + r.left, middle)), hexOf(ring)) << "the unticked ring";
      EXPECT_NE(hexOf(pixelAt(shot, 1 + square.left, middle)), hexOf(highlight));
      EXPECT_EQ(marks, 0) << "no check mark";
    }
    TdxBarItemControl* control = link->Control();
    Integer checkColumn = rows->TextSize();
    painter->AdjustMenuItemHeight(checkColumn);
    EXPECT_EQ(control->GetWidth(), static_cast<TdxBarButtonControl*>(control)->GetButtonWidth() + checkColumn)
        << "the row is wider by its check column";
  }
}

}  // namespace

namespace {

// --- The customizing popup of a link, by real clicks while customizing.

class BarCustomizingPopupTest : public BarPopupTest {
protected:
  void SetUp() override {
    BarPopupTest::SetUp();
    f->manager->SetCustomizing(true);
    pumpUntilIdle();
  }
  // Right-clicks link I of Principal and clicks the popup's entry with that caption.
  void choose(Integer I, const std::string& Caption) {
    TdxBarControl* toolbar = f->principal->Control();
    rightClickAt(toolbar, toolbar->ScreenToClient(f->at(f->principal, I, 0.5)));
    TdxBarCustomizingPopup* popup = TdxBarCustomizingPopup::Current();
    ASSERT_NE(popup, nullptr) << "a right click on a link while customizing opens the popup";
    ASSERT_EQ(TdxBarCustomizingPopup::ClickedLink(), f->link(f->principal, I));
    const auto& rows = popup->ItemLinks()->ShownLinks();
    for (Integer r = 0; r < static_cast<Integer>(rows.size()); ++r)
      if (rows[r]->Item()->Caption() == Caption) {
        clickAt(popup, rowCentre(popup, r));
        pumpUntilIdle();
        return;
      }
    FAIL() << "no entry " << Caption;
  }
};

TEST_F(BarCustomizingPopupTest, TheEntriesShowTheLinksState) {
  f->link(f->principal, 1)->SetUserPaintStyle(psCaption);
  TdxBarControl* toolbar = f->principal->Control();
  rightClickAt(toolbar, toolbar->ScreenToClient(f->at(f->principal, 1, 0.5)));
  TdxBarCustomizingPopup* popup = TdxBarCustomizingPopup::Current();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(captions(popup),
            (std::vector<std::string>{"&Reset", "&Delete", "|&Name:", "|Defa&ult style", "&Text Only (Always) [x]",
                                      "Text &Only (in Menus)", "Image &and Text", "|Begin a &Group"}));
  auto* name = dynamic_cast<TdxBarEdit*>(popup->ItemLinks()->Items(2)->Item());
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->Text(), "Gerar") << "the name field shows the link's caption";
  EXPECT_TRUE(popup->ItemLinks()->Items(7)->Item()->Enabled()) << "a link that is not the first may begin a group";
  f->manager->HideAll();
  pumpUntilIdle();
  EXPECT_EQ(TdxBarCustomizingPopup::Current(), nullptr);

  rightClickAt(toolbar, toolbar->ScreenToClient(f->at(f->principal, 0, 0.5)));
  popup = TdxBarCustomizingPopup::Current();
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->ItemLinks()->Items(7)->Item()->Enabled()) << "the first link begins no group";
}

TEST_F(BarCustomizingPopupTest, TheEntriesChangeTheLink) {
  choose(1, "Begin a &Group");
  EXPECT_EQ(CustomizeForm::layout(f->principal), "Abrir |Gerar Sair");
  choose(1, "Begin a &Group");
  EXPECT_EQ(CustomizeForm::layout(f->principal), "Abrir Gerar Sair");

  choose(2, "Image &and Text");
  EXPECT_TRUE(f->link(f->principal, 2)->UserDefine().Contains(udPaintStyle));
  EXPECT_EQ(f->link(f->principal, 2)->UserPaintStyle(), psCaptionGlyph);
  f->link(f->principal, 2)->SetUserCaption("Fim");
  choose(2, "&Reset");
  EXPECT_TRUE(f->link(f->principal, 2)->UserDefine().ToBits() == 0) << "every user change is undone";
  EXPECT_EQ(f->link(f->principal, 2)->Caption(), "Sair");

  choose(0, "&Delete");
  EXPECT_EQ(CustomizeForm::layout(f->principal), "Gerar Sair");
  EXPECT_EQ(TdxBarCustomizingPopup::ClickedLink(), nullptr);
}

}  // namespace

namespace {

// The field's committed text (its Change, as Enter in the field gives it).
TEST_F(BarCustomizingPopupTest, TheNameFieldRenamesTheLinkAndRefusesAnEmptyName) {
  TdxBarControl* toolbar = f->principal->Control();
  auto commitName = [&](const std::string& Text) {
    rightClickAt(toolbar, toolbar->ScreenToClient(f->at(f->principal, 1, 0.5)));
    TdxBarCustomizingPopup* popup = TdxBarCustomizingPopup::Current();
    ASSERT_NE(popup, nullptr);
    auto* name = dynamic_cast<TdxBarEdit*>(popup->ItemLinks()->Items(2)->Item());
    ASSERT_NE(name, nullptr);
    name->SetText(Text);
    pumpUntilIdle();
  };
  commitName("Executar");
  EXPECT_EQ(f->link(f->principal, 1)->Caption(), "Executar");
  EXPECT_TRUE(f->link(f->principal, 1)->UserDefine().Contains(udCaption));
  f->manager->HideAll();
  pumpUntilIdle();

  MessageBoxLog boxes(IDOK);
  commitName("  ");
  ASSERT_EQ(boxes.Calls().size(), 1u) << "an empty name is refused";
  EXPECT_EQ(boxes.Calls()[0].Text, "A command name cannot be blank. Please enter a name.");
  EXPECT_EQ(boxes.Calls()[0].Caption, Application->Title());
  EXPECT_EQ(boxes.Calls()[0].Flags, MB_ICONERROR);
  EXPECT_EQ(f->link(f->principal, 1)->Caption(), "Executar") << "the link keeps its name";
  EXPECT_EQ(TdxBarCustomizingPopup::Current(), nullptr) << "the popup closed";
}

}  // namespace

namespace {

TEST_F(BarPopupTest, ARightClickOnTheDockSitesEmptyPartOpensTheToolbarsPopup) {
  TdxDockControl* site = f->manager->BuiltInDockControl(dsTop);
  ASSERT_NE(site, nullptr);
  TPoint empty = emptyPartOfTheTopSite();
  ASSERT_LT(empty.x, site->ClientWidth()) << "room right of the bars";
  rightClickAt(site, empty);
  auto* popup = openMenu<TdxBarToolbarsPopup>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(captions(popup), (std::vector<std::string>{"Principal [x]", "Extra [x]", "|&Customize..."}));
}

// A double click on the dock site's empty part opens customizing, when the user may
// customize.
TEST_F(BarPopupTest, ADoubleClickOnTheDockSiteOpensCustomizing) {
  TdxDockControl* site = f->manager->BuiltInDockControl(dsTop);
  ASSERT_NE(site, nullptr);
  TPoint empty = emptyPartOfTheTopSite();
  f->manager->SetCanCustomize(false);
  doubleClickAt(site, empty);
  pumpUntilIdle();
  EXPECT_FALSE(f->manager->Customizing()) << "not without CanCustomize";
  f->manager->SetCanCustomize(true);
  moveMouseTo(Point(5, 600));
  waitPastDoubleClickTime();
  doubleClickAt(site, empty);
  EXPECT_TRUE(pumpUntil([&] { return f->manager->Customizing(); })) << "the double click opens customizing";
}

// A new item dragged in by a window's own press (as the customizing form's commands list
// does): the press starts DragItemOrLink with no link.
class NewItemDrag : public TObject {
public:
  TdxBarManager* manager = nullptr;
  TdxBarItem* item = nullptr;
  void MouseDown(TObject*, TMouseButton Button, TShiftState, Integer, Integer) {
    if (Button == mbLeft) manager->DragItemOrLink(item, nullptr);
  }
};

TEST(BarNewItemDrag, ANewItemDroppedOnAToolbarGetsALinkThere) {
  CustomizeForm f;
  f.manager->SetCustomizing(true);
  TdxBarButton* novo = f.button("Novo");
  // An empty toolbar on a row of its own.
  TdxBar* vazia = f.bar("Vazia", 2, {});
  vazia->SetVisible(true);
  pumpUntilIdle();
  NewItemDrag drag;
  drag.manager = f.manager;
  drag.item = novo;
  f.form->SetOnMouseDown(TMouseEvent(&drag, &NewItemDrag::MouseDown));
  const TPoint source = f.form->ClientToScreen(Point(300, 160));

  // Onto the left quarter of Sair: in front of it.
  dragWithOwnInput(source, f.at(f.principal, 2, 0.25));
  EXPECT_EQ(CustomizeForm::layout(f.principal), "Abrir Gerar Novo Sair");
  EXPECT_EQ(f.manager->SelectedItemControl(), f.link(f.principal, 2)->Control());

  // Onto the empty toolbar: its first link.
  ASSERT_NE(vazia->Control(), nullptr);
  RECT r;
  GetClientRect(vazia->Control()->Handle(), &r);
  ASSERT_GT(r.right, 0);
  dragWithOwnInput(source, vazia->Control()->ClientToScreen(Point(r.right / 2, r.bottom / 2)));
  EXPECT_EQ(CustomizeForm::layout(vazia), "Novo");

  // Off every bar: nothing is added.
  dragWithOwnInput(source, f.form->ClientToScreen(Point(200, 150)));
  EXPECT_EQ(novo->LinkCount(), 2);
}

}  // namespace
