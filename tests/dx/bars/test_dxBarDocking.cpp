// Docking: the row zones of a dock site, the arrangement of a row too short for its bars,
// application dock sites, bars dragged by real mouse input between the top site, the left
// site and the floating state, the floating window's edge sizing, caption, close button
// and double click, floating bars following their form, and the pixels of the sites and
// the floating caption in the Standard and Enhanced looks.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TestFramework.h"
#include "dx/bars/dxBarBars.h"
#include "dx/bars/dxBarControl.h"
#include "dx/bars/dxBarDock.h"
#include "dx/bars/dxBarItem.h"
#include "dx/bars/dxBarItemControl.h"
#include "dx/bars/dxBarManager.h"
#include "dx/bars/dxBarPainter.h"
#include "dx/bars/dxBarShadows.h"
#include "dx/bars/dxBarTypes.h"
#include "platform/gui/DisplayStacking.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/native/XErrorWitness.h"
#include "platform/gui/native/XServerInput.h"
#include "platform/gui/native/XForeignClient.h"
#include "platform/gui/native/WineServerHold.h"
#include "platform/gui/native/XFrameWatch.h"
#include "platform/gui/native/XShowWatch.h"
#include "platform/gui/native/XWindowManager.h"
#include "tests/dx/bars/BarTestSupport.h"
#include "platform/rtl/SysUtils.h"

using namespace guitest;

namespace {

struct DockingRecorder : TObject {
  std::vector<std::string> log;
  void BarClose(TObject*, TdxBar* Bar) { log.push_back("close:" + Bar->Caption()); }
  void Docking(TObject* Sender, TdxBarDockingStyle Style, TdxDockControl*, bool& CanDocking) {
    if (Style == dsBottom) CanDocking = false;
  }
};

class DockTest : public ::testing::Test {
protected:
  void SetUp() override {
    form.reset(New<TForm>(nullptr));
    form->SetBounds(60, 60, 520, 340);
    form->SetCaption("Docas");
    manager = new TdxBarManager(form.get());
    gera = button("Gera", "Gerar estrato");
    salva = button("Salva", "Salvar Configuração");
    abre = button("Abre", "Abrir");
    bar = addBar("Principal", {gera, salva, abre});
    bar->SetDockingStyle(dsTop);
    bar->SetVisible(true);
    showAndActivate(form.get());
    pumpUntilIdle();
  }
  void TearDown() override { form.reset(); }

  TdxBarButton* button(const std::string& Name, const std::string& Caption) {
    auto* b = new TdxBarButton(form.get());
    b->SetName(Name);
    b->SetCaption(Caption);
    b->SetCategory(0);
    return b;
  }
  // "Dados" alone on the top site's second row, shown.
  TdxBar* addSecondRowBar() {
    TdxBar* dados = addBar("Dados", {button("Filtra", "Filtrar")});
    dados->SetDockingStyle(dsTop);
    dados->SetRow(1);
    dados->SetOneOnRow(true);
    dados->SetVisible(true);
    pumpUntilIdle();
    return dados;
  }
  TdxBar* addBar(const std::string& Caption, std::initializer_list<TdxBarItem*> Items) {
    TdxBar* b = manager->Bars()->Add();
    b->SetCaption(Caption);
    for (TdxBarItem* item : Items) b->ItemLinks()->Add()->SetItem(item);
    return b;
  }
  TdxDockControl* site(TdxBarDockingStyle Style) { return manager->BuiltInDockControl(Style); }
  TdxBarControl* window() { return bar->Control(); }
  TRect screenRect(TWinControl* Control) {
    RECT r;
    GetWindowRect(Control->Handle(), &r);
    return Rect(r.left, r.top, r.right, r.bottom);
  }
  Integer linkWidth(TdxBar* Bar, Integer Index) { return Bar->ItemLinks()->Items(Index)->Control()->RealWidth(); }
  // The docked frame: the look's 2-pixel border on each side and the grip along the bar.
  Integer dockedBorder() { return 4 + manager->DragMarkSize(); }

  DockingRecorder rec;
  std::unique_ptr<TForm> form;
  TdxBarManager* manager = nullptr;
  TdxBarButton *gera = nullptr, *salva = nullptr, *abre = nullptr;
  TdxBar* bar = nullptr;
};

// --- Rows and zones.

// Each row is cut into three bands by a marker 9 pixels after its start: a bar whose
// leading edge lies in the first band joins the row, in the next 5 pixels opens a row
// after it, further on joins the next row. The gap before the first row works the same
// way, its first band opening a new first row.
TEST_F(DockTest, RowZonesDecideWhetherABarJoinsOrOpensARow) {
  TdxBar* dados = addSecondRowBar();
  TdxDockControl* top = site(dsTop);
  ASSERT_EQ(top->RowCount(), 2);
  Integer t0 = window()->Height(), t1 = dados->Control()->Height();
  ASSERT_EQ(t0, 26);
  ASSERT_EQ(top->GetRowsSize(), t0 + t1);
  struct Case {
    Integer y;  // client coordinate across the site
    Integer row;
    bool newRow;
  };
  const Case cases[] = {
      {-23, 0, true}, {-15, 0, true}, {-14, 0, true}, {-10, 0, true}, {-9, 0, false}, {-1, 0, false},
      {0, 0, false},  {8, 0, false},  {9, 1, true},   {13, 1, true},  {14, 1, false}, {25, 1, false},
      {26, 1, false}, {34, 1, false}, {35, 2, true},  {39, 2, true},  {40, 2, true},  {51, 2, true},
  };
  for (const Case& c : cases) {
    bool newRow = false;
    Integer row = top->RowAtPoint(top->ClientToScreen(Point(30, c.y)), newRow);
    EXPECT_EQ(row, c.row) << "y=" << c.y;
    EXPECT_EQ(newRow, c.newRow) << "y=" << c.y;
  }
  TRect r;
  top->GetRowRect(1, r);
  EXPECT_EQ(r.top, t0);
  EXPECT_EQ(r.bottom, t0 + t1);
  EXPECT_EQ(r.right, top->ClientWidth());
  top->GetRowRect(2, r);
  EXPECT_TRUE(r.left == 0 && r.right == 0 && r.top == 0 && r.bottom == 0) << "no third row";

  // An empty site: the first bar always opens row 0.
  bool newRow = false;
  EXPECT_EQ(site(dsLeft)->RowAtPoint(Point(0, 0), newRow), 0);
  EXPECT_TRUE(newRow);
  EXPECT_EQ(site(dsLeft)->Width(), 0) << "an empty site takes no room";
}

// The smallest length of a docked bar is one link with its frame and grip plus the mark;
// in a row too short for both bars, the last bar is shortened first and reaches the row
// end with its mark, and each keeps at least its smallest length however short the row.
TEST_F(DockTest, ARowTooShortShortensItsBarsButKeepsTheirMinimum) {
  TdxBar* dados = addBar("Dados", {button("Filtra", "Filtrar dados"), button("Ordena", "Ordenar dados")});
  dados->SetDockingStyle(dsTop);
  dados->SetRow(0);
  dados->SetDockedLeft(1000);
  // The most recently used link gives a bar its smallest length.
  bar->ItemLinks()->Items(0)->UseLink(1);
  dados->ItemLinks()->Items(0)->UseLink(1);
  dados->SetVisible(true);
  pumpUntilIdle();
  TdxDockControl* top = site(dsTop);
  ASSERT_EQ(top->RowCount(), 1) << "both bars share the first row";
  TdxBarControl* w1 = window();
  TdxBarControl* w2 = dados->Control();
  Integer mark = TdxBarControl::MarkSize;
  Integer full1 = dockedBorder() + linkWidth(bar, 0) + linkWidth(bar, 1) + linkWidth(bar, 2) + mark;
  Integer full2 = dockedBorder() + linkWidth(dados, 0) + linkWidth(dados, 1) + mark;
  Integer min1 = dockedBorder() + linkWidth(bar, 0) + mark;
  Integer min2 = dockedBorder() + linkWidth(dados, 0) + mark;
  EXPECT_EQ(w1->CalcFullLength(dsTop), full1);
  EXPECT_EQ(w1->CalcMinLength(dsTop), min1);
  EXPECT_EQ(w2->CalcMinLength(dsTop), min2);
  EXPECT_EQ(w1->Left(), 0);
  EXPECT_EQ(w1->Width(), full1);
  EXPECT_EQ(w2->Left(), top->ClientWidth() - full2) << "put far along, the second bar keeps to the row end";
  EXPECT_EQ(w2->Width(), full2);

  Integer frame = form->Width() - form->ClientWidth();
  // 30 pixels short: the last bar gives them up and ends at the row end.
  form->SetWidth(full1 + full2 - 30 + frame);
  pumpUntilIdle();
  Integer L = top->ClientWidth();
  ASSERT_EQ(L, full1 + full2 - 30);
  EXPECT_EQ(w1->Width(), full1);
  EXPECT_EQ(w2->Left(), full1);
  EXPECT_EQ(w2->Width(), full2 - 30);
  EXPECT_EQ(w2->Left() + w2->Width(), L) << "the shortened bar reaches the row end";
  EXPECT_TRUE(w2->LinksHidden());
  EXPECT_TRUE(w2->HasMark());

  // Barely room for the two smallest lengths: the first bar takes what the second leaves.
  form->SetWidth(min1 + min2 + 5 + frame);
  pumpUntilIdle();
  L = top->ClientWidth();
  ASSERT_EQ(L, min1 + min2 + 5);
  EXPECT_EQ(w1->Left(), 0);
  EXPECT_EQ(w1->Width(), min1 + 5);
  EXPECT_EQ(w2->Left(), min1 + 5);
  EXPECT_EQ(w2->Width(), min2);
  EXPECT_EQ(top->Height(), 26) << "still one row";

  // Narrower than both minimums: neither goes below its minimum.
  form->SetWidth(min1 + 10 + frame);
  pumpUntilIdle();
  EXPECT_GE(w1->Width(), min1);
  EXPECT_GE(w2->Width(), min2);
}

TEST_F(DockTest, AWholeRowBarNeverSharesItsRow) {
  TdxBar* menu = addBar("Menu", {button("Arquivo", "Arquivo")});
  menu->SetDockingStyle(dsTop);
  menu->SetWholeRow(true);
  menu->SetRow(0);
  menu->SetVisible(true);
  bar->SetVisible(false);
  bar->SetRow(0);
  bar->SetOneOnRow(false);
  bar->SetVisible(true);
  pumpUntilIdle();
  TdxDockControl* top = site(dsTop);
  ASSERT_EQ(top->RowCount(), 2) << "joining the whole-row bar's row opens a new row";
  EXPECT_EQ(menu->Control()->Width(), top->ClientWidth()) << "a whole-row bar spans the site";
  EXPECT_EQ(top->Height(), menu->Control()->Height() + window()->Height());
}

// --- The bar's own font.

TEST_F(DockTest, ChangingTheBarsFontGivesItsWindowThatFont) {
  Integer before = linkWidth(bar, 0);
  EXPECT_FALSE(bar->UseOwnFont());
  bar->Font()->SetSize(manager->Font()->Size() * 2);
  pumpUntilIdle();
  EXPECT_TRUE(bar->UseOwnFont()) << "a font change makes the font the bar's own";
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bar->OwnFontHandle());
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, "Gerar estrato", 13, &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  EXPECT_EQ(linkWidth(bar, 0), size.cx + manager->Font()->Size()) << "the caption is measured in the bar's font";
  EXPECT_GT(linkWidth(bar, 0), before);
  bar->SetUseOwnFont(false);
  pumpUntilIdle();
  EXPECT_EQ(linkWidth(bar, 0), before) << "back to the manager's font";
}

// In the Flat look a toolbar dragged off to float casts the menus' shadow along its right
// and bottom edges; docked again it casts none.
TEST_F(DockTest, AFloatingToolbarCastsTheMenusShadowInTheFlatLook) {
  manager->SetStyle(bmsFlat);
  pumpUntilIdle();
  TRect docked = screenRect(window());
  EXPECT_TRUE(window()->Shadow() == nullptr || !window()->Shadow()->Visible()) << "a docked bar casts none";
  TPoint grip = Point(docked.left + 3, (docked.top + docked.bottom) / 2);
  dragWithOwnInput(grip, Point(grip.x + 200, grip.y + 150));
  ASSERT_TRUE(pumpUntil([&] { return bar->DockingStyle() == dsNone; })) << "dragged off, the bar floats";
  pumpUntilIdle();
  TdxBarShadow* shadow = window()->Shadow();
  ASSERT_NE(shadow, nullptr);
  EXPECT_TRUE(shadow->Visible());
  Integer s = shadow->Size();
  TRect W = screenRect(window());
  ASSERT_EQ(shadow->PartCount(), 2);
  EXPECT_EQ(rectText(shadow->Parts(0)->BoundsRect()), rectText(Rect(W.left + s, W.bottom, W.right + s, W.bottom + s)))
      << "below the bar";
  EXPECT_EQ(rectText(shadow->Parts(1)->BoundsRect()), rectText(Rect(W.right, W.top + s, W.right + s, W.bottom)))
      << "right of it";
  EXPECT_TRUE(IsWindowVisible(shadow->Parts(1)->Handle()));
  TBitmap shot;
  captureWindow(GetDesktopWindow(), shot);
  savePng(shot, "floating-toolbar-shadow");

  bar->SetDockingStyle(dsTop);
  pumpUntilIdle();
  EXPECT_TRUE(window()->Shadow() == nullptr || !window()->Shadow()->Visible()) << "docked again, no shadow";
  manager->SetStyle(bmsEnhanced);
}

// A bar without border docked at the bottom over its whole row is the form's status bar:
// a top edge, a size grip in the form's corner that sizes the form, and no grip while the
// form is maximized.
TEST_F(DockTest, ABorderlessBottomBarOverItsRowIsAStatusBarWithAGrip) {
  TdxBar* status = addBar("Estado", {button("Pronto", "Pronto")});
  status->SetBorderStyle(bbsNone);
  status->SetDockingStyle(dsBottom);
  status->SetWholeRow(true);
  status->SetVisible(true);
  pumpUntilIdle();
  ASSERT_TRUE(status->IsStatusBar());
  ASSERT_TRUE(status->IsSizeGripVisible());
  TdxBarControl* w = status->Control();
  const TdxBarItemControlPainter* painter = manager->PainterClass();
  TSize grip = painter->GetSizeGripSize(manager);
  EXPECT_EQ(w->Width() - w->ClientWidth(), grip.cx) << "room for the grip at the right";
  EXPECT_EQ(w->Height() - w->ClientHeight(), painter->GetStatusTopBorder(manager)) << "the top edge";
  TRect r = screenRect(w);
  TPoint corner = form->ClientToScreen(Point(form->ClientWidth(), form->ClientHeight()));
  EXPECT_EQ(r.right, corner.x);
  EXPECT_EQ(r.bottom, corner.y) << "in the form's corner";
  EXPECT_EQ(SendMessageA(w->Handle(), WM_NCHITTEST, 0, MAKELPARAM(r.right - 2, r.bottom - 2)), HTBOTTOMRIGHT);
  TBitmap shot;
  captureWindow(form->Handle(), shot);
  savePng(shot, "status-bar-form");

  const Integer width = form->Width(), height = form->Height();
  dragWithOwnInput(Point(r.right - 4, r.bottom - 4), Point(r.right + 56, r.bottom + 36));
  EXPECT_EQ(form->Width(), width + 60) << "the grip sizes the form";
  EXPECT_EQ(form->Height(), height + 40);
  EXPECT_EQ(screenRect(w).right, form->ClientToScreen(Point(form->ClientWidth(), 0)).x) << "the bar follows";

  ShowWindow(form->Handle(), SW_MAXIMIZE);
  pumpUntil([&] { return !status->IsSizeGripVisible(); });
  pumpUntilIdle();
  EXPECT_FALSE(status->IsSizeGripVisible());
  EXPECT_EQ(w->Width(), w->ClientWidth()) << "no grip in a maximized form";
  ShowWindow(form->Handle(), SW_RESTORE);
  pumpUntilIdle();
}

// --- Application dock sites and docking permission.

// The manager's dock colour reaches every site of its own, the application's too (unless
// a site has a colour of its own).
TEST_F(DockTest, EverySiteTakesTheManagersDockColour) {
  auto* dock = new TdxBarDockControl(form.get());
  dock->SetParent(form.get());
  dock->SetBarManager(manager);
  pumpUntilIdle();
  manager->SetDockColor(clTeal);
  pumpUntilIdle();
  EXPECT_EQ(site(dsTop)->Color(), clTeal);
  EXPECT_EQ(dock->Color(), clTeal) << "the application's site";
}

TEST_F(DockTest, AnApplicationSiteTakesBarsAndTurnsThemWithItsAlign) {
  auto* dock = new TdxBarDockControl(form.get());
  dock->SetParent(form.get());
  dock->SetBarManager(manager);
  pumpUntilIdle();
  EXPECT_EQ(dock->Height(), 0) << "an empty application site is not seen at run time";
  EXPECT_EQ(dock->DockingStyle(), dsTop);

  bar->SetDockControl(dock);
  pumpUntilIdle();
  ASSERT_NE(window(), nullptr);
  EXPECT_EQ(window()->Parent(), dock);
  EXPECT_EQ(dock->RowCount(), 1);
  EXPECT_EQ(dock->Height(), window()->Height());
  EXPECT_EQ(site(dsTop)->RowCount(), 0);

  dock->SetSunkenBorder(true);
  pumpUntilIdle();
  EXPECT_EQ(dock->Height(), window()->Height() + 2) << "a sunken border takes a pixel on each side";
  EXPECT_EQ(dock->ClientHeight(), window()->Height());

  dock->SetAlign(dalLeft);
  pumpUntilIdle();
  ASSERT_NE(window(), nullptr);
  EXPECT_EQ(bar->DockingStyle(), dsLeft);
  EXPECT_TRUE(window()->IsVertical());
  EXPECT_GT(window()->Height(), window()->Width()) << "the bar stands along the site";
  EXPECT_EQ(dock->Width(), window()->Width() + 2);

  // Docking permission: the site's own switch, the styles refused, the event.
  EXPECT_TRUE(manager->CanDocking(bar, dsLeft, dock));
  dock->SetAllowDocking(false);
  EXPECT_FALSE(manager->CanDocking(bar, dsLeft, dock));
  manager->SetNotDocking(TdxBarDockingStyles{dsRight});
  EXPECT_FALSE(manager->CanDocking(bar, dsRight, nullptr));
  EXPECT_TRUE(manager->CanDocking(bar, dsTop, nullptr));
  bar->SetNotDocking(TdxBarDockingStyles{dsTop});
  EXPECT_FALSE(manager->CanDocking(bar, dsTop, nullptr));
  manager->SetOnDocking(TdxBarCanDockingEvent(&rec, &DockingRecorder::Docking));
  EXPECT_FALSE(manager->CanDocking(bar, dsBottom, nullptr)) << "the event has the last word";
}

TEST_F(DockTest, ASiteInsideAFloatingBarRefusesThatBar) {
  bar->SetDockingStyle(dsNone);
  pumpUntilIdle();
  ASSERT_NE(window(), nullptr);
  ASSERT_TRUE(window()->IsFloating());
  auto* dock = new TdxBarDockControl(form.get());
  dock->SetBarManager(manager);
  dock->SetParent(window());
  dock->HandleNeeded();
  EXPECT_FALSE(dock->CanDockBar(bar));
  TdxBar* other = addBar("Outra", {button("Fecha", "Fechar")});
  EXPECT_TRUE(dock->CanDockBar(other));
  dock->SetParent(nullptr);
  delete dock;
}

// --- Dragging by real input.

// The bar is taken by its grip 4 pixels in and 13 down. Dropped at the left edge it
// stands in the left site with its middle (13 of 26, scaled to its new length) under the
// cursor; dropped in the middle of the form it floats with the same share of its floating
// size under the cursor; dropped back on the top edge it docks there in row 0.
TEST_F(DockTest, ABarIsDraggedFromTheTopToTheLeftToFloatingAndBack) {
  TdxDockControl* top = site(dsTop);
  TdxDockControl* left = site(dsLeft);
  TRect start = screenRect(window());
  ASSERT_EQ(start.bottom - start.top, 26);
  TPoint grip = Point(start.left + 4, start.top + 13);
  TPoint origin = form->ClientToScreen(Point(0, 0));

  // To the left edge.
  TPoint atLeft = Point(origin.x + 6, origin.y + 150);
  dragWithOwnInput(grip, atLeft);
  pumpUntil([&] { return bar->DockingStyle() == dsLeft; });
  pumpUntilIdle();
  ASSERT_EQ(bar->DockingStyle(), dsLeft);
  ASSERT_NE(window(), nullptr);
  EXPECT_EQ(window()->Parent(), left);
  EXPECT_EQ(top->Height(), 0) << "the top site is empty";
  EXPECT_EQ(left->RowCount(), 1);
  Integer length = window()->CalcFullLength(dsLeft);
  EXPECT_EQ(window()->Height(), length);
  EXPECT_EQ(left->Width(), window()->Width());
  EXPECT_EQ(window()->Left(), 0);
  Integer cursorY = left->ScreenToClient(atLeft).y;
  Integer expectedTop = std::clamp<Integer>(cursorY - MulDiv(length, 13, 26), 0, left->ClientHeight() - length);
  EXPECT_EQ(window()->Top(), expectedTop);
  EXPECT_EQ(bar->Row(), 0);
  EXPECT_TRUE(bar->OneOnRow());
  EXPECT_EQ(bar->DockedDockingStyle(), dsLeft);
  EXPECT_EQ(bar->DockedTop(), expectedTop) << "the place is written back into the bar";
  TBitmap docked;
  captureWindow(form->Handle(), docked);
  savePng(docked, "docking-left");

  // To the middle of the form: floating.
  TRect vertical = screenRect(window());
  Integer vh = vertical.bottom - vertical.top, vw = vertical.right - vertical.left;
  TPoint vgrip = Point(vertical.left + vw / 2, vertical.top + 4);
  TPoint middle = Point(origin.x + 260, origin.y + 150);
  dragWithOwnInput(vgrip, middle);
  pumpUntil([&] { return bar->DockingStyle() == dsNone; });
  pumpUntilIdle();
  ASSERT_EQ(bar->DockingStyle(), dsNone);
  ASSERT_TRUE(window()->IsFloating());
  EXPECT_EQ(left->Width(), 0);
  Integer lineLength = linkWidth(bar, 0) + linkWidth(bar, 1) + linkWidth(bar, 2);
  Integer lineHeight = bar->ItemLinks()->Items(0)->Control()->RealHeight();
  Integer bw = bar->GetBorderWidth(dsNone), bh = bar->GetBorderHeight(dsNone);
  TRect floating = screenRect(window());
  Integer fw = floating.right - floating.left, fh = floating.bottom - floating.top;
  EXPECT_EQ(window()->ClientWidth(), lineLength) << "a bar that never floated shows its links in one line";
  EXPECT_EQ(window()->ClientHeight(), lineHeight);
  EXPECT_EQ(fw, lineLength + bw);
  EXPECT_EQ(fh, lineHeight + bh);
  EXPECT_EQ(floating.left, middle.x - MulDiv(fw, vw / 2, vw));
  EXPECT_EQ(floating.top, middle.y - MulDiv(fh, 4, vh));
  EXPECT_EQ(bar->FloatLeft(), floating.left);
  EXPECT_EQ(bar->FloatTop(), floating.top);
  EXPECT_EQ(bar->FloatClientWidth(), lineLength);

  // By the caption back to the top edge.
  TRect caption = window()->CaptionRect();
  TPoint cgrip = Point(floating.left + caption.left + 30, floating.top + caption.top + 4);
  TPoint atTop = Point(origin.x + 200, origin.y + 4);
  dragWithOwnInput(cgrip, atTop);
  pumpUntil([&] { return bar->DockingStyle() == dsTop; });
  pumpUntilIdle();
  ASSERT_EQ(bar->DockingStyle(), dsTop);
  EXPECT_EQ(window()->Parent(), top);
  EXPECT_EQ(top->RowCount(), 1);
  EXPECT_EQ(top->Height(), 26);
  EXPECT_EQ(window()->Width(), dockedBorder() + lineLength + TdxBarControl::MarkSize);
  EXPECT_EQ(window()->Top(), 0);
}

// --- The floating window.

class FloatingTest : public DockTest {
protected:
  void SetUp() override {
    DockTest::SetUp();
    bar->SetFloatLeft(form->Left() + 120);
    bar->SetFloatTop(form->Top() + 120);
    bar->SetDockingStyle(dsNone);
    pumpUntil([&] { return window() && IsWindowVisible(window()->Handle()); });
    pumpUntilIdle();
  }
  TRect bounds() { return screenRect(window()); }
};

TEST_F(FloatingTest, EdgesSizeTheWrappedBarAndCornersDoNot) {
  ASSERT_TRUE(window()->IsFloating());
  Integer w0 = linkWidth(bar, 0), w1 = linkWidth(bar, 1), w2 = linkWidth(bar, 2);
  Integer h = bar->ItemLinks()->Items(0)->Control()->RealHeight();
  Integer bw = bar->GetBorderWidth(dsNone), bh = bar->GetBorderHeight(dsNone);
  TRect r = bounds();
  ASSERT_EQ(r.right - r.left, w0 + w1 + w2 + bw);

  // The frame answers edges only: a corner sizes the edge of the band it lies in.
  Integer frameH = manager->PainterClass()->GetFloatingFrameHeight();
  Integer frameW = manager->PainterClass()->GetFloatingFrameWidth();
  struct Hit {
    TPoint p;
    LRESULT code;
  };
  const Hit hits[] = {{Point(r.left, r.top), HTTOP},
                      {Point(r.left, r.top + frameH), HTLEFT},
                      {Point(r.right - 1, r.bottom - 1), HTBOTTOM},
                      {Point(r.right - 1, r.bottom - frameH - 1), HTRIGHT},
                      {Point(r.left + frameW + 20, r.top + frameH + 5), HTCLIENT}};
  for (const Hit& hit : hits)
    EXPECT_EQ(SendMessageA(window()->Handle(), WM_NCHITTEST, 0, MAKELPARAM(hit.p.x, hit.p.y)), hit.code)
        << hit.p.x << "," << hit.p.y;
  EXPECT_EQ(window()->HitCode(), 2) << "the caption is the drag area";

  // The right edge dragged in by a little less than the last link's width: that link
  // goes to a second line and the edge snaps to the first line's end.
  Integer y = (r.top + r.bottom) / 2;
  dragWithOwnInput(Point(r.right - 1, y), Point(r.right - 1 - w2 + 5, y));
  pumpUntilIdle();
  r = bounds();
  EXPECT_EQ(r.right - r.left, w0 + w1 + bw);
  EXPECT_EQ(r.bottom - r.top, 2 * h + bh);
  EXPECT_EQ(bar->ItemLinks()->Items(2)->ItemRect().top, h) << "the last link starts the second line";
  EXPECT_EQ(bar->FloatClientWidth(), w0 + w1);

  // A corner is refused; a top above -15 is moved down to -15.
  RECT asked{r.left - 50, r.top - 50, r.right + 50, r.bottom + 50};
  SendMessageA(window()->Handle(), WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&asked));
  EXPECT_TRUE(asked.left == r.left && asked.top == r.top && asked.right == r.right && asked.bottom == r.bottom);
  RECT high{100, -60, 100 + (r.right - r.left), -60 + (r.bottom - r.top)};
  moveMouseTo(Point(high.right - 1, 300));  // the cursor holds the right edge
  SendMessageA(window()->Handle(), WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&high));
  EXPECT_EQ(high.top, -15);
  EXPECT_EQ(high.bottom - high.top, r.bottom - r.top);
}

TEST_F(FloatingTest, TheFloatingBarFollowsItsForm) {
  TdxBar* dados = addBar("Dados", {button("Filtra", "Filtrar")});
  dados->SetDockingStyle(dsTop);
  dados->SetVisible(true);
  pumpUntilIdle();
  HWND floating = window()->Handle();
  HWND docked = dados->Control()->Handle();
  ASSERT_TRUE(IsWindowVisible(floating));

  SendMessageA(form->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(pumpUntil([&] { return !IsWindowVisible(floating); })) << "minimizing hides the floating bar";
  EXPECT_TRUE(GetWindowLongA(docked, GWL_STYLE) & WS_VISIBLE) << "docked bars are not touched";
  SendMessageA(form->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_TRUE(pumpUntil([&] { return IsWindowVisible(floating); })) << "restoring shows it again";
  pumpUntilIdle();
  EXPECT_NE(GetActiveWindow(), floating) << "without taking the activation";

  form->Hide();
  EXPECT_TRUE(pumpUntil([&] { return !IsWindowVisible(floating); })) << "a hidden form hides its floating bars";
  showAndActivate(form.get());
  EXPECT_TRUE(pumpUntil([&] { return IsWindowVisible(floating); })) << "and shows them with itself";
  EXPECT_EQ(window()->Handle(), floating) << "the same window";
}

// A double click on the caption docks the bar back where it was; a bar that never was
// docked goes to the top site in a new last row on its own.
TEST_F(FloatingTest, ADoubleClickOnTheCaptionDocksAndOnTheGripFloats) {
  TdxBar* novo = addBar("Novo", {button("Conta", "Contar")});
  novo->SetFloatLeft(form->Left() + 200);
  novo->SetFloatTop(form->Top() + 200);
  novo->SetVisible(true);
  bar->SetDockingStyle(dsTop);
  pumpUntil([&] { return novo->Control() && IsWindowVisible(novo->Control()->Handle()); });
  pumpUntilIdle();
  ASSERT_EQ(novo->DockingStyle(), dsNone);
  TdxDockControl* top = site(dsTop);
  ASSERT_EQ(top->RowCount(), 1);

  TRect caption = novo->Control()->CaptionRect();
  TRect w = screenRect(novo->Control());
  TPoint p = novo->Control()->ScreenToClient(Point(w.left + caption.left + 20, w.top + caption.top + 4));
  doubleClickAt(novo->Control(), p);
  pumpUntil([&] { return novo->DockingStyle() == dsTop; });
  pumpUntilIdle();
  ASSERT_EQ(novo->DockingStyle(), dsTop);
  EXPECT_EQ(top->RowCount(), 2) << "a new last row";
  EXPECT_EQ(novo->Row(), 1);
  EXPECT_TRUE(novo->OneOnRow());
  EXPECT_EQ(novo->Control()->Top(), window()->Height());

  // The grip floats it again, the caption docks it back in its row.
  doubleClickAt(novo->Control(), Point(-3, 10));
  pumpUntil([&] { return novo->DockingStyle() == dsNone; });
  pumpUntilIdle();
  ASSERT_EQ(novo->DockingStyle(), dsNone);
  EXPECT_EQ(top->RowCount(), 1);
  caption = novo->Control()->CaptionRect();
  w = screenRect(novo->Control());
  p = novo->Control()->ScreenToClient(Point(w.left + caption.left + 20, w.top + caption.top + 4));
  doubleClickAt(novo->Control(), p);
  pumpUntil([&] { return novo->DockingStyle() == dsTop; });
  pumpUntilIdle();
  EXPECT_EQ(top->RowCount(), 2);
  EXPECT_EQ(novo->Row(), 1);
}

// The close button answers as the system's (HTCLOSE) in the Standard and Enhanced looks,
// as a part of the client area in the flat ones; in all a release on it closes the bar and
// a release away from it does nothing.
TEST_F(FloatingTest, TheCloseButtonHidesTheBarAndTellsTheManager) {
  manager->SetOnBarClose(TdxBarEvent(&rec, &DockingRecorder::BarClose));
  struct Case {
    TdxBarManagerStyle style;
    const char* name;
    LRESULT hit;
    Integer code;
  } cases[] = {{bmsStandard, "standard", HTCLOSE, 1}, {bmsEnhanced, "enhanced", HTCLOSE, 1}, {bmsFlat, "flat", HTCLIENT, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec.log.clear();
    manager->SetStyle(c.style);
    bar->SetVisible(true);
    ASSERT_TRUE(pumpUntil([&] { return window() && IsWindowVisible(window()->Handle()); }));
    pumpUntilIdle();
    TRect close = window()->CloseButtonRect();
    TRect w = bounds();
    TPoint centre = Point(w.left + (close.left + close.right) / 2, w.top + (close.top + close.bottom) / 2);
    EXPECT_EQ(SendMessageA(window()->Handle(), WM_NCHITTEST, 0, MAKELPARAM(centre.x, centre.y)), c.hit);
    EXPECT_EQ(window()->HitCode(), c.code);
    // Pressed and released away from the button: nothing.
    dragWithOwnInput(centre, Point(centre.x - 60, centre.y + 40));
    pumpUntilIdle();
    EXPECT_TRUE(bar->Visible());
    EXPECT_TRUE(rec.log.empty());
    dragWithOwnInput(centre, centre);
    pumpUntil([&] { return !bar->Visible(); });
    EXPECT_FALSE(bar->Visible());
    EXPECT_EQ(bar->Control(), nullptr);
    EXPECT_EQ(rec.log, std::vector<std::string>{"close:Principal"});
    EXPECT_EQ(bar->DockingStyle(), dsNone) << "the bar stays floating, only hidden";
  }
}

// In the flat looks the close button lights up under the mouse (a focus frame around the
// selected brush) and goes back to the caption colour when the mouse leaves it; the
// Enhanced look leaves it alone.
TEST_F(FloatingTest, TheCloseButtonLightsUpUnderTheMouseInTheFlatLooks) {
  struct Case {
    TdxBarManagerStyle style;
    const char* name;
    bool tracks;
  };
  for (const Case& c : {Case{bmsFlat, "flat", true}, Case{bmsOffice11, "office11", true}, Case{bmsEnhanced, "enhanced", false}}) {
    SCOPED_TRACE(c.name);
    manager->SetStyle(c.style);
    moveMouseTo(Point(5, 5));
    pumpUntilIdle();
    TRect close = window()->CloseButtonRect();
    TRect w = bounds();
    TPoint centre = Point(w.left + (close.left + close.right) / 2, w.top + (close.top + close.bottom) / 2);
    COLORREF selected = bartest::brushColor(manager->PainterClass()->GetSelectedBrush(window()));
    COLORREF caption = manager->PainterClass()->GetCaptionColor(window(), window()->IsFormActive());
    Integer x = close.left + 2, y = close.top + 2;
    TBitmap shot;
    captureWindow(window()->Handle(), shot);
    const uint32_t normal = pixelAt(shot, x, y);
    if (c.tracks) EXPECT_EQ(hexOf(normal), hexOf(caption)) << "the caption colour while the mouse is away";
    moveMouseTo(Point(centre.x - 1, centre.y));
    moveMouseTo(centre);
    if (c.tracks) {
      ASSERT_TRUE(pumpUntil([&] { return window()->CloseButtonState() == 1; })) << "hot under the mouse";
    } else {
      pumpUntilIdle();
      EXPECT_EQ(window()->CloseButtonState(), 0);
    }
    pumpUntilIdle();
    captureWindow(window()->Handle(), shot);
    savePng(shot, std::string("docking-close-hot-") + c.name);
    EXPECT_EQ(hexOf(pixelAt(shot, x, y)), hexOf(c.tracks ? selected : normal));
    moveMouseTo(Point(w.left + 8, w.bottom - 8));
    ASSERT_TRUE(pumpUntil([&] { return window()->CloseButtonState() == 0; })) << "normal again away from it";
    pumpUntilIdle();
    captureWindow(window()->Handle(), shot);
    EXPECT_EQ(hexOf(pixelAt(shot, x, y)), hexOf(normal));
    moveMouseTo(centre);
    pumpUntil([&] { return window()->CloseButtonState() == (c.tracks ? 1 : 0); });
    moveMouseTo(Point(w.right + 40, w.bottom + 40));
    EXPECT_TRUE(pumpUntil([&] { return window()->CloseButtonState() == 0; })) << "normal once the mouse left the bar";
  }
}

TEST_F(FloatingTest, ABarLeftOutsideTheWorkAreaComesBack) {
  RECT area;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  bar->SetVisible(false);
  bar->SetFloatLeft(area.left - 500);
  bar->SetFloatTop(area.bottom + 300);
  bar->SetFloatClientWidth(100);
  bar->SetFloatClientHeight(40);
  SendMessageA(form->Handle(), WM_DISPLAYCHANGE, 24, MAKELPARAM(1280, 1024));
  Integer height = 40 + bar->GetBorderHeight(dsNone);
  EXPECT_EQ(bar->FloatLeft(), area.left);
  EXPECT_EQ(bar->FloatTop(), area.bottom - height);
}

// --- Pixels.

// The sites' background is the dock colour; the floating caption band takes the caption
// colour around its text and the raised frame lies outside it. In the Standard and
// Enhanced looks.
TEST_F(FloatingTest, SitesAndTheFloatingCaptionArePainted) {
  for (TdxBarManagerStyle style : {bmsStandard, bmsEnhanced}) {
    const char* name = style == bmsStandard ? "standard" : "enhanced";
    manager->SetStyle(style);
    manager->SetDockColor(clTeal);
    TdxBar* dados = addBar(std::string("Dados ") + name, {button(std::string("F") + name, "Filtrar")});
    dados->SetDockingStyle(dsTop);
    dados->SetVisible(true);
    pumpUntilIdle();
    TdxDockControl* top = site(dsTop);
    TBitmap siteShot;
    captureClient(top, siteShot);
    EXPECT_EQ(hexOf(pixelAt(siteShot, top->ClientWidth() - 3, 3)), hexOf(ColorToRGB(clTeal)))
        << name << ": the site's free room shows the dock colour";

    TBitmap shot;
    captureWindow(window()->Handle(), shot);
    savePng(shot, std::string("docking-floating-") + name);
    TRect caption = window()->CaptionRect();
    COLORREF captionColor = manager->PainterClass()->GetCaptionColor(window(), window()->IsFormActive());
    Integer midY = (caption.top + caption.bottom) / 2;
    EXPECT_EQ(hexOf(pixelAt(shot, caption.left + 1, caption.top + 1)), hexOf(captionColor)) << name;
    EXPECT_EQ(hexOf(pixelAt(shot, caption.left + 15, midY)), hexOf(captionColor))
        << name << ": the gap between mark and text";
    TRect close = window()->CloseButtonRect();
    EXPECT_EQ(hexOf(pixelAt(shot, close.left, midY)), hexOf(captionColor)) << name << ": the close button's frame";
    EXPECT_EQ(hexOf(pixelAt(shot, 0, 20)), hexOf(GetSysColor(COLOR_3DLIGHT))) << name << ": the raised frame";
    EXPECT_EQ(hexOf(pixelAt(shot, 1, 20)), hexOf(GetSysColor(COLOR_3DHILIGHT))) << name;
    dados->SetVisible(false);
  }
}

TEST_F(DockTest, AnApplicationSiteTilesItsBackgroundBitmap) {
  auto* dock = new TdxBarDockControl(form.get());
  dock->SetParent(form.get());
  dock->SetBarManager(manager);
  dock->SetAlign(dalBottom);
  auto tile = std::make_unique<TBitmap>();
  tile->SetWidth(2);
  tile->SetHeight(2);
  HDC tileDC = tile->Canvas()->Handle();
  SetPixel(tileDC, 0, 0, ColorToRGB(clRed));
  SetPixel(tileDC, 1, 0, ColorToRGB(clBlue));
  SetPixel(tileDC, 0, 1, ColorToRGB(clBlue));
  SetPixel(tileDC, 1, 1, ColorToRGB(clRed));
  dock->SetBackgroundBitmap(tile.get());
  bar->SetDockControl(dock);
  pumpUntilIdle();
  ASSERT_EQ(dock->RowCount(), 1);
  TBitmap shot;
  captureClient(dock, shot);
  savePng(shot, "docking-site-bitmap");
  Integer x = dock->ClientWidth() - 6, y = 4;
  EXPECT_EQ(hexOf(pixelAt(shot, x, y)), hexOf(ColorToRGB(clRed)));
  EXPECT_EQ(hexOf(pixelAt(shot, x + 1, y)), hexOf(ColorToRGB(clBlue)));
  EXPECT_EQ(hexOf(pixelAt(shot, x, y + 1)), hexOf(ColorToRGB(clBlue)));
}

// A bar that cannot move (no docking style left to it) shows no grip and keeps only the
// look's drag area at its start: 2 pixels in the Office11 look, none in the others.
TEST_F(DockTest, ABarThatCannotMoveKeepsOnlyTheLooksDragArea) {
  struct Case {
    TdxBarManagerStyle style;
    const char* name;
    Integer grip, area;
  };
  for (const Case& c : {Case{bmsStandard, "standard", 9, 0}, Case{bmsEnhanced, "enhanced", 6, 0},
                        Case{bmsFlat, "flat", 6, 0}, Case{bmsOffice11, "office11", 8, 2}}) {
    SCOPED_TRACE(c.name);
    bar->SetNotDocking(TdxBarDockingStyles{});
    manager->SetStyle(c.style);
    bar->SetVisible(false);
    bar->SetVisible(true);
    pumpUntilIdle();
    const Integer movable = window()->Width();
    EXPECT_EQ(window()->NonClientExtent().left, 2 + c.grip);
    bar->SetNotDocking(TdxBarDockingStyles{dsNone, dsLeft, dsTop, dsRight, dsBottom});
    bar->SetVisible(false);
    bar->SetVisible(true);
    pumpUntilIdle();
    EXPECT_EQ(window()->NonClientExtent().left, 2 + c.area);
    EXPECT_EQ(window()->Width(), movable - c.grip + c.area);
    EXPECT_EQ(bar->GetBorderWidth(dsTop), 4 + c.area);
    TBitmap shot;
    captureWindow(window()->Handle(), shot);
    savePng(shot, std::string("docking-fixed-bar-") + c.name);
  }
}

// A bar shown at run time goes to its stored Row, joining it at its DockedLeft, whatever
// its stored position across the site would say.
TEST_F(DockTest, ABarShownAtRunTimeTakesItsRowNotItsPosition) {
  TdxBar* dados = addSecondRowBar();
  TdxDockControl* top = site(dsTop);
  ASSERT_EQ(top->RowCount(), 2);
  TdxBar* extra = addBar("Extra", {button("Soma", "Somar")});
  extra->SetDockingStyle(dsTop);
  extra->SetRow(1);
  extra->SetOneOnRow(false);
  extra->SetDockedTop(0);  // the first row's place
  extra->SetDockedLeft(300);
  extra->SetVisible(true);
  pumpUntilIdle();
  ASSERT_NE(extra->Control(), nullptr);
  EXPECT_EQ(top->RowCount(), 2) << "it joins a row";
  EXPECT_EQ(extra->Control()->Top(), dados->Control()->Top()) << "the row it names";
  EXPECT_EQ(extra->Control()->Left(), 300);
  EXPECT_EQ(extra->Row(), 1);
}

// --- A short bar with recent items.

// A docked bar too short for its links shows the ones the user used last, in their bar
// order, and its mark; without recent items (or before any use) its first links.
TEST_F(DockTest, AShortBarShowsTheLinksUsedLast) {
  form->SetClientWidth(500);
  pumpUntilIdle();
  TdxBarItemLink *gLink = bar->ItemLinks()->Items(0), *sLink = bar->ItemLinks()->Items(1),
                 *aLink = bar->ItemLinks()->Items(2);
  Integer wg = linkWidth(bar, 0), ws = linkWidth(bar, 1), wa = linkWidth(bar, 2);
  ASSERT_GT(wg, wa) << "the first link is wider than the last";
  // Room for "Salvar" and "Abrir" with the mark, not for all three.
  TRect nc = window()->NonClientExtent();
  Integer shortWidth = nc.left + nc.right + TdxBarControl::MarkSize + ws + wa + 2;
  auto shownCaptions = [&] {
    std::vector<std::string> captions;
    for (TdxBarItemLink* link : bar->ItemLinks()->ShownLinks())
      if (!IsRectEmpty(&link->ItemRect())) captions.push_back(link->Caption());
    return captions;
  };
  auto shorten = [&] {
    form->SetClientWidth(shortWidth);
    pumpUntil([&] { return window()->Width() == shortWidth; });
    window()->Invalidate();
    pumpUntilIdle();
  };
  shorten();
  EXPECT_EQ(shownCaptions(), std::vector<std::string>{"Gerar estrato"}) << "before any use, the first link";

  // Real use of the last two links on the whole bar.
  form->SetClientWidth(500);
  pumpUntil([&] { return !IsRectEmpty(&aLink->ItemRect()); });
  pumpUntilIdle();
  for (TdxBarItemLink* link : {aLink, sLink}) {
    moveMouseTo(bartest::linkScreenCentre(link));
    clickAt(window(), bartest::linkCentre(link));
    pumpUntilIdle();
    moveMouseTo(Point(5, 700));
    pumpUntilIdle();
  }
  EXPECT_EQ(bar->ItemLinks()->RecencyList().front(), sLink) << "the last used ranks first";

  shorten();
  EXPECT_EQ(shownCaptions(), (std::vector<std::string>{"Salvar Configuração", "Abrir"}))
      << "the links used last, in bar order";
  EXPECT_TRUE(IsRectEmpty(&gLink->ItemRect()));
  EXPECT_TRUE(window()->LinksHidden());
  EXPECT_TRUE(window()->HasMark()) << "the mark shows that links are left out";

  bar->SetUseRecentItems(false);
  pumpUntilIdle();
  window()->Invalidate();
  pumpUntilIdle();
  EXPECT_EQ(shownCaptions(), std::vector<std::string>{"Gerar estrato"}) << "without recent items the first link again";
}

// --- Stored forms with a floating bar.

struct ClickCounter : TObject {
  Integer clicks = 0;
  void Click(TObject*) { ++clicks; }
};

// Once Form has come on the screen, with nothing else done first: the display stacks the
// bar's window above the form's and shows the bar's own drawing, the system finds the bar
// there too, and a click given to the display on the bar's first button runs it while the
// form keeps the activation and the keyboard.
void expectBarOnTopTakingAClick(TCustomForm* Form, TdxBar* Bar, TdxBarButton* Button) {
  HWND form = Form->Handle();
  ASSERT_TRUE(pumpUntil([&] {
    return GetActiveWindow() == form && Bar->Control() && IsWindowVisible(Bar->Control()->Handle());
  })) << "the form is active and its bar shown";
  HWND bar = Bar->Control()->Handle();
  EXPECT_TRUE(pumpUntil([&] { return static_cast<bool>(xStackedAbove(bar, form)); })) << xStackedAbove(bar, form).message();
  EXPECT_TRUE(windowOnTop(bar));
  HWND focus = GetFocus();
  ASSERT_TRUE(focus && IsChild(form, focus)) << "the keyboard is inside the form";
  ClickCounter counter;
  Button->SetOnClick(TNotifyEvent(&counter, &ClickCounter::Click));
  clickOnDisplay(bartest::linkScreenCentre(Bar->ItemLinks()->Items(0)));
  EXPECT_TRUE(pumpUntil([&] { return counter.clicks == 1; })) << "the click reached the bar's button";
  pumpUntilIdle();
  EXPECT_EQ(GetActiveWindow(), form) << "the form stays active";
  EXPECT_EQ(GetFocus(), focus) << "the keyboard stays where it was";
  Button->SetOnClick(TNotifyEvent());
}

// A form read from its stored description with two edits and a floating bar that lies over
// the form, shown and active.
class StoredFloatingBarTest : public ::testing::Test {
protected:
  void SetUp() override {
    const std::string text =
        "object Form1: TForm\n"
        "  Left = 80\n"
        "  Top = 80\n"
        "  Width = 420\n"
        "  Height = 260\n"
        "  Caption = 'Flutuante'\n"
        "  object Texto: TEdit\n"
        "    Left = 20\n"
        "    Top = 120\n"
        "    Width = 160\n"
        "    Height = 24\n"
        "  end\n"
        "  object Outro: TEdit\n"
        "    Left = 20\n"
        "    Top = 160\n"
        "    Width = 160\n"
        "    Height = 24\n"
        "  end\n"
        "  object Barras: TdxBarManager\n"
        "    Bars = <\n"
        "      item\n"
        "        Caption = 'Solta'\n"
        "        FloatLeft = 240\n"
        "        FloatTop = 130\n"
        "        FloatClientWidth = 120\n"
        "        FloatClientHeight = 24\n"
        "        ItemLinks = <\n"
        "          item\n"
        "            Item = Botao\n"
        "            Visible = True\n"
        "          end>\n"
        "        Visible = True\n"
        "      end>\n"
        "    Categories.Strings = (\n"
        "      'Default')\n"
        "  end\n"
        "  object Botao: TdxBarButton\n"
        "    Caption = 'Gerar'\n"
        "    Category = 0\n"
        "  end\n"
        "end\n";
    form.reset(New<TForm>(nullptr));
    ASSERT_EQ(readDescription(form.get(), text), "");
    manager = dynamic_cast<TdxBarManager*>(form->FindComponent("Barras"));
    edit = dynamic_cast<TEdit*>(form->FindComponent("Texto"));
    other = dynamic_cast<TEdit*>(form->FindComponent("Outro"));
    button = dynamic_cast<TdxBarButton*>(form->FindComponent("Botao"));
    ASSERT_TRUE(manager && edit && other && button);
    bar = manager->Bars()->Items(0);
    ASSERT_EQ(bar->DockingStyle(), dsNone);
    showAndActivate(form.get());
    ASSERT_NE(bar->Control(), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return IsWindowVisible(window()); }));
    pumpUntilIdle();
  }
  void TearDown() override { form.reset(); }

  HWND window() { return bar->Control()->Handle(); }
  bool formHolds(HWND Window) {
    RECT f, b;
    GetWindowRect(form->Handle(), &f);
    GetWindowRect(Window, &b);
    return b.left >= f.left && b.top >= f.top && b.right <= f.right && b.bottom <= f.bottom;
  }

  std::unique_ptr<TForm> form;
  TdxBarManager* manager = nullptr;
  TEdit *edit = nullptr, *other = nullptr;
  TdxBarButton* button = nullptr;
  TdxBar* bar = nullptr;
};

// A floating bar read with its form is owned by the form and lies above it where they
// overlap, and a real click on it runs its button without taking the activation or the
// keyboard from the form: typing goes on into the form's edit.
TEST_F(StoredFloatingBarTest, AClickOnTheBarLeavesTheFormItsFocus) {
  ClickCounter counter;
  button->SetOnClick(TNotifyEvent(&counter, &ClickCounter::Click));
  TdxBarControl* window = bar->Control();
  EXPECT_EQ(GetWindow(window->Handle(), GW_OWNER), form->Handle()) << "the form owns the bar";

  clickAt(edit, Point(10, 10));
  typeText("ab");
  pumpUntilIdle();
  TdxBarItemLink* link = bar->ItemLinks()->Items(0);
  TPoint centre = bartest::linkScreenCentre(link);
  EXPECT_EQ(WindowFromPoint(centre), window->Handle());
  moveMouseTo(centre);
  clickAt(window, bartest::linkCentre(link));
  EXPECT_TRUE(pumpUntil([&] { return counter.clicks == 1; })) << "the button ran";
  pumpUntilIdle();
  EXPECT_EQ(GetActiveWindow(), form->Handle()) << "the form stays active";
  EXPECT_EQ(GetFocus(), edit->Handle()) << "the edit keeps the focus";
  moveMouseTo(Point(5, 700));
  typeText("cd");
  EXPECT_TRUE(pumpUntil([&] { return edit->Text() == "abcd"; })) << "typing goes on into the edit: " << edit->Text();
  EXPECT_TRUE(IsWindowVisible(window->Handle())) << "the bar stays shown";
}

// Whatever brings the form up or moves the keyboard inside it, the bar is above the form
// where they overlap, both where a click goes and on the screen, and the form keeps the
// activation: a click or a key inside the form, minimizing and restoring (by system
// commands, by the caption buttons, by a double click on the minimized caption),
// maximizing, moving, coming back from another window, and a stored layout read again.
TEST_F(StoredFloatingBarTest, TheBarStaysAboveItsFormWhateverBringsTheFormUp) {
  HWND f = form->Handle();
  auto restored = [&] { return !IsIconic(f) && IsWindowVisible(window()); };
  auto doubleClickCaption = [&] {
    waitPastDoubleClickTime();
    ASSERT_TRUE(doubleClickFrame(f, HTCAPTION));
  };
  std::unique_ptr<TForm> cover(New<TForm>(nullptr));
  cover->SetBounds(40, 150, 520, 300);
  cover->SetCaption("Outra");
  const std::string layout = IncludeTrailingPathDelimiter(GetTempDir()) + "barra_flutuante_teste.ini";

  std::vector<UserStep> steps = {
      {"a click into the other edit", [&] { clickAt(other, Point(10, 10)); }},
      {"Tab back to the first edit", [&] { pressKey(VK_TAB); }},
  };
  for (UserStep& way : minimizeAndRestoreWays(f, [this] { return window(); })) steps.push_back(std::move(way));
  steps.insert(steps.end(), {
      {"maximized by a double click on its caption",
       [&] {
         doubleClickCaption();
         ASSERT_TRUE(pumpUntil([&] { return IsZoomed(f); }));
       }},
      {"restored from maximized by a double click on its caption",
       [&] {
         doubleClickCaption();
         ASSERT_TRUE(pumpUntil([&] { return !IsZoomed(f); }));
       }},
      {"moved by its caption",
       [&] {
         TPoint p = nonClientPoint(f, HTCAPTION);
         RECT before;
         GetWindowRect(f, &before);
         dragWithOwnInput(Point(p.x - 60, p.y), Point(p.x - 30, p.y + 20));
         ASSERT_TRUE(pumpUntil([&] {
           RECT now;
           GetWindowRect(f, &now);
           return now.left == before.left + 30 && now.top == before.top + 20;
         }));
       }},
      {"another window activated, then the form's caption clicked",
       [&] {
         showAndActivate(cover.get());
         EXPECT_TRUE(pumpUntil([&] { return !IsWindowVisible(window()); })) << "the inactive form's bar hides";
         ASSERT_TRUE(clickFrame(f, HTCAPTION));
       }},
      {"the stored layout read again",
       [&] {
         manager->SaveLayoutToIni(layout);
         bar->SetDockingStyle(dsTop);
         ASSERT_TRUE(pumpUntil([&] { return bar->Control() && !bar->Control()->IsFloating(); }));
         ASSERT_TRUE(manager->LoadLayoutFromIni(layout));
       }},
  });
  for (const UserStep& step : steps) {
    SCOPED_TRACE(step.What);
    step.Act();
    ASSERT_TRUE(pumpUntil(restored)) << "the form and its bar are shown";
    ASSERT_TRUE(pumpUntil([&] { return GetActiveWindow() == f; })) << "the form is active";
    ASSERT_TRUE(formHolds(window()));
    EXPECT_TRUE(windowOnTop(window()));
    EXPECT_EQ(GetActiveWindow(), f) << "the bar leaves the form the activation";
  }
  DeleteFileA(layout.c_str());
}

// However the stored form comes on the screen, its bar is above it there at once, with no
// other input first: its first show, a show after it was hidden, and a show after a layout
// with the bar floating was read while it was hidden.
TEST_F(StoredFloatingBarTest, TheBarIsAboveItsFormOnTheDisplayFromTheMomentTheFormShows) {
  const std::string layout = IncludeTrailingPathDelimiter(GetTempDir()) + "barra_flutuante_escondida.ini";
  auto hide = [&] {
    form->Hide();
    ASSERT_TRUE(pumpUntil([&] { return !IsWindowVisible(form->Handle()) && !IsWindowVisible(window()); }));
  };
  const std::vector<UserStep> shows = {
      {"its first show", [] {}},
      {"shown again after it was hidden",
       [&] {
         hide();
         showAndActivate(form.get());
       }},
      {"shown after a layout was read while it was hidden",
       [&] {
         manager->SaveLayoutToIni(layout);
         bar->SetDockingStyle(dsTop);
         ASSERT_TRUE(pumpUntil([&] { return bar->Control() && !bar->Control()->IsFloating(); }));
         hide();
         ASSERT_TRUE(manager->LoadLayoutFromIni(layout));
         ASSERT_EQ(bar->DockingStyle(), dsNone);
         showAndActivate(form.get());
       }},
  };
  for (const UserStep& show : shows) {
    SCOPED_TRACE(show.What);
    show.Act();
    expectBarOnTopTakingAClick(form.get(), bar, button);
  }
  DeleteFileA(layout.c_str());
}

// The display's id of a top-level window.

// One way of bringing the stored form on the screen, from where Prepare left it (hidden,
// minimized): Show brings it, then runs Shown while it is up and returns once that is done.
struct ShowingWay {
  const char* What;
  std::function<void()> Prepare;
  std::function<void(const std::function<void()>& Shown)> Show;
};

// Runs Shown from the modal loop of Form->ShowModal() and then ends that loop.
struct ModalRun {
  static inline const std::function<void()>* pending = nullptr;
  static inline TCustomForm* modal = nullptr;
  static void CALLBACK tick(HWND, UINT, UINT_PTR Id, DWORD) {
    KillTimer(nullptr, Id);
    if (!pending) return;
    const std::function<void()>* run = pending;
    pending = nullptr;
    (*run)();
    modal->SetModalResult(mrOk);
  }
};
void whileModal(TCustomForm* Form, const std::function<void()>& Shown) {
  ModalRun::pending = &Shown;
  ModalRun::modal = Form;
  SetTimer(nullptr, 0, 0, ModalRun::tick);
  Form->ShowModal();
}

// The stored form with its floating bar, brought on the screen while the X server's own
// stacking is sampled from before the show (xserver::ShowWatch), with a click given to the
// display on the bar's button the moment the form first comes over the bar's place.
class FloatingBarShowTest : public StoredFloatingBarTest {
protected:
  void SetUp() override {
    StoredFloatingBarTest::SetUp();
    button->SetOnClick(TNotifyEvent(&counter, &ClickCounter::Click));
  }
  void TearDown() override {
    button->SetOnClick(TNotifyEvent());
    StoredFloatingBarTest::TearDown();
  }
  void hide() {
    HWND f = form->Handle();
    form->Hide();
    if (IsWindowVisible(f)) ShowWindow(f, SW_HIDE);
    ASSERT_TRUE(pumpUntil([&] { return !IsWindowVisible(f) && !IsWindowVisible(window()); }));
    pumpUntilIdle();
  }
  void minimize() {
    HWND f = form->Handle();
    SendMessageA(f, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(pumpUntil([&] { return IsIconic(f) && !IsWindowVisible(window()); }));
    pumpUntilIdle();
  }
  // A way whose show is one call, Act.
  static std::function<void(const std::function<void()>&)> plain(std::function<void()> Act) {
    return [Act](const std::function<void()>& Shown) {
      Act();
      Shown();
    };
  }
  // From Way's Prepare on, the display shows the bar above the form from the first moment the
  // form comes over the bar's place: the first sample that finds the form there finds the bar
  // mapped above it, no sample finds the form there without the bar or over it, and the click
  // given at that first moment runs the bar's button.
  void expectBarAboveFromTheFirstMoment(const ShowingWay& Way) {
    SCOPED_TRACE(Way.What);
    Way.Prepare();
    expectBarAboveWhile(0, Way.Show);
  }
  // The same from now on while Bring brings the form over the bar's place, the form lying under
  // the X window Cover (another program's) until then when Cover is given.
  void expectBarAboveWhile(unsigned long Cover, const std::function<void(const std::function<void()>&)>& Bring) {
    HWND f = form->Handle();
    RECT b;
    GetWindowRect(window(), &b);
    const TPoint target = bartest::linkScreenCentre(bar->ItemLinks()->Items(0));
    const Integer clicksBefore = counter.clicks;
    xserver::ShowWatch watch(xWindowOf(window()), xWindowOf(f), {b.left, b.top, b.right - b.left, b.bottom - b.top},
                             target.x, target.y, Cover);
    ASSERT_TRUE(watch.Connected());
    Bring([&] {
      ASSERT_TRUE(pumpUntil([&] {
        return IsWindowVisible(f) && !IsIconic(f) && IsWindowVisible(window()) &&
               (!Cover || xserver::stackingPlace(xWindowOf(f)) > xserver::stackingPlace(Cover));
      }))
          << "the form and its bar are shown; the form is " << (GetActiveWindow() == f ? "" : "not ") << "active";
      EXPECT_TRUE(windowOnTop(window()));
      EXPECT_TRUE(pumpUntil([&] { return counter.clicks > clicksBefore; })) << "the click reached the bar's button";
      pumpUntilIdle();
      // Before a modal form closes.
      watch.Stop();
    });
    watch.Stop();
    const std::string found = "of " + std::to_string(watch.Samples()) + " samples:\n" + watch.States();
    EXPECT_EQ(watch.FirstSeenWithUpperAbove(), std::optional<bool>(true))
        << "the form first came over the bar's place with the bar above it; " << found;
    EXPECT_EQ(watch.UpperMissing(), 0) << "samples found the form there without its bar; " << found;
    EXPECT_EQ(watch.UpperUnder(), 0) << "samples found the form there over its bar; " << found;
    EXPECT_EQ(counter.clicks, clicksBefore + 1) << "the click ran the button once";
  }

  ClickCounter counter;
};

// However the form comes on the screen, the display shows its floating bar above it from the
// first moment. The ways: Show, Visible set, the system's ShowWindow, ShowModal, a restore from
// minimized (by the system command and by the minimized caption's button), and rounds of hiding
// and showing again.
TEST_F(FloatingBarShowTest, TheDisplayShowsTheBarAboveItsFormFromTheFirstMomentOfAShow) {
  HWND f = form->Handle();
  auto hidden = [&] { hide(); };
  auto minimized = [&] { minimize(); };
  std::vector<ShowingWay> ways = {
      {"Show", hidden, plain([&] { form->Show(); })},
      {"Visible set", hidden, plain([&] { form->SetVisible(true); })},
      {"the system's ShowWindow", hidden, plain([&] { ShowWindow(f, SW_SHOW); })},
      {"ShowModal", hidden, [&](const std::function<void()>& Shown) { whileModal(form.get(), Shown); }},
      {"restored by the system command", minimized, plain([&] { SendMessageA(f, WM_SYSCOMMAND, SC_RESTORE, 0); })},
      {"restored by the minimized caption's button", minimized,
       plain([&] { ASSERT_TRUE(clickFrame(f, HTMINBUTTON)); })},
  };
  for (int round = 1; round <= 4; ++round)
    ways.push_back({"hidden and shown again, a round of four", hidden, plain([&] { form->Show(); })});
  for (const ShowingWay& way : ways) expectBarAboveFromTheFirstMoment(way);
}

// With a window manager running on the display, as on a user's desktop, rounds of hiding and
// showing the form show the bar above it from the first moment each time, and after each restore
// from minimized the bar is above the form both as the display stacks them and where the system
// sends a click. The manager may take the keyboard from the form at a moment of its own after a
// round (it does not manage the program's windows), so the bar stays shown while the form is
// inactive.
TEST_F(FloatingBarShowTest, UnderAWindowManagerHideShowAndRestoreRoundsKeepTheBarAbove) {
  manager->SetHideFloatingBarsWhenInactive(false);
  HWND f = form->Handle();
  for (const char* program : {"openbox", "metacity"}) {
    SCOPED_TRACE(program);
    xserver::WindowManager desktop(program);
    ASSERT_TRUE(desktop.Started()) << program << " is installed (tools/setup.sh installs it)";
    // A bound for a manager that never comes up, not a wait for it.
    ASSERT_TRUE(desktop.WaitUntilManaging()) << program << " manages the display";
    showAndActivate(form.get());
    for (int round = 1; round <= 4; ++round)
      expectBarAboveFromTheFirstMoment({"hidden and shown again, a round of four", [&] { hide(); },
                                        plain([&] { showAndActivate(form.get()); })});
    // Restored with the pointer away from the bar: where a click goes (the system's order) is
    // the bar as soon as the display shows it there, not only once the pointer rests on it.
    for (int round = 1; round <= 3; ++round) {
      SCOPED_TRACE("minimized and restored, a round of three");
      minimize();
      SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 3, GetSystemMetrics(SM_CYSCREEN) - 3);
      SendMessageA(f, WM_SYSCOMMAND, SC_RESTORE, 0);
      ASSERT_TRUE(pumpUntil([&] { return !IsIconic(f) && IsWindowVisible(f) && IsWindowVisible(window()); }));
      EXPECT_TRUE(windowOnTop(window()));
      EXPECT_TRUE(xStackedAbove(window(), f));
    }
  }
}

// Another program of the same desktop (tests/dx/bars/programs/ForeignWindow.cpp), started by
// the test in a process of its own: its window covers Cover, shown active or not, and when told
// it raises Target the way Way names. It ends, its window gone, with the object.
class ForeignProgram {
public:
  ForeignProgram(const RECT& Cover, bool Activate, const char* Way, HWND Target) {
    static int started = 0;
    const std::string prefix = "foreign-window-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++started);
    for (const char* name : {"covered", "raise", "raised", "quit"})
      events.push_back(CreateEventA(nullptr, TRUE, FALSE, (prefix + "-" + name).c_str()));
    std::string program = std::string("Z:") + FOREIGN_WINDOW_PROGRAM;
    for (char& c : program)
      if (c == '/') c = '\\';
    char target[32];
    std::snprintf(target, sizeof target, "%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(Target)));
    std::string command = "\"" + program + "\" " + std::to_string(Cover.left) + " " + std::to_string(Cover.top) + " " +
                          std::to_string(Cover.right - Cover.left) + " " + std::to_string(Cover.bottom - Cover.top) +
                          (Activate ? " 1 " : " 0 ") + Way + " " + target + " " + prefix;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    started_ = CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
    if (process.hProcess) CloseHandle(process.hProcess);
    if (process.hThread) CloseHandle(process.hThread);
  }
  ~ForeignProgram() {
    SetEvent(events[3]);
    if (window) pumpUntil([&] { return !IsWindow(window); });
    for (HANDLE e : events) CloseHandle(e);
  }
  // Waits until the program's window lies over Lower on the display; false when it never came.
  bool WaitCovering(HWND Lower) {
    if (!started_ || !pumpUntil([&] { return WaitForSingleObject(events[0], 0) == WAIT_OBJECT_0; })) return false;
    window = FindWindowA("ForeignWindow", "Outro programa");
    return window && pumpUntil([&] {
             return xserver::stackingPlace(XId()) > xserver::stackingPlace(xWindowOf(Lower));
           });
  }
  unsigned long XId() const { return window ? xWindowOf(window) : 0; }
  // The program raises its target now; returns once it has made its call, this thread's
  // messages handled meanwhile (a call the target's thread carries out is sent to it).
  bool Raise() {
    SetEvent(events[1]);
    return pumpUntil([&] { return WaitForSingleObject(events[2], 0) == WAIT_OBJECT_0; });
  }

private:
  std::vector<HANDLE> events;
  bool started_ = false;
  HWND window = nullptr;
};

// The place another program's window covers: the form and its bar with room around them.
RECT coverOf(HWND Form, HWND Bar) {
  RECT f, b, both;
  GetWindowRect(Form, &f);
  GetWindowRect(Bar, &b);
  UnionRect(&both, &f, &b);
  InflateRect(&both, 20, 20);
  return both;
}

// One way another program raises the form through the system from under a window of its own
// (Way: foreign_window's way, its window shown active or not).
struct ForeignRaiseWay {
  const char* What;
  const char* Way;
  bool Activate;
};

// The ways another program brings the form forward through the system from under its own
// window, shown active (the form's bar hides while the form is inactive). Its SetWindowPos and
// BringWindowToTop are carried out on the form's thread, the activation after the raise.
const std::vector<ForeignRaiseWay>& systemRaises() {
  static const std::vector<ForeignRaiseWay> ways = {
      {"SetForegroundWindow", "foreground", true},
      {"SetWindowPos HWND_TOP", "top", true},
      {"BringWindowToTop", "bringtotop", true},
  };
  return ways;
}

class FloatingBarForeignRaiseTest : public FloatingBarShowTest {
protected:
  // Another program's window comes over the form; then that program raises the form Way's way.
  // From before the raise the display shows the bar above the form from the first moment the
  // form comes out from under the other window, and a click then runs the bar's button.
  void expectBarAboveAfter(const ForeignRaiseWay& Way) {
    SCOPED_TRACE(Way.What);
    HWND f = form->Handle();
    showAndActivate(form.get());
    ASSERT_TRUE(pumpUntil([&] { return IsWindowVisible(window()); }));
    pumpUntilIdle();
    ForeignProgram other(coverOf(f, window()), Way.Activate, Way.Way, f);
    ASSERT_TRUE(other.WaitCovering(f)) << "the other program's window covers the form";
    pumpUntilIdle();
    expectBarAboveWhile(other.XId(), [&](const std::function<void()>& Shown) {
      ASSERT_TRUE(other.Raise());
      Shown();
    });
  }

  // Shows the form with its bar, then another X client's window over both.
  void showUnderAnotherClientsWindow(std::unique_ptr<xserver::ForeignWindow>& Other) {
    showAndActivate(form.get());
    ASSERT_TRUE(pumpUntil([&] { return IsWindowVisible(window()); }));
    pumpUntilIdle();
    const RECT cover = coverOf(form->Handle(), window());
    Other = std::make_unique<xserver::ForeignWindow>(cover.left, cover.top, cover.right - cover.left,
                                                      cover.bottom - cover.top, 0x00A000);
    ASSERT_NE(Other->Id(), 0UL);
    ASSERT_GT(xserver::stackingPlace(Other->Id()), xserver::stackingPlace(xWindowOf(window())))
        << "the other window covers the bar";
  }

  // The display shows the form above the other window and the bar above the form (asks only
  // the display).
  static bool barAboveRaisedForm(unsigned long FormId, unsigned long BarId, const xserver::ForeignWindow& Other) {
    return xserver::stackingPlace(FormId) > xserver::stackingPlace(Other.Id()) &&
           xserver::stackingPlace(BarId) > xserver::stackingPlace(FormId);
  }
};

// Another program brings the form forward from under its own window through the system: the
// bar is above the form on the display from the first moment the form shows there.
TEST_F(FloatingBarForeignRaiseTest, AnotherProgramBringingTheFormForwardFindsTheBarAboveIt) {
  for (const ForeignRaiseWay& way : systemRaises()) expectBarAboveAfter(way);
}

// Waits for Done without handling this thread's messages, as a program busy with its own work
// does; false when it never came (a bound for a hang only).
bool untilWithoutMessages(const std::function<bool()>& Done) {
  const ULONGLONG until = GetTickCount64() + kHangMs;
  while (!Done())
    if (GetTickCount64() > until) return false;
    else Sleep(1);
  return true;
}

// Another client of the X display raises the form's X window while the program is busy and
// handles no message: the display shows the bar above the form again all the same, and a real
// click on it then runs its button once the program answers.
TEST_F(FloatingBarForeignRaiseTest, AnotherXClientsRaiseLeavesTheBarAboveWhileTheProgramIsBusy) {
  const unsigned long formId = xWindowOf(form->Handle()), barId = xWindowOf(window());
  for (xserver::ForeignRaise way : {xserver::ForeignRaise::RaiseWindow, xserver::ForeignRaise::ConfigureAbove}) {
    SCOPED_TRACE(way == xserver::ForeignRaise::RaiseWindow ? "XRaiseWindow" : "XConfigureWindow Above");
    std::unique_ptr<xserver::ForeignWindow> other;
    ASSERT_NO_FATAL_FAILURE(showUnderAnotherClientsWindow(other));
    const Integer clicksBefore = counter.clicks;
    ASSERT_TRUE(xserver::raiseFromAnotherClient(formId, way));
    EXPECT_TRUE(untilWithoutMessages([&] { return barAboveRaisedForm(formId, barId, *other); }))
        << "the display shows the bar above the raised form before the program handles a message";
    const TPoint target = bartest::linkScreenCentre(bar->ItemLinks()->Items(0));
    ASSERT_TRUE(xserver::click(target.x, target.y));
    EXPECT_TRUE(pumpUntil([&] { return counter.clicks > clicksBefore; })) << "the click reached the bar's button";
    pumpUntilIdle();
    EXPECT_EQ(counter.clicks, clicksBefore + 1) << "the click ran the button once";
  }
}

// Another client of the X display raises the form's X window while the system's server waits
// for the processor (held still here, as a machine loaded far past its cores leaves it): the
// display shows the bar above the form again without the server's answer to anything.
TEST_F(FloatingBarForeignRaiseTest, AnotherXClientsRaiseIsUndoneWhileTheSystemsServerWaits) {
  const unsigned long formId = xWindowOf(form->Handle()), barId = xWindowOf(window());
  std::unique_ptr<xserver::ForeignWindow> other;
  ASSERT_NO_FATAL_FAILURE(showUnderAnotherClientsWindow(other));
  bool back = false;
  {
    // Nothing between the hold and its end asks the server: the display is asked through
    // connections of the test's own, and the pauses and the clock are the C library's. The
    // bound is the processor time these looks spend, which a machine that keeps the process
    // waiting does not use up.
    wineserver::Hold held;
    ASSERT_TRUE(held.Held()) << "the system's server of the prefix was found";
    ASSERT_TRUE(xserver::raiseFromAnotherClient(formId, xserver::ForeignRaise::RaiseWindow));
    const double giveUp = wineserver::ProcessorSeconds() + 5;
    while (!(back = barAboveRaisedForm(formId, barId, *other)) && wineserver::ProcessorSeconds() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(back) << "the display shows the bar above the raised form while the server waits";
  pumpUntilIdle();
  EXPECT_GT(xserver::stackingPlace(barId), xserver::stackingPlace(formId)) << "and once the server answers again";
}

// With a window manager on the display, as on a user's desktop, another program brings the
// form forward through the system: the bar is above it from the first moment all the same.
// A window manager takes the keyboard from the program's (unmanaged) windows at moments of its
// own (metacity often, openbox on a busy machine), so under one the bar stays shown while the
// form is inactive.
TEST_F(FloatingBarForeignRaiseTest, UnderAWindowManagerAnotherProgramBringingTheFormForwardFindsTheBarAbove) {
  for (const char* program : {"openbox", "metacity"}) {
    SCOPED_TRACE(program);
    manager->SetHideFloatingBarsWhenInactive(false);
    xserver::WindowManager desktop(program);
    ASSERT_TRUE(desktop.Started()) << program << " is installed (tools/setup.sh installs it)";
    ASSERT_TRUE(desktop.WaitUntilManaging()) << program << " manages the display";
    for (const ForeignRaiseWay& way : systemRaises()) expectBarAboveAfter(way);
  }
}

// --- Forms with several floating bars.

// A form read from its stored description with an edit and Count floating bars over it, one
// under the other, each with a button of its own.
class BarsForm {
public:
  // Spacing: how far each bar lies below the one before.
  explicit BarsForm(int Count, int Spacing = 56) {
    std::string text =
        "object Form1: TForm\n"
        "  Left = 80\n"
        "  Top = 80\n"
        "  Width = 460\n"
        "  Height = 300\n"
        "  Caption = 'Barras flutuantes'\n"
        "  object Texto: TEdit\n"
        "    Left = 20\n"
        "    Top = 120\n"
        "    Width = 160\n"
        "    Height = 24\n"
        "  end\n"
        "  object Barras: TdxBarManager\n"
        "    Bars = <";
    for (int i = 0; i < Count; ++i)
      text += std::string("\n      item\n") +  //
              "        Caption = 'Solta " + std::to_string(i + 1) + "'\n" +
              "        FloatLeft = " + std::to_string(240 + 20 * i) + "\n" +
              "        FloatTop = " + std::to_string(120 + Spacing * i) + "\n" +
              "        FloatClientWidth = 120\n"
              "        FloatClientHeight = 24\n"
              "        ItemLinks = <\n"
              "          item\n"
              "            Item = Botao" + std::to_string(i + 1) + "\n" +
              "            Visible = True\n"
              "          end>\n"
              "        Visible = True\n"
              "      end";
    text += ">\n"
            "    Categories.Strings = (\n"
            "      'Default')\n"
            "  end\n";
    for (int i = 0; i < Count; ++i)
      text += "  object Botao" + std::to_string(i + 1) + ": TdxBarButton\n" +  //
              "    Caption = 'Gerar " + std::to_string(i + 1) + "'\n" +
              "    Category = 0\n"
              "  end\n";
    text += "end\n";
    form.reset(New<TForm>(nullptr));
    error = readDescription(form.get(), text);
    manager = dynamic_cast<TdxBarManager*>(form->FindComponent("Barras"));
    edit = dynamic_cast<TEdit*>(form->FindComponent("Texto"));
    for (int i = 0; i < Count; ++i)
      buttons.push_back(dynamic_cast<TdxBarButton*>(form->FindComponent("Botao" + std::to_string(i + 1))));
    if (manager)
      for (int i = 0; i < manager->Bars()->Count(); ++i) bars.push_back(manager->Bars()->Items(i));
  }
  ~BarsForm() {
    for (TdxBarButton* button : buttons)
      if (button) button->SetOnClick(TNotifyEvent());
  }
  // Whether the description was read whole and every bar floats.
  ::testing::AssertionResult Read() const {
    if (!error.empty()) return ::testing::AssertionFailure() << error;
    if (!manager || !edit || bars.size() != buttons.size()) return ::testing::AssertionFailure() << "parts missing";
    for (TdxBar* bar : bars)
      if (bar->DockingStyle() != dsNone) return ::testing::AssertionFailure() << bar->Caption() << " does not float";
    return ::testing::AssertionSuccess();
  }
  HWND Form() { return form->Handle(); }
  HWND Window(size_t Bar) { return bars[Bar]->Control() ? bars[Bar]->Control()->Handle() : nullptr; }
  bool BarsShown() {
    for (size_t i = 0; i < bars.size(); ++i)
      if (!Window(i) || !IsWindowVisible(Window(i))) return false;
    return true;
  }
  bool BarsHidden() {
    for (size_t i = 0; i < bars.size(); ++i)
      if (Window(i) && IsWindowVisible(Window(i))) return false;
    return true;
  }
  // Shown, not minimized, its bars shown, the messages of the show handled, and the X server
  // showing every bar above the form.
  bool Settled() {
    if (!IsWindowVisible(Form()) || IsIconic(Form()) || !BarsShown() || !pumpUntilIdle()) return false;
    for (size_t i = 0; i < bars.size(); ++i)
      if (bars[i]->DockingStyle() == dsNone && !xStackedAbove(Window(i), Form())) return false;
    return true;
  }
  void Hide() {
    form->Hide();
    if (IsWindowVisible(Form())) ShowWindow(Form(), SW_HIDE);
    ASSERT_TRUE(pumpUntil([&] { return !IsWindowVisible(Form()) && BarsHidden(); }));
    pumpUntilIdle();
  }
  void Minimize() {
    SendMessageA(Form(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(pumpUntil([&] { return IsIconic(Form()) && BarsHidden(); }));
    pumpUntilIdle();
  }
  // The bars whose windows the system keeps in its topmost band, by caption.
  std::vector<std::string> TopmostBars() {
    std::vector<std::string> found;
    for (size_t i = 0; i < bars.size(); ++i)
      if (Window(i) && (GetWindowLongA(Window(i), GWL_EXSTYLE) & WS_EX_TOPMOST)) found.push_back(bars[i]->Caption());
    return found;
  }

  std::unique_ptr<TForm> form;
  std::string error;
  TdxBarManager* manager = nullptr;
  TEdit* edit = nullptr;
  std::vector<TdxBar*> bars;
  std::vector<TdxBarButton*> buttons;
};

// One way of bringing a form with floating bars on the screen from where Prepare left it:
// Show brings it, runs Shown while it is up and returns once that is done.
struct BarsShowingWay {
  const char* What;
  std::function<void(BarsForm&)> Prepare;
  std::function<void(BarsForm&, const std::function<void()>& Shown)> Show;
};

std::function<void(BarsForm&, const std::function<void()>&)> plainShow(std::function<void(BarsForm&)> Act) {
  return [Act](BarsForm& Bars, const std::function<void()>& Shown) {
    Act(Bars);
    Shown();
  };
}

// The ways a form comes on the screen: its first show, Show, Visible set, the system's
// ShowWindow, ShowModal, a restore from minimized (by the system command and by the minimized
// caption's button), and a show after the bars were read from a stored layout while hidden.
std::vector<BarsShowingWay> barsShowingWays() {
  auto hidden = [](BarsForm& Bars) { Bars.Hide(); };
  auto minimized = [](BarsForm& Bars) { Bars.Minimize(); };
  return {
      {"its first show", [](BarsForm&) {}, plainShow([](BarsForm& Bars) { showAndActivate(Bars.form.get()); })},
      {"Show", hidden, plainShow([](BarsForm& Bars) { Bars.form->Show(); })},
      {"Visible set", hidden, plainShow([](BarsForm& Bars) { Bars.form->SetVisible(true); })},
      {"the system's ShowWindow", hidden, plainShow([](BarsForm& Bars) { ShowWindow(Bars.Form(), SW_SHOW); })},
      {"ShowModal", hidden,
       [](BarsForm& Bars, const std::function<void()>& Shown) { whileModal(Bars.form.get(), Shown); }},
      {"restored by the system command", minimized,
       plainShow([](BarsForm& Bars) { SendMessageA(Bars.Form(), WM_SYSCOMMAND, SC_RESTORE, 0); })},
      {"restored by the minimized caption's button", minimized,
       plainShow([](BarsForm& Bars) { ASSERT_TRUE(clickFrame(Bars.Form(), HTMINBUTTON)); })},
      {"shown again, a second round", hidden, plainShow([](BarsForm& Bars) { showAndActivate(Bars.form.get()); })},
  };
}

// Once a show is over, the bars are where the form's own order puts them: above the form, and
// not in the system's topmost band. So a window the program shows later over a bar (a popup the
// form owns, a message box, another form) covers the bar where a click goes as on the screen.
TEST(FloatingBarsBandTest, EveryWayOfShowingLeavesTheBarsInTheFormsBand) {
  for (int count : {1, 2}) {
    SCOPED_TRACE(std::to_string(count) + " bars");
    BarsForm bars(count);
    ASSERT_TRUE(bars.Read());
    for (const BarsShowingWay& way : barsShowingWays()) {
      SCOPED_TRACE(way.What);
      way.Prepare(bars);
      way.Show(bars, [&] {
        ASSERT_TRUE(pumpUntil([&] { return bars.Settled(); })) << "the form and its bars are shown";
        EXPECT_EQ(bars.TopmostBars(), std::vector<std::string>{}) << "bars left in the topmost band";
        for (size_t i = 0; i < bars.bars.size(); ++i)
          EXPECT_TRUE(xStackedAbove(bars.Window(i), bars.Form())) << bars.bars[i]->Caption();
      });
    }
  }
}

// Runs Shown with the box of a MessageBox that Owner owns, once it is up, then closes the box.
struct BoxRun {
  static inline const std::function<void(HWND)>* pending = nullptr;
  static inline HWND owner = nullptr;
  static BOOL CALLBACK findBox(HWND Window, LPARAM Found) {
    char name[16] = {};
    GetClassNameA(Window, name, sizeof name);
    if (std::string(name) != "#32770" || GetWindow(Window, GW_OWNER) != owner || !IsWindowVisible(Window)) return TRUE;
    *reinterpret_cast<HWND*>(Found) = Window;
    return FALSE;
  }
  // Ticks until the box is there.
  static void CALLBACK tick(HWND, UINT, UINT_PTR Id, DWORD) {
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), findBox, reinterpret_cast<LPARAM>(&box));
    if (!box || !pending) return;
    KillTimer(nullptr, Id);
    const std::function<void(HWND)>* run = pending;
    pending = nullptr;
    (*run)(box);
    if (!closedByUser) {
      PostMessageA(box, WM_COMMAND, IDOK, 0);
      return;
    }
    // The box's own loop reads the user's keys; a box they never reach is closed after a while.
    lastBox = box;
    fallback = SetTimer(nullptr, 0, kHangMs, giveUp);
  }
  static void CALLBACK giveUp(HWND, UINT, UINT_PTR Id, DWORD) {
    KillTimer(nullptr, Id);
    fallback = 0;
    closedByTest = true;
    PostMessageA(lastBox, WM_COMMAND, IDOK, 0);
  }
  static inline bool closedByUser = false;
  static inline bool closedByTest = false;
  static inline HWND lastBox = nullptr;
  static inline UINT_PTR fallback = 0;
};
// Shows a message box Owner owns and runs Shown with it once it is up; then the test closes it,
// or, when UserCloses, the box's own loop reads the keys Shown typed. Whether the test had to
// close a box the user was to close.
bool runMessageBox(HWND Owner, const std::function<void(HWND Box)>& Shown, bool UserCloses) {
  BoxRun::pending = &Shown;
  BoxRun::owner = Owner;
  BoxRun::closedByUser = UserCloses;
  BoxRun::closedByTest = false;
  SetTimer(nullptr, 0, 10, BoxRun::tick);
  // The program's own box, as the form's code shows one: Owner is the active form.
  Application->MessageBox("Aviso sobre a barra", "Aviso", MB_OK);
  if (BoxRun::fallback) KillTimer(nullptr, BoxRun::fallback);
  BoxRun::fallback = 0;
  return UserCloses && BoxRun::closedByTest;
}
void whileMessageBox(HWND Owner, const std::function<void(HWND Box)>& Shown) { runMessageBox(Owner, Shown, false); }
// A message box Owner owns, once up, answered with Return on the display's keyboard as a user
// answers it; whether the key closed it.
bool answerMessageBoxWithReturn(HWND Owner) {
  bool typed = false;
  const bool leftOpen = runMessageBox(
      Owner,
      [&](HWND Box) {
        // The keys go where the display's focus is: a user types once the program has it (a
        // window manager started a moment ago may still take it for itself).
        pumpUntil([&] {
          const unsigned long focus = xserver::inputFocus();
          return focus && (focus == xWindowOf(Box) || focus == xWindowOf(Owner));
        });
        pumpUntilIdle();
        typed = xserver::typeText("\r");
      },
      true);
  return typed && !leftOpen;
}

// The hides of Windows the system is asked for on this thread while it lives.
class HideCounter {
public:
  explicit HideCounter(std::vector<HWND> Windows) {
    watched = std::move(Windows);
    hides = 0;
    hook_ = SetWindowsHookExA(WH_CALLWNDPROC, heard, nullptr, GetCurrentThreadId());
  }
  ~HideCounter() {
    if (hook_) UnhookWindowsHookEx(hook_);
  }
  HideCounter(const HideCounter&) = delete;
  HideCounter& operator=(const HideCounter&) = delete;
  bool Hooked() const { return hook_ != nullptr; }
  int Hides() const { return hides; }

private:
  static LRESULT CALLBACK heard(int Code, WPARAM W, LPARAM L) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(L);
    if (Code == HC_ACTION && call->message == WM_WINDOWPOSCHANGING &&
        (reinterpret_cast<const WINDOWPOS*>(call->lParam)->flags & SWP_HIDEWINDOW) &&
        std::find(watched.begin(), watched.end(), call->hwnd) != watched.end())
      ++hides;
    return CallNextHookEx(nullptr, Code, W, L);
  }
  static inline std::vector<HWND> watched;
  static inline int hides = 0;
  HHOOK hook_ = nullptr;
};

// A message box the form owns shown over a bar: the system and the display alike put it above
// the bar, and the box answers at the bar's place. With the bars kept shown while the form is
// inactive, another form of the program brought over them covers them too.
TEST(FloatingBarsBandTest, AWindowShownLaterOverTheBarCoversIt) {
  BarsForm bars(2);
  ASSERT_TRUE(bars.Read());
  bars.manager->SetHideFloatingBarsWhenInactive(false);
  showAndActivate(bars.form.get());
  ASSERT_TRUE(pumpUntil([&] { return bars.Settled(); }));
  for (size_t i = 0; i < bars.bars.size(); ++i) {
    SCOPED_TRACE(bars.bars[i]->Caption());
    RECT b;
    GetWindowRect(bars.Window(i), &b);
    const TPoint centre = bartest::linkScreenCentre(bars.bars[i]->ItemLinks()->Items(0));
    {
      SCOPED_TRACE("a message box the form owns");
      bool seen = false;
      whileMessageBox(bars.Form(), [&](HWND Box) {
        seen = true;
        SetWindowPos(Box, nullptr, b.left - 10, b.top - 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ASSERT_TRUE(pumpUntilIdle());
        EXPECT_TRUE(IsWindowVisible(bars.Window(i))) << "the bar stays shown under the box";
        EXPECT_EQ(GetAncestor(WindowFromPoint(centre), GA_ROOT), Box) << "the system answers the box at the bar's place";
        EXPECT_TRUE(pumpUntil([&] { return static_cast<bool>(xStackedAbove(Box, bars.Window(i))); }))
            << xStackedAbove(Box, bars.Window(i)).message();
      });
      EXPECT_TRUE(seen) << "the message box came";
      ASSERT_TRUE(pumpUntil([&] { return GetActiveWindow() == bars.Form() && bars.Settled(); }));
    }
    {
      SCOPED_TRACE("another form of the program");
      std::unique_ptr<TForm> other(New<TForm>(nullptr));
      other->SetBounds(b.left - 30, b.top - 30, b.right - b.left + 60, b.bottom - b.top + 60);
      other->SetCaption("Outra");
      showAndActivate(other.get());
      ASSERT_TRUE(pumpUntilIdle());
      EXPECT_TRUE(IsWindowVisible(bars.Window(i))) << "the inactive form keeps its bars";
      EXPECT_EQ(WindowFromPoint(centre), other->Handle()) << "the system answers the other form at the bar's place";
      EXPECT_TRUE(pumpUntil([&] { return static_cast<bool>(xStackedAbove(other->Handle(), bars.Window(i))); }))
          << xStackedAbove(other->Handle(), bars.Window(i)).message();
      other.reset();
      showAndActivate(bars.form.get());
      ASSERT_TRUE(pumpUntil([&] { return bars.Settled(); }));
    }
  }
}

// A message box the form owns, closed from the keyboard as a user closes it, leaves the form's
// floating bars on the screen all along, the system's and the display's alike: the form taking
// the activation back from its own box is not the program going inactive. With no window
// manager and under metacity, a few rounds each.
TEST(FloatingBarsBandTest, ABoxTheFormOwnsClosesWithNoBlinkOfTheBars) {
  BarsForm bars(2);
  ASSERT_TRUE(bars.Read());
  for (const char* program : {"", "metacity"}) {
    SCOPED_TRACE(*program ? program : "no window manager");
    std::unique_ptr<xserver::WindowManager> desktop;
    ASSERT_NO_FATAL_FAILURE(startWindowManager(program, desktop));
    showAndActivate(bars.form.get());
    ASSERT_TRUE(pumpUntil([&] { return GetActiveWindow() == bars.Form() && bars.Settled(); }));
    for (int round = 1; round <= 3; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      RECT b;
      ASSERT_TRUE(GetWindowRect(bars.Window(0), &b));
      xserver::ShowWatch watch(xWindowOf(bars.Window(0)), xWindowOf(bars.Form()),
                               {b.left, b.top, b.right - b.left, b.bottom - b.top});
      ASSERT_TRUE(watch.Connected());
      HideCounter hides({bars.Window(0), bars.Window(1)});
      ASSERT_TRUE(hides.Hooked());
      EXPECT_TRUE(answerMessageBoxWithReturn(bars.Form())) << "Return closed the box";
      ASSERT_TRUE(pumpUntil([&] { return GetActiveWindow() == bars.Form() && bars.Settled(); }));
      watch.Stop();
      EXPECT_EQ(hides.Hides(), 0) << "bars were hidden as the box closed";
      EXPECT_EQ(watch.UpperMissing(), 0) << "samples found the form without its bar; of " << watch.Samples()
                                         << " samples:\n" << watch.States();
    }
  }
}

// A bar dragged off its site by the mouse to float beside the form's other floating bars leaves
// every floating bar above the form, where the system sends a click as on the screen and in the
// X server's order, with the pointer gone from the bars. With no window manager and under
// metacity.
TEST(FloatingBarsBandTest, ABarDraggedOffItsSiteLeavesEveryFloatingBarAboveTheForm) {
  for (const char* program : {"", "metacity"}) {
    SCOPED_TRACE(*program ? program : "no window manager");
    std::unique_ptr<xserver::WindowManager> desktop;
    ASSERT_NO_FATAL_FAILURE(startWindowManager(program, desktop));
    BarsForm bars(3);
    ASSERT_TRUE(bars.Read());
    TdxBar* dragged = bars.bars[2];
    dragged->SetDockingStyle(dsTop);
    showAndActivate(bars.form.get());
    ASSERT_TRUE(pumpUntil([&] { return GetActiveWindow() == bars.Form() && bars.Settled(); }));
    ASSERT_FALSE(bars.Window(2) && xWindowOf(bars.Window(2))) << "the bar is docked";
    RECT site;
    ASSERT_TRUE(GetWindowRect(bars.Window(2), &site));
    const TPoint grip{site.left + 4, (site.top + site.bottom) / 2};
    // A free place on the form, below its edit and left of the other bars.
    const TPoint drop = bars.form->ClientToScreen(TPoint{80, 210});
    dragWithOwnInput(grip, drop);
    ASSERT_TRUE(pumpUntil([&] { return dragged->DockingStyle() == dsNone && bars.Settled(); }))
        << "the bar floats where it was dropped; its docking style is " << static_cast<int>(dragged->DockingStyle())
        << ", the grip taken at " << grip.x << "," << grip.y << " of a site " << site.left << "," << site.top << "-"
        << site.right << "," << site.bottom;
    ASSERT_TRUE(xserver::movePointer(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1));
    for (size_t i = 0; i < bars.bars.size(); ++i) {
      SCOPED_TRACE(bars.bars[i]->Caption());
      EXPECT_TRUE(windowOnTop(bars.Window(i)));
      EXPECT_TRUE(xStackedAbove(bars.Window(i), bars.Form()));
    }
  }
}

// Where a user clicks the form's caption: the window manager's title bar where one framed it,
// else the system's caption, some way in from its left end.
TPoint captionPoint(HWND Form) {
  int x = 0, y = 0;
  if (xserver::titleBarPoint(xWindowOf(Form), x, y)) return TPoint{x, y};
  RECT r;
  GetWindowRect(Form, &r);
  const Integer top = r.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
  for (Integer left = r.left + 60; left < r.right; left += 10)
    if (SendMessageA(Form, WM_NCHITTEST, 0, MAKELPARAM(left, top)) == HTCAPTION) return TPoint{left, top};
  return TPoint{-1, -1};
}

// The form brought back over another form of the program by a click on its caption: every
// floating bar is above it where a click goes as on the screen, with the bars hidden while the
// form was inactive and with them left shown.
TEST(FloatingBarsBandTest, AClickOnTheCaptionBringingTheFormBackLeavesEveryFloatingBarAboveIt) {
  for (const char* program : {"", "openbox", "metacity"}) {
    SCOPED_TRACE(*program ? program : "no window manager");
    std::unique_ptr<xserver::WindowManager> desktop;
    ASSERT_NO_FATAL_FAILURE(startWindowManager(program, desktop));
    for (bool hideWhenInactive : {true, false}) {
      SCOPED_TRACE(hideWhenInactive ? "bars hidden while the form is inactive" : "bars kept shown");
      // Apart, so that no bar's shadow falls on another whichever is above: each is looked at whole.
      BarsForm bars(3, 76);
      ASSERT_TRUE(bars.Read());
      bars.manager->SetHideFloatingBarsWhenInactive(hideWhenInactive);
      showAndActivate(bars.form.get());
      ASSERT_TRUE(pumpUntil([&] { return GetActiveWindow() == bars.Form() && bars.Settled(); }));
      // Another form over the bars' places, the form's caption left clear.
      RECT place{};
      for (size_t i = 0; i < bars.bars.size(); ++i) {
        RECT b;
        ASSERT_TRUE(GetWindowRect(bars.Window(i), &b));
        if (i == 0) place = b;
        UnionRect(&place, &place, &b);
      }
      std::unique_ptr<TForm> cover(New<TForm>(nullptr));
      cover->SetCaption("Outra janela");
      cover->SetBounds(place.left - 20, place.top - 10, place.right - place.left + 60, place.bottom - place.top + 40);
      showAndActivate(cover.get());
      ASSERT_TRUE(pumpUntil([&] {
        return GetActiveWindow() == cover->Handle() && pumpUntilIdle() && xStackedAbove(cover->Handle(), bars.Form());
      }));
      for (size_t i = 0; i < bars.bars.size() && !hideWhenInactive; ++i) {
        RECT b, c, common;
        GetWindowRect(bars.Window(i), &b);
        GetWindowRect(cover->Handle(), &c);
        ASSERT_TRUE(IntersectRect(&common, &b, &c)) << "the other form covers " << bars.bars[i]->Caption();
        ASSERT_TRUE(xStackedAbove(cover->Handle(), bars.Window(i))) << bars.bars[i]->Caption();
      }
      const TPoint caption = captionPoint(bars.Form());
      ASSERT_NE(caption.x, -1) << "the form has a caption to click";
      ASSERT_EQ(WindowFromPoint(POINT{caption.x, caption.y}), bars.Form()) << "the caption is clear of the other form";
      clickOnDisplay(caption);
      ASSERT_TRUE(pumpUntil([&] { return GetActiveWindow() == bars.Form() && bars.Settled(); }))
          << "the form is active again, its bars shown above it";
      ASSERT_TRUE(xserver::movePointer(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1));
      ASSERT_TRUE(pumpUntil([&] { return bool(xStackedAbove(bars.Form(), cover->Handle())); }))
          << "the display shows the form above the other form";
      // Where the other form lies under the form, clear of the bars, the system finds the form.
      RECT c, f;
      GetWindowRect(cover->Handle(), &c);
      GetWindowRect(bars.Form(), &f);
      const POINT under{c.right - 8, c.bottom - 8};
      ASSERT_TRUE(PtInRect(&f, under)) << "the other form lies under the form there";
      for (size_t i = 0; i < bars.bars.size(); ++i) {
        RECT b;
        GetWindowRect(bars.Window(i), &b);
        ASSERT_FALSE(PtInRect(&b, under)) << "the point lies clear of " << bars.bars[i]->Caption();
      }
      HWND found = nullptr;
      EXPECT_TRUE(pumpUntil([&] { return (found = GetAncestor(WindowFromPoint(under), GA_ROOT)) == bars.Form(); }))
          << "the system finds " << (found == cover->Handle() ? "the other form" : "another window") << " at ("
          << under.x << "," << under.y << ") where the display shows the form";
      for (size_t i = 0; i < bars.bars.size(); ++i) {
        SCOPED_TRACE(bars.bars[i]->Caption());
        EXPECT_TRUE(windowOnTop(bars.Window(i)));
        EXPECT_TRUE(xStackedAbove(bars.Window(i), bars.Form()));
      }
      // The keys typed after the click reach the form's focused edit.
      auto* edit = dynamic_cast<TEdit*>(bars.form->FindComponent("Texto"));
      ASSERT_NE(edit, nullptr);
      ASSERT_EQ(bars.form->ActiveControl(), edit);
      ASSERT_TRUE(xserver::typeText("abc"));
      EXPECT_TRUE(pumpUntil([&] { return edit->Text() == "abc"; }))
          << "the letters typed reach the edit; it shows \"" << edit->Text() << "\", the display's focus "
          << xserver::inputFocus();
    }
  }
}

// Samples of the X server each watch takes once the form has come over its bar's place. The
// display used to put a shown form over the second and third bars within a few hundred samples
// of its coming, often well after the show's messages were handled; the watches look far
// longer than that.
constexpr int kSamplesAfterShow = 4000;

// Every floating bar of Bars watched on the X server, one watch a bar from before the show on,
// while Way brings the form up from where its Prepare left it. The top bar's watch gives the
// display a click on that bar's button the moment the form first comes over the bar's place.
// Once the form is up, the watches go on sampling while the program handles its messages, until
// each has taken kSamplesAfterShow samples with the form there; then a real click on each bar's
// button runs it. No sample may find the form over a bar's place with the bar missing or under.
void expectEveryBarAboveThroughout(BarsForm& Bars, const BarsShowingWay& Way) {
  SCOPED_TRACE(Way.What);
  Way.Prepare(Bars);
  const size_t count = Bars.bars.size();
  HWND f = Bars.Form();
  std::vector<std::unique_ptr<ClickCounter>> counters;
  std::vector<TPoint> targets;
  std::vector<std::unique_ptr<xserver::ShowWatch>> watches;
  for (size_t i = 0; i < count; ++i) {
    counters.push_back(std::make_unique<ClickCounter>());
    Bars.buttons[i]->SetOnClick(TNotifyEvent(counters[i].get(), &ClickCounter::Click));
    RECT b;
    ASSERT_TRUE(GetWindowRect(Bars.Window(i), &b));
    targets.push_back(bartest::linkScreenCentre(Bars.bars[i]->ItemLinks()->Items(0)));
    const bool clicks = i + 1 == count;
    watches.push_back(std::make_unique<xserver::ShowWatch>(
        xWindowOf(Bars.Window(i)), xWindowOf(f), xserver::ShowWatchArea{b.left, b.top, b.right - b.left, b.bottom - b.top},
        clicks ? targets[i].x : -1, clicks ? targets[i].y : -1));
    ASSERT_TRUE(watches[i]->Connected());
  }
  auto stopWatches = [&] {
    for (auto& watch : watches) watch->Stop();
  };
  Way.Show(Bars, [&] {
    ASSERT_TRUE(pumpUntil([&] { return Bars.Settled(); })) << "the form and its bars are shown";
    EXPECT_TRUE(pumpUntil([&] { return counters.back()->clicks > 0; }))
        << "the click given the moment the form came reached the top bar's button";
    ASSERT_TRUE(pumpUntil([&] {
      for (auto& watch : watches)
        if (watch->SamplesSinceFirstSeen() < kSamplesAfterShow) return false;
      return true;
    })) << "the watches sampled the shown form";
    stopWatches();
    // Where the system sends a click agrees with the display for every bar, not only for the
    // one the pointer rests on.
    for (size_t i = 0; i < count; ++i) EXPECT_TRUE(windowOnTop(Bars.Window(i))) << Bars.bars[i]->Caption();
    for (size_t i = 0; i < count; ++i) {
      const Integer before = counters[i]->clicks;
      clickOnDisplay(targets[i]);
      EXPECT_TRUE(pumpUntil([&] { return counters[i]->clicks > before; }))
          << "a click reached the button of " << Bars.bars[i]->Caption();
    }
    pumpUntilIdle();
  });
  stopWatches();
  for (size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(Bars.bars[i]->Caption());
    const xserver::ShowWatch& watch = *watches[i];
    const std::string found = "of " + std::to_string(watch.Samples()) + " samples:\n" + watch.States();
    EXPECT_EQ(watch.FirstSeenWithUpperAbove(), std::optional<bool>(true))
        << "the form first came over the bar's place with the bar above it; " << found;
    EXPECT_EQ(watch.UpperMissing(), 0) << "samples found the form there without its bar; " << found;
    EXPECT_EQ(watch.UpperUnder(), 0) << "samples found the form there over its bar; " << found;
    EXPECT_EQ(counters[i]->clicks, i + 1 == count ? 2 : 1) << "each click ran the button once";
    Bars.buttons[i]->SetOnClick(TNotifyEvent());
  }
}

// The ways of showing a form already shown once.
std::vector<BarsShowingWay> barsShowingAgainWays() {
  std::vector<BarsShowingWay> ways = barsShowingWays();
  ways.erase(ways.begin());
  return ways;
}

// A form with one, two or three floating bars: however it comes on the screen, each bar is above
// it on the display at every moment from before the show until long after, and clicks reach
// each bar's button.
TEST(FloatingBarsShowTest, EveryBarIsAboveItsFormOnTheDisplayAtEveryMomentOfAShow) {
  for (int count : {1, 2, 3}) {
    SCOPED_TRACE(std::to_string(count) + " bars");
    BarsForm bars(count);
    ASSERT_TRUE(bars.Read());
    showAndActivate(bars.form.get());
    ASSERT_TRUE(pumpUntil([&] { return bars.Settled(); }));
    for (const BarsShowingWay& way : barsShowingAgainWays()) expectEveryBarAboveThroughout(bars, way);
  }
}

// The same on a desktop with a window manager running. The manager may take the keyboard from
// the form at a moment of its own (it does not manage the program's windows), so the bars stay
// shown while the form is inactive.
TEST(FloatingBarsShowTest, UnderAWindowManagerEveryBarIsAboveItsFormAtEveryMoment) {
  for (const char* program : {"openbox", "metacity"}) {
    SCOPED_TRACE(program);
    xserver::WindowManager desktop(program);
    ASSERT_TRUE(desktop.Started()) << program << " is installed (tools/setup.sh installs it)";
    ASSERT_TRUE(desktop.WaitUntilManaging()) << program << " manages the display";
    for (int count : {1, 2, 3}) {
      SCOPED_TRACE(std::to_string(count) + " bars");
      BarsForm bars(count);
      ASSERT_TRUE(bars.Read());
      bars.manager->SetHideFloatingBarsWhenInactive(false);
      showAndActivate(bars.form.get());
      ASSERT_TRUE(pumpUntil([&] { return bars.Settled(); }));
      for (const BarsShowingWay& way : barsShowingAgainWays()) expectEveryBarAboveThroughout(bars, way);
    }
  }
}

// The bar's place above its form is asked of the display itself, over a connection of the
// program's own, while the system's X11 driver goes on with its own connection on other
// threads. An X error of another connection that comes while the question waits for its answer
// reaches the handler the process has in place (the driver's, whose error trapping relies on
// it), and the answer is still the display's order: the bar above the form.
TEST_F(StoredFloatingBarTest, AskingTheBarsPlaceLeavesOtherConnectionsErrorsToTheProcesssHandler) {
  ASSERT_TRUE(windowOnTop(window()));
  const int asker = xserver::currentThread();
  xserver::ErrorWitness witness;
  ASSERT_TRUE(witness.Connected());
  DisplayStackingWatch display(nullptr);
  witness.Start(asker);
  // The witness holds the display until its own failing request has been answered.
  const std::optional<bool> above = display.StacksAbove(window(), form->Handle());
  auto described = [](xserver::ErrorWitness::Outcome Outcome) {
    switch (Outcome) {
      case xserver::ErrorWitness::Outcome::ErrorReachedHandler: return "the error reached the process's handler";
      case xserver::ErrorWitness::Outcome::ErrorMissedHandler: return "the error went to another handler";
      default: return "the question never waited for the display";
    }
  };
  EXPECT_STREQ(described(witness.Finish()), "the error reached the process's handler");
  EXPECT_EQ(above, std::optional<bool>(true)) << "the display stacks the bar above its form";
}

// A form made in code whose bar floats over it before it first shows.
TEST(CodeMadeFloatingBarTest, TheBarIsAboveItsFormOnTheDisplayFromTheFirstShow) {
  std::unique_ptr<TForm> form(New<TForm>(nullptr));
  form->SetBounds(80, 80, 420, 260);
  form->SetCaption("Feita em código");
  auto* edit = new TEdit(form.get());
  edit->SetBounds(20, 120, 160, 24);
  edit->SetParent(form.get());
  auto* manager = new TdxBarManager(form.get());
  auto* gerar = new TdxBarButton(form.get());
  gerar->SetCaption("Gerar");
  gerar->SetCategory(0);
  TdxBar* bar = manager->Bars()->Add();
  bar->SetCaption("Solta");
  bar->ItemLinks()->Add()->SetItem(gerar);
  bar->SetFloatLeft(form->Left() + 160);
  bar->SetFloatTop(form->Top() + 50);
  bar->SetDockingStyle(dsNone);
  bar->SetVisible(true);
  showAndActivate(form.get());
  expectBarOnTopTakingAClick(form.get(), bar, gerar);
}

// The manager's bar background tiles the form's own sites; a site made wider draws the
// new room from the tile too (its drawn background is not reused at the old size), and
// taking the bitmap away brings the dock colour back.
TEST_F(DockTest, TheManagersBarBackgroundTilesTheSitesAtEverySize) {
  auto tile = std::make_unique<TBitmap>();
  tile->SetWidth(2);
  tile->SetHeight(2);
  HDC tileDC = tile->Canvas()->Handle();
  SetPixel(tileDC, 0, 0, ColorToRGB(clRed));
  SetPixel(tileDC, 1, 0, ColorToRGB(clBlue));
  SetPixel(tileDC, 0, 1, ColorToRGB(clBlue));
  SetPixel(tileDC, 1, 1, ColorToRGB(clRed));
  manager->SetDockColor(clTeal);
  manager->Backgrounds()->SetBar(tile.get());
  pumpUntilIdle();
  TdxDockControl* top = site(dsTop);
  auto checkTiled = [&](const char* When) {
    TBitmap shot;
    captureClient(top, shot);
    Integer x = top->ClientWidth() - 6, y = 4;
    bool even = (x + y) % 2 == 0;
    EXPECT_EQ(hexOf(pixelAt(shot, x, y)), hexOf(ColorToRGB(even ? clRed : clBlue))) << When;
    EXPECT_EQ(hexOf(pixelAt(shot, x + 1, y)), hexOf(ColorToRGB(even ? clBlue : clRed))) << When;
  };
  checkTiled("at the first size");
  form->SetWidth(form->Width() + 120);
  pumpUntilIdle();
  top->Repaint();
  checkTiled("after the site grew");

  manager->Backgrounds()->SetBar(nullptr);
  pumpUntilIdle();
  TBitmap plain;
  captureClient(top, plain);
  EXPECT_EQ(hexOf(pixelAt(plain, top->ClientWidth() - 6, 4)), hexOf(ColorToRGB(clTeal)));
}

}  // namespace

// --- Drag rules that depend on the keyboard and on time.

namespace {

// Ctrl pressed while a bar is dragged keeps every site from taking it: the bar docked on
// the left site under the cursor floats there as soon as Ctrl goes down.
TEST_F(DockTest, CtrlHeldDuringADragKeepsTheBarFromDocking) {
  TRect start = screenRect(window());
  // Ctrl goes down only after the last move, and the mouse is released with Ctrl still held:
  // the display resets the modifier keys with each pointer motion it reports.
  const TPoint from = Point(start.left + 4, start.top + 13), to = form->ClientToScreen(Point(6, 150));
  moveMouseTo(from);
  std::vector<InputStep> steps{{InputStep::Down, from, 0, 150}};
  for (Integer i = 1; i <= 6; ++i)
    steps.push_back({InputStep::Move, Point(from.x + (to.x - from.x) * i / 6, from.y + (to.y - from.y) * i / 6), 0, 60});
  steps.push_back({InputStep::KeyDown, to, VK_CONTROL});
  steps.push_back({InputStep::Up, to});
  steps.push_back({InputStep::KeyUp, to, VK_CONTROL});
  playInput(steps);
  EXPECT_EQ(bar->DockingStyle(), dsNone) << "Ctrl keeps the bar floating over the left site";
  EXPECT_EQ(site(dsLeft)->Width(), 0);
  ASSERT_NE(window(), nullptr);
  EXPECT_TRUE(window()->IsFloating());
  EXPECT_EQ(site(dsTop)->Height(), 0);

  // The same drag without Ctrl docks it.
  TRect floating = screenRect(window());
  TRect caption = window()->CaptionRect();
  TPoint cgrip = Point(floating.left + caption.left + 20, floating.top + caption.top + 4);
  dragWithOwnInput(cgrip, form->ClientToScreen(Point(6, 200)));
  pumpUntil([&] { return bar->DockingStyle() == dsLeft; });
  EXPECT_EQ(bar->DockingStyle(), dsLeft);
}

// A floating bar held over a site docks only once it has rested there for
// WaitForDockingTime: released sooner it stays floating where it was dropped.
TEST_F(FloatingTest, AFloatingBarDocksOnlyAfterRestingForTheWaitingTime) {
  manager->SetWaitForDockingTime(700);
  TPoint atTop = form->ClientToScreen(Point(200, 4));
  auto captionGrip = [&] {
    TRect w = bounds(), caption = window()->CaptionRect();
    return Point(w.left + caption.left + 20, w.top + caption.top + 4);
  };
  dragWithOwnInput(captionGrip(), atTop, 100);
  pumpUntilIdle();
  EXPECT_EQ(bar->DockingStyle(), dsNone) << "released 100 ms after reaching the site";
  EXPECT_EQ(site(dsTop)->Height(), 0);

  // From where it was dropped along the top edge: the moves restart the wait each time.
  dragWithOwnInput(captionGrip(), form->ClientToScreen(Point(280, 6)), 1400);
  pumpUntil([&] { return bar->DockingStyle() == dsTop; });
  EXPECT_EQ(bar->DockingStyle(), dsTop) << "held 1400 ms over the site";
  EXPECT_EQ(site(dsTop)->Height(), 26);
}

// A floating bar's lines break before the group that does not fit, moving the whole group
// (from its first link) to the next line; after a break with no group to move, the next
// group begins a line of its own even where it would fit.
TEST_F(FloatingTest, WrappingMovesAWholeGroupToTheNextLine) {
  bar->SetVisible(false);
  bar->ItemLinks()->Clear();
  std::vector<TdxBarButton*> buttons;
  const char* const names[] = {"Primeiro", "Dois", "Tres", "Quatro", "Cinco"};
  const char* const captions[] = {"Primeiro item comprido", "Dois", "Tres", "Qu", "Cinco"};
  for (Integer i = 0; i < 5; ++i) buttons.push_back(button(names[i], captions[i]));
  for (TdxBarButton* b : buttons) bar->ItemLinks()->Add()->SetItem(b);
  bar->ItemLinks()->Items(2)->SetBeginGroup(true);  // Tres, Quatro form a group
  bar->ItemLinks()->Items(4)->SetBeginGroup(true);  // Cinco
  bar->SetVisible(true);
  pumpUntil([&] { return window() && IsWindowVisible(window()->Handle()); });
  pumpUntilIdle();
  std::vector<Integer> w;
  for (Integer i = 0; i < 5; ++i) w.push_back(linkWidth(bar, i));
  Integer sep = window()->BeginGroupSize();
  auto top = [&](Integer i) { return bar->ItemLinks()->Items(i)->ItemRect().top; };
  auto left = [&](Integer i) { return bar->ItemLinks()->Items(i)->ItemRect().left; };

  ASSERT_GT(w[0], w[1] + sep + w[2] + w[3]) << "the first caption is the longest line";
  // Room for the first two and Tres but not Quatro: the group Tres Quatro moves down
  // together.
  Integer width = w[0] + w[1] + sep + w[2] + w[3] / 2;
  window()->CalcFloatingClientSize(width);
  EXPECT_EQ(top(0), top(1));
  EXPECT_GT(top(2), top(1)) << "Tres goes down with its group";
  EXPECT_EQ(top(3), top(2));
  EXPECT_EQ(left(2), 0);
  // That break had a group to move, so Cinco joins the line, where it fits.
  EXPECT_EQ(top(4), top(3));

  // Room for the first link only: Dois breaks with no group on the line to move; the
  // group Tres Quatro then begins its own line although it would fit behind Dois.
  width = w[0];
  window()->CalcFloatingClientSize(width);
  EXPECT_GT(top(1), top(0));
  EXPECT_GT(top(2), top(1)) << "the next group begins a new line";
  EXPECT_EQ(left(2), 0);
  EXPECT_EQ(top(3), top(2));
}

}  // namespace

// --- A floating bar's first frame on the display.

namespace {

// Window's own drawing (frame and caption included) as the system holds it, row by row, each
// pixel as 0xRRGGBB.
std::vector<unsigned> ownPicture(HWND Window) {
  TBitmap own;
  captureWindow(Window, own);
  std::vector<unsigned> rgb;
  for (Integer y = 0; y < own.Height(); ++y)
    for (Integer x = 0; x < own.Width(); ++x) {
      const uint32_t c = pixelAt(own, x, y);
      rgb.push_back((c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF));
    }
  return rgb;
}

// Rgb (0xRRGGBB, Width a row) saved as a PNG named Name, for a person to look at; its path.
std::string savePictureOf(const std::vector<unsigned>& Rgb, Integer Width, const std::string& Name) {
  TBitmap picture;
  picture.SetPixelFormat(pf24bit);
  picture.SetSize(Width, static_cast<Integer>(Rgb.size()) / Width);
  for (size_t i = 0; i < Rgb.size(); ++i) {
    const unsigned c = Rgb[i];
    picture.Canvas()->SetPixels(static_cast<Integer>(i % Width), static_cast<Integer>(i / Width),
                                static_cast<TColor>(RGB(c >> 16, (c >> 8) & 0xFF, c & 0xFF)));
  }
  return savePng(picture, Name);
}

// Where the test's thread of the X server's own input (XTest) drags the pointer, and the
// condition it waits on before the release; read by that thread.
struct DisplayDrag {
  DWORD guiThread = 0;
  TPoint from{}, to{};
  // Whether the GUI thread's window the drag is meant to float is up: asked from the drag's
  // thread, so only of the system.
  std::function<bool()> done;
  bool pressed = false, moved = false, released = false;
};

// Waits on Done from a thread that is not the GUI thread; false when it never came.
bool untilFromOtherThread(const std::function<bool()>& Done) {
  const ULONGLONG until = GetTickCount64() + kHangMs;
  while (!Done())
    if (GetTickCount64() > until) return false;
    else Sleep(2);
  return true;
}

DWORD WINAPI playDisplayDrag(LPVOID Arg) {
  auto* drag = static_cast<DisplayDrag*>(Arg);
  auto cursorAt = [](const TPoint& P) {
    POINT c;
    return GetCursorPos(&c) && c.x == P.x && c.y == P.y;
  };
  auto captured = [drag] {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(drag->guiThread, &info) && info.hwndCapture;
  };
  if (!xserver::movePointer(drag->from.x, drag->from.y) || !untilFromOtherThread([&] { return cursorAt(drag->from); }))
    return 0;
  // The press starts the bar's drag loop, which holds the mouse.
  drag->pressed = xserver::leftButton(true) && untilFromOtherThread(captured);
  if (!drag->pressed) {
    xserver::leftButton(false);
    return 0;
  }
  constexpr Integer moves = 6;
  drag->moved = true;
  for (Integer i = 1; i <= moves; ++i) {
    const TPoint p{drag->from.x + (drag->to.x - drag->from.x) * i / moves,
                   drag->from.y + (drag->to.y - drag->from.y) * i / moves};
    drag->moved = drag->moved && xserver::movePointer(p.x, p.y) && untilFromOtherThread([&] { return cursorAt(p); });
  }
  drag->moved = drag->moved && untilFromOtherThread(drag->done);
  drag->released = xserver::leftButton(false);
  return 0;
}

// A shown window of class Name that Owner owns, among a thread's top-level windows.
struct OwnedSearch {
  HWND Owner;
  std::string Name;
  bool found = false;
};
BOOL CALLBACK findOwned(HWND Window, LPARAM Search) {
  auto* s = reinterpret_cast<OwnedSearch*>(Search);
  char name[64] = "";
  GetClassNameA(Window, name, sizeof name);
  if (IsWindowVisible(Window) && GetWindow(Window, GW_OWNER) == s->Owner && s->Name == name) s->found = true;
  return !s->found;
}

// A form made in code with its toolbar docked on the top site, whose bar the user drags off by
// its grip with the X server's own pointer (XTest) and drops in the middle of the form, so that
// it floats there.
struct DraggedOffForm {
  std::unique_ptr<TForm> form;
  TdxBarManager* manager = nullptr;
  TdxBar* bar = nullptr;
  TdxBarButton* button = nullptr;

  DraggedOffForm() {
    form.reset(New<TForm>(nullptr));
    form->SetBounds(60, 60, 520, 340);
    form->SetCaption("Arrastada");
    manager = new TdxBarManager(form.get());
    button = new TdxBarButton(form.get());
    button->SetCaption("Gerar estrato");
    button->SetCategory(0);
    auto* other = new TdxBarButton(form.get());
    other->SetCaption("Abrir");
    other->SetCategory(0);
    bar = manager->Bars()->Add();
    bar->SetCaption("Principal");
    bar->ItemLinks()->Add()->SetItem(button);
    bar->ItemLinks()->Add()->SetItem(other);
    bar->SetDockingStyle(dsTop);
    bar->SetVisible(true);
    showAndActivate(form.get());
    pumpUntilIdle();
  }
  HWND Window() { return bar->Control() ? bar->Control()->Handle() : nullptr; }

  // The drag off the top site: the press on the grip, the moves to the middle of the form, and
  // the release once the bar floats there.
  void DragOff() {
    ASSERT_TRUE(bar->Control() && !bar->Control()->IsFloating()) << "the bar starts docked";
    RECT docked;
    ASSERT_TRUE(GetWindowRect(Window(), &docked));
    char className[64] = "";
    GetClassNameA(Window(), className, sizeof className);
    const std::string barClass = className;
    DisplayDrag drag;
    drag.guiThread = GetCurrentThreadId();
    drag.from = Point(docked.left + 4, docked.top + (docked.bottom - docked.top) / 2);
    drag.to = form->ClientToScreen(Point(260, 160));
    const HWND f = form->Handle();
    // A shown top-level window of the bar's class that the form owns: the floating bar.
    drag.done = [f, barClass] {
      OwnedSearch search{f, barClass};
      EnumThreadWindows(GetWindowThreadProcessId(f, nullptr), findOwned, reinterpret_cast<LPARAM>(&search));
      return search.found;
    };
    HANDLE player = CreateThread(nullptr, 0, playDisplayDrag, &drag, 0, nullptr);
    ASSERT_NE(player, nullptr);
    pumpUntil([&] { return WaitForSingleObject(player, 0) == WAIT_OBJECT_0; });
    CloseHandle(player);
    ASSERT_TRUE(drag.pressed) << "the press on the grip started the drag";
    ASSERT_TRUE(drag.moved) << "the moves reached the program and floated the bar";
    ASSERT_TRUE(drag.released);
    ASSERT_TRUE(pumpUntil([&] {
      return bar->DockingStyle() == dsNone && bar->Control() && IsWindowVisible(Window()) && GetCapture() == nullptr;
    })) << "the bar floats";
    pumpUntilIdle();
  }
};

// The bar's first frame of each show: from before the show, the X server's picture of the bar's
// place is sampled together with the bar's map and stacking; every picture shown while the bar
// is mapped above its form, the first one first, must be the bar's own drawing. Show brings the
// form (and so the bar) on the screen.
void expectBarDrawnFromItsFirstFrame(TCustomForm* Form, TdxBar* Bar, const std::function<void()>& Show) {
  HWND bar = Bar->Control()->Handle(), f = Form->Handle();
  RECT b;
  ASSERT_TRUE(GetWindowRect(bar, &b));
  // Nothing of the bar lights up under the pointer.
  xserver::movePointer(5, 1000);
  xserver::FrameWatch watch(xWindowOf(bar), xWindowOf(f), {b.left, b.top, b.right - b.left, b.bottom - b.top});
  ASSERT_TRUE(watch.Connected());
  Show();
  ASSERT_TRUE(pumpUntil([&] {
    return GetActiveWindow() == f && Bar->Control() && Bar->Control()->Handle() == bar && IsWindowVisible(bar);
  })) << "the form is active and its bar shown";
  pumpUntilIdle();
  const TRect place = Rect(b.left, b.top, b.right, b.bottom);
  ASSERT_TRUE(pumpUntil([&] { return screenShowsWindow(bar, place); })) << "the screen shows the bar's drawing";
  // The watch goes on a while with the bar's drawing on the screen.
  ASSERT_TRUE(pumpUntil([&] { return watch.SamplesOfLastFrame() >= 200; }));
  watch.Stop();
  const std::vector<unsigned> drawing = ownPicture(bar);
  const std::vector<xserver::FrameWatch::Frame>& frames = watch.Frames();
  ASSERT_FALSE(frames.empty()) << "no sample found the bar mapped above its form, of " << watch.Samples();
  const std::string found = "of " + std::to_string(watch.ShownSamples()) + " samples with the bar shown:\n" +
                            watch.Describe(drawing);
  EXPECT_TRUE(frames.front().Rgb == drawing) << "the bar's first frame on the display is its own drawing; " << found;
  for (size_t i = 0; i < frames.size(); ++i) {
    if (frames[i].Rgb == drawing) continue;
    ADD_FAILURE() << "a frame on the display was not the bar's drawing; " << found << "saved as "
                  << savePictureOf(frames[i].Rgb, b.right - b.left, "floating-bar-frame-" + std::to_string(i + 1));
    break;
  }
}

// A toolbar dragged off its site by its grip, and one read floating with its form: at every
// show of the form (the first one after the drag, and later rounds of hiding and showing it),
// the display shows the bar's own drawing in the very first frame it shows the bar, never its
// form's colour or any other picture at its place first.
TEST(FloatingBarFirstFrameTest, TheDisplayShowsTheBarsOwnDrawingFromItsFirstFrame) {
  struct Way {
    const char* What;
    bool Dragged;
  };
  for (const Way& way : {Way{"dragged off its site by its grip", true}, Way{"read floating with its form", false}}) {
    SCOPED_TRACE(way.What);
    std::unique_ptr<DraggedOffForm> dragged;
    std::unique_ptr<BarsForm> stored;
    TCustomForm* form = nullptr;
    TdxBar* bar = nullptr;
    if (way.Dragged) {
      dragged = std::make_unique<DraggedOffForm>();
      dragged->DragOff();
      if (::testing::Test::HasFatalFailure()) return;
      form = dragged->form.get();
      bar = dragged->bar;
    } else {
      stored = std::make_unique<BarsForm>(1);
      ASSERT_TRUE(stored->Read());
      showAndActivate(stored->form.get());
      ASSERT_TRUE(pumpUntil([&] { return stored->Settled(); }));
      form = stored->form.get();
      bar = stored->bars[0];
    }
    HWND f = form->Handle();
    for (int round = 1; round <= 3; ++round) {
      SCOPED_TRACE("hidden and shown again, round " + std::to_string(round));
      form->Hide();
      ASSERT_TRUE(pumpUntil([&] { return !IsWindowVisible(f) && !IsWindowVisible(bar->Control()->Handle()); }));
      pumpUntilIdle();
      expectBarDrawnFromItsFirstFrame(form, bar, [&] { showAndActivate(form); });
    }
  }
}

}  // namespace
