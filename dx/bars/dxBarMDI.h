#pragma once
// The main menu bar's MDI merging: the system menu of the active maximized MDI child.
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
#include "dx/bars/dxBarItem.h"
#include "dx/bars/dxBarItemControl.h"

// =======================================================================================
// MDI merging: the system menu of the active maximized MDI child on the main menu bar
// =======================================================================================


// A sub-item whose menu is the MDI child window's system menu, built afresh each time it
// opens; its items are temporary.
class TSystemMenuSubItem : public TdxBarSubItem {
  RTL_DECLARE_CLASS(TSystemMenuSubItem, TdxBarSubItem)
public:
  explicit TSystemMenuSubItem(TComponent* AOwner);
  HWND ChildWindow() const { return FChildWindow; }
  void SetChildWindow(HWND Value) { FChildWindow = Value; }
  void Popup() override;
  // SubItem's links become Menu's entries: sub-menus as sub-items, commands as buttons
  // that run the command (their Tag) in the child window.
  void BuildFromMenu(TdxBarSubItem* SubItem, HMENU Menu);

private:
  void CommandClick(TObject* Sender);
  HWND FChildWindow = nullptr;
};

// The child window's small icon, system-icon sized.
class TSystemMenuSubItemControl : public TdxBarSubItemControl {
  RTL_DECLARE_CLASS(TSystemMenuSubItemControl, TdxBarSubItemControl)
public:
  explicit TSystemMenuSubItemControl(TdxBarItemLink* Link) : TdxBarSubItemControl(Link) {}
  HWND ChildWindow() const;
  Integer GetWidth() const override { return GetSystemMetrics(SM_CXSMICON); }
  Integer GetHeight() const override { return GetSystemMetrics(SM_CYSMICON); }
  void Paint(HDC DC, const TRect& R, TdxBarPaintType PaintType) override;
  bool CanSelect() const override;
  bool HandlesDblClick() const override { return true; }
  void DblClick() override;
};
