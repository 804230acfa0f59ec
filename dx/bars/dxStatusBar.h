#pragma once
// dxStatusBar: the status bar, a strip 20 pixels high docked at the bottom of its form,
// with a lowered bevel and no panels.
#include "platform/gui/ExtCtrls.h"

class TdxStatusBar : public TCustomPanel {
  RTL_DECLARE_CLASS(TdxStatusBar, TCustomPanel)
public:
  explicit TdxStatusBar(TComponent* AOwner);
};
