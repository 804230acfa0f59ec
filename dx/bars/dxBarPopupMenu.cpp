// dxBarPopupMenu: a context menu made of item links of a bar manager, shown in a menu
// window at a screen point; Popup runs until the menu has closed.
#include "dx/bars/dxBar.h"
#include "platform/gui/GuiPublish.h"

RTL_BEGIN_CLASS(TdxBarPopupMenu)
  using T = TdxBarPopupMenu;
  PUBLISH(ItemLinks);
  PUBLISH(OnCloseUp);
  PUBLISH(OnPopup);
RTL_END_CLASS

TdxBarPopupMenu::TdxBarPopupMenu(TComponent* AOwner) : TComponent(AOwner) {
  TdxBarManagerList* list = dxBarManagerList();
  if (!list || list->Count() == 0) throw Exception("There are no TdxBarManagers available");
  TdxBarManager* manager = list->ManagerOf(AOwner);
  if (!manager) manager = list->Items(0);
  barManager_ = manager;
  barManager_->FreeNotification(this);
  itemLinks_ = std::make_unique<TdxBarItemLinks>(barManager_, this);
  itemLinks_->SetUseRecentItems(false);
}

TdxBarPopupMenu::~TdxBarPopupMenu() {
  *alive_ = false;
  if (TdxBarSubMenuControl* menu = MenuWindow()) menu->CloseAndFree();
  itemLinks_.reset();
  if (barManager_) barManager_->RemoveFreeNotification(this);
}

void TdxBarPopupMenu::SetBarManager(TdxBarManager* Value) {
  if (Value == barManager_ || !Value) return;
  if (TdxBarSubMenuControl* menu = MenuWindow()) menu->CloseAndFree();
  if (barManager_) barManager_->RemoveFreeNotification(this);
  barManager_ = Value;
  barManager_->FreeNotification(this);
  itemLinks_->SetBarManager(Value);
}

void TdxBarPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove || AComponent != barManager_) return;
  if (TdxBarSubMenuControl* menu = MenuWindow()) menu->CloseAndFree();
  itemLinks_->Clear();
  itemLinks_->SetBarManager(nullptr);
  barManager_ = nullptr;
}

TdxBarSubMenuControl* TdxBarPopupMenu::MenuWindow() const {
  return itemLinks_ ? dynamic_cast<TdxBarSubMenuControl*>(itemLinks_->BarControl()) : nullptr;
}

void TdxBarPopupMenu::menuClosed() {
  if (!poppedUp_) return;
  poppedUp_ = false;
  if (onCloseUp_) onCloseUp_(this);
}

void TdxBarPopupMenu::Popup(Integer X, Integer Y) {
  if (MenuWindow() || !barManager_) return;
  // Whatever holds the mouse lets it go first.
  if (TCustomForm* form = barManager_->OwnerForm())
    if (form->HandleAllocated()) SendMessageA(form->Handle(), WM_CANCELMODE, 0, 0);
  if (HWND capture = GetCapture()) {
    SendMessageA(capture, CM_CANCELMODE, 0, 0);
    ReleaseCapture();
  }
  TdxBarSubMenuControl* menu = itemLinks_->CreateMenuWindow();
  if (!menu) return;
  menu->SetPopupMenu(this);
  poppedUp_ = true;
  if (onPopup_) onPopup_(this);
  if (!poppedUp_ || MenuWindow() != menu) return;
  menu->ShowAt(X, Y);
  // The menu's own loop: commands for the form wait until it closed; the message that
  // comes after it closed goes back to the queue for the application's loop. A handler
  // may free the menu (with its form) meanwhile.
  std::shared_ptr<bool> alive = alive_;
  MSG msg;
  while (*alive && poppedUp_) {
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (!*alive || !poppedUp_) {
      if (msg.hwnd) PostMessageA(msg.hwnd, msg.message, msg.wParam, msg.lParam);
      else PostThreadMessageA(GetCurrentThreadId(), msg.message, msg.wParam, msg.lParam);
      break;
    }
    if (msg.message == WM_COMMAND) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}
