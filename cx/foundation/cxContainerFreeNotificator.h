#pragma once
// The free notificator: a component that tells its owner when one of the components it
// watches is freed. It names no control, so data code can watch its components with it
// without the container control.
//
// GUI thread only.

#include "platform/rtl/Classes.h"

// Tells its owner when one of the components it watches is freed.
class TcxFreeNotificator : public TComponent {
  RTL_DECLARE_CLASS(TcxFreeNotificator, TComponent)
public:
  explicit TcxFreeNotificator(TComponent* AOwner) : TComponent(AOwner) {}
  void AddSender(TComponent* ASender);
  void RemoveSender(TComponent* ASender);
  using TFreeNotificationEvent = TEvent<void(TComponent* Sender)>;
  const TFreeNotificationEvent& OnFreeNotification() const { return FOnFreeNotification; }
  void SetOnFreeNotification(const TFreeNotificationEvent& Value) { FOnFreeNotification = Value; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TFreeNotificationEvent FOnFreeNotification;
};
