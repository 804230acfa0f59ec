#include "dx/bars/dxStatusBar.h"

#include "platform/gui/GuiPublish.h"

RTL_BEGIN_CLASS(TdxStatusBar)
  using T = TdxStatusBar;
  // The bar sits at the bottom of its form from the start.
  PUBLISH(Align).Default(alBottom);
  PUBLISH(Anchors).Default(TAnchors{akLeft, akRight, akBottom});
  PUBLISH(Visible).Default(true);
RTL_END_CLASS

TdxStatusBar::TdxStatusBar(TComponent* AOwner) : TCustomPanel(AOwner) {
  SetAlign(alBottom);
  SetHeight(20);
  SetBevelOuter(bvLowered);
}
