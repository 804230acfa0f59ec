// The main window's toolbar "Principal" dragged by real mouse input off its top site into
// a floating window, docked again at each edge, and docked back by a double click on its
// floating caption.
#include <functional>
#include <memory>
#include <string>

#include "TestFramework.h"
#include "app/UPrincipal.h"
#include "dx/bars/dxBarBars.h"
#include "dx/bars/dxBarControl.h"
#include "dx/bars/dxBarDock.h"
#include "dx/bars/dxBarManager.h"
#include "dx/bars/dxBarTypes.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/rtl/SysUtils.h"

using namespace guitest;

namespace {

TRect screenRect(HWND Wnd) {
  RECT r;
  GetWindowRect(Wnd, &r);
  return Rect(r.left, r.top, r.right, r.bottom);
}

TEST(MainWindowDocking, PrincipalFloatsDocksAtEveryEdgeAndComesBackByDoubleClick) {
  const std::string ini = ExtractFilePath(ParamStr(0)) + "Prj_Movandi.ini";
  DeleteFile(ini);
  std::unique_ptr<TFrmPrincipal> form(New<TFrmPrincipal>(nullptr));
  showAndActivate(form.get());
  pumpUntilIdle();
  TdxBarManager* manager = form->dxBarManager1;
  TdxBar* bar = manager->Bars()->Items(0);
  ASSERT_EQ(bar->Caption(), "Principal");
  ASSERT_NE(bar->Control(), nullptr);
  TdxDockControl* top = manager->BuiltInDockControl(dsTop);
  ASSERT_EQ(top->Height(), 26);

  // Off the top site into the middle of the form: a floating window with a caption.
  TRect r = screenRect(bar->Control()->Handle());
  TPoint middle = form->ClientToScreen(Point(form->ClientWidth() / 2, form->ClientHeight() / 2));
  dragWithOwnInput(Point(r.left + 4, r.top + 13), middle);
  pumpUntil([&] { return bar->DockingStyle() == dsNone; });
  pumpUntilIdle();
  ASSERT_EQ(bar->DockingStyle(), dsNone);
  ASSERT_TRUE(bar->Control()->IsFloating());
  EXPECT_EQ(top->Height(), 0) << "the emptied top site takes no room";
  EXPECT_TRUE(IsWindowVisible(bar->Control()->Handle()));
  TBitmap floating;
  captureWindow(bar->Control()->Handle(), floating);
  savePng(floating, "main-window-floating-toolbar");

  // Dragged by its caption to each edge in turn, floating again in between.
  auto captionPoint = [&] {
    TRect w = screenRect(bar->Control()->Handle());
    TRect caption = bar->Control()->CaptionRect();
    return Point(w.left + caption.left + 20, w.top + caption.top + 4);
  };
  auto gripPoint = [&] {
    TRect w = screenRect(bar->Control()->Handle());
    return bar->Control()->IsVertical() ? Point((w.left + w.right) / 2, w.top + 4) : Point(w.left + 4, (w.top + w.bottom) / 2);
  };
  struct Edge {
    TdxBarDockingStyle style;
    const char* name;
  };
  for (const Edge& edge : {Edge{dsLeft, "left"}, Edge{dsRight, "right"}, Edge{dsBottom, "bottom"}, Edge{dsTop, "top"}}) {
    TdxDockControl* site = manager->BuiltInDockControl(edge.style);
    TRect s = screenRect(site->Handle());
    TPoint target = edge.style == dsLeft    ? Point(s.left + 3, (s.top + s.bottom) / 2)
                    : edge.style == dsRight ? Point(s.right - 3, (s.top + s.bottom) / 2)
                    : edge.style == dsTop   ? Point((s.left + s.right) / 2, s.top + 3)
                                            : Point((s.left + s.right) / 2, s.bottom - 3);
    dragWithOwnInput(captionPoint(), target);
    pumpUntil([&] { return bar->DockingStyle() == edge.style; });
    pumpUntilIdle();
    ASSERT_EQ(bar->DockingStyle(), edge.style) << edge.name;
    TdxBarControl* window = bar->Control();
    EXPECT_EQ(window->Parent(), site) << edge.name;
    EXPECT_EQ(site->RowCount(), 1) << edge.name;
    // A whole-row bar spans its site; the site is as thick as the bar.
    if (window->IsVertical()) {
      EXPECT_EQ(window->Height(), site->ClientHeight()) << edge.name;
      EXPECT_EQ(site->Width(), window->Width()) << edge.name;
    } else {
      EXPECT_EQ(window->Width(), site->ClientWidth()) << edge.name;
      EXPECT_EQ(site->Height(), window->Height()) << edge.name;
    }
    if (edge.style == dsLeft) {
      TBitmap shot;
      captureWindow(form->Handle(), shot);
      savePng(shot, "main-window-toolbar-left");
    }
    if (edge.style == dsTop) break;
    dragWithOwnInput(gripPoint(), middle);
    pumpUntil([&] { return bar->DockingStyle() == dsNone; });
    pumpUntilIdle();
    ASSERT_EQ(bar->DockingStyle(), dsNone) << edge.name;
  }
  EXPECT_EQ(top->Height(), 26) << "back in one 26-pixel row";

  // A double click on the grip floats it, one on the caption docks it back at the top.
  TPoint grip = bar->Control()->ScreenToClient(gripPoint());
  doubleClickAt(bar->Control(), grip);
  pumpUntil([&] { return bar->DockingStyle() == dsNone; });
  pumpUntilIdle();
  ASSERT_EQ(bar->DockingStyle(), dsNone);
  doubleClickAt(bar->Control(), bar->Control()->ScreenToClient(captionPoint()));
  pumpUntil([&] { return bar->DockingStyle() == dsTop; });
  pumpUntilIdle();
  EXPECT_EQ(bar->DockingStyle(), dsTop);
  EXPECT_EQ(top->Height(), 26);
  form.reset();
  DeleteFile(ini);
}

// The toolbar dragged off its site floats over the window and stays above it through
// minimizing and restoring (by system commands, by the caption buttons, by a double click on
// the minimized caption) and through another window's turn: "Gerar estrato" and "Salvar
// Configuração" can be seen and clicked over the window at every step.
TEST(MainWindowDocking, TheFloatingToolbarStaysAboveTheWindowWhenItComesBack) {
  const std::string ini = ExtractFilePath(ParamStr(0)) + "Prj_Movandi.ini";
  DeleteFile(ini);
  std::unique_ptr<TFrmPrincipal> form(New<TFrmPrincipal>(nullptr));
  showAndActivate(form.get());
  pumpUntilIdle();
  TdxBar* bar = form->dxBarManager1->Bars()->Items(0);
  ASSERT_NE(bar->Control(), nullptr);
  TRect r = screenRect(bar->Control()->Handle());
  TPoint middle = form->ClientToScreen(Point(form->ClientWidth() / 2, form->ClientHeight() / 2));
  dragWithOwnInput(Point(r.left + 4, r.top + 13), middle);
  ASSERT_TRUE(pumpUntil([&] { return bar->DockingStyle() == dsNone; }));
  moveMouseTo(Point(5, GetSystemMetrics(SM_CYSCREEN) - 5));
  HWND f = form->Handle();
  HWND floating = bar->Control()->Handle();
  EXPECT_TRUE(windowOnTop(floating)) << "dragged off its site";

  std::unique_ptr<TForm> other(New<TForm>(nullptr));
  other->SetBounds(form->Left() + 40, form->Top() + 120, 400, 300);
  other->SetCaption("Outra");
  std::vector<UserStep> steps = minimizeAndRestoreWays(f, [floating] { return floating; });
  steps.push_back(
      {"another window activated, then the window's caption clicked", [&] {
         showAndActivate(other.get());
         EXPECT_TRUE(pumpUntil([&] { return !IsWindowVisible(floating); })) << "the inactive window's toolbar hides";
         ASSERT_TRUE(clickFrame(f, HTCAPTION));
       }});
  for (const UserStep& step : steps) {
    SCOPED_TRACE(step.What);
    step.Act();
    ASSERT_TRUE(pumpUntil([&] { return !IsIconic(f) && GetActiveWindow() == f && IsWindowVisible(floating); }))
        << "the window is back and active, its toolbar shown";
    EXPECT_EQ(bar->Control()->Handle(), floating) << "the same toolbar window";
    EXPECT_TRUE(windowOnTop(floating));
  }
  TBitmap shot;
  captureScreen(screenRect(f), shot);
  savePng(shot, "main-window-floating-toolbar-restored");
  other.reset();
  form.reset();
  DeleteFile(ini);
}

}  // namespace
