#pragma once
// The root of the library's non-visual components (storages, form storage, window hooks),
// apart from the control bases of lib/JvComponent.h so that a storage needs no control.

#include "platform/rtl/Classes.h"

// The base of the library's non-visual components (storages, form storage, window hooks).
class TJvComponent : public TComponent {
  RTL_DECLARE_CLASS(TJvComponent, TComponent)
public:
  using TComponent::TComponent;
};
