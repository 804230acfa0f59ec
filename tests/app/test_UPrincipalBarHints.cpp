// The main window's toolbar buttons show their hints when the cursor rests on them.
#include <string>

#include "MainWindowTestSupport.h"
#include "dx/bars/dxBarBars.h"
#include "dx/bars/dxBarControl.h"
#include "dx/bars/dxBarHints.h"

using namespace guitest;

namespace {

class MainWindowBarHintsTest : public MainWindowTestBase {};

TEST_F(MainWindowBarHintsTest, RestingOnAToolbarButtonShowsItsHint) {
  TdxBar* bar = form->dxBarManager1->Bars()->Items(0);
  ASSERT_NE(bar->Control(), nullptr);
  // Starts the pointer away from the buttons, with pending messages handled, so the first case
  // begins with a move onto the button.
  moveMouseTo(Point(1200, 1000));
  pumpUntilIdle();
  struct Case {
    Integer link;
    const char* hint;
  };
  for (const Case& c : {Case{0, "Gerar estrato"}, Case{1, "Salvar Configuração"}}) {
    SCOPED_TRACE(c.hint);
    const TRect& r = bar->ItemLinks()->Items(c.link)->ItemRect();
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // The centre is computed in the bar control's client coordinates, while moveMouseTo is given
    // screen ones.
    ClientToScreen(bar->Control()->Handle(), &p);
    moveMouseTo(Point(p.x, p.y));
    // The hint window pointer may still be null here, so it is tested before IsShowing.
    ASSERT_TRUE(pumpUntil([] { return dxBarHintWindow() && dxBarHintWindow()->IsShowing(); }));
    EXPECT_EQ(dxBarHintWindow()->Text(), c.hint);
    moveMouseTo(Point(1200, 1000));
    // Waiting for the hint to go keeps the next case's wait from being met by this button's hint.
    ASSERT_TRUE(pumpUntil([] { return !dxBarHintWindow()->IsShowing(); })) << "leaving the button hides it";
  }
}

}  // namespace
