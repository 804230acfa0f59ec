#pragma once
// The hint window the bar managers share.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "cx/foundation/cxControlsTypes.h"
#include "cx/foundation/cxLookAndFeels.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GdiGuards.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"

#include "dx/Forward.h"
#include "dx/bars/dxBarTypes.h"

// The one hint window of the bar managers: it measures, places and draws the text; the
// managers decide when it shows.
class TdxBarHintWindow : public TCustomControl {
  RTL_DECLARE_CLASS(TdxBarHintWindow, TCustomControl)
public:
  explicit TdxBarHintWindow(TComponent* AOwner);
  // Shows Text at the screen point, below it or, near the bottom, 20 pixels above it.
  void ShowHintAt(const TPoint& P, const std::string& Text, TdxBarManager* Manager);
  bool IsShowing() { return HandleAllocated() && IsWindowVisible(Handle()); }

protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  // The mouse passes through the hint.
  void WMNCHitTest(TMessage& Message) { Message.Result = HTTRANSPARENT; }

private:
  GdiFont FFont;
};

// The shared hint window while a manager exists, else null.
TdxBarHintWindow* dxBarHintWindow();
