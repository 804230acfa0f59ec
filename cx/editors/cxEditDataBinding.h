#pragma once
// The data bindings: the editor's link to its data (bound to nothing in the base; data-aware
// editors derive their own) and the binding of the framework's other controls.

#include "cx/editors/Forward.h"
#include "cx/editors/cxEditDefaultValues.h"
#include "cx/foundation/cxDataUtils.h"
#include "platform/gui/Forward.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Variants.h"

// The data binding of the framework's other controls (the list box editor): the control
// foundation's binding as it is.
class TcxDataBinding : public TcxCustomDataBinding {
  RTL_DECLARE_CLASS(TcxDataBinding, TcxCustomDataBinding)
public:
  TcxDataBinding(TPersistent* AOwner, TComponent* AControl) : TcxCustomDataBinding(AOwner, AControl) {}
  explicit TcxDataBinding(const TCreateArgs* Args) : TcxCustomDataBinding(Args) {}
};

// ---------------------------------------------------------------------------------------
// The editor's link to its data. The base binding is bound to nothing and hands every
// question back to the editor; data-aware editors derive their own.
class TcxEditDataBinding : public TPersistent {
  RTL_DECLARE_CLASS(TcxEditDataBinding, TPersistent)
public:
  using TConstructorArg = TcxCustomEdit*;

  // Stores the editor; the provider object is made in AfterConstruction, where the class
  // a descendant names is known.
  explicit TcxEditDataBinding(TcxCustomEdit* AEdit) : FEdit(AEdit) {}
  void AfterConstruction() override;
  // Frees the provider object (which detaches itself from every properties object).
  ~TcxEditDataBinding() override;
  TcxEditDataBinding(const TcxEditDataBinding&) = delete;
  TcxEditDataBinding& operator=(const TcxEditDataBinding&) = delete;

  TPersistent* GetOwner() override;

  virtual bool IsDesigning();
  virtual bool CanModify() { return true; }
  // Tells the provider's listeners (the editor's properties) that the defaults changed.
  virtual void DefaultValuesChanged();
  virtual bool ExecuteDataAction(TBasicAction* AAction) { return false; }
  // The editor's display text as a string variant.
  virtual void GetDisplayValue(Variant& AValue);
  // The editor's modified-since-enter flag.
  virtual bool IsModified();
  virtual void GetEditValue(Variant& AValue);
  virtual void Reset();
  virtual void SetDisplayValue(const Variant& AValue) { SetInternalDisplayValue(AValue); }
  virtual bool RequestEditMode() { return true; }
  virtual void StoreValue(const Variant& AValue) {}
  virtual bool UpdateDataAction(TBasicAction* AAction) { return false; }
  virtual void RefreshDisplay();
  virtual TClass GetDefaultValuesProviderClass();
  // A data-bound binding connects to its field here.
  virtual void EditorReady() {}

  void SetInternalDisplayValue(const Variant& AValue);
  // The provider object as the interface; null without one.
  IcxEditDefaultValuesProvider* GetDefaultValuesProvider() const;
  TcxCustomEditDefaultValuesProvider* DefaultValuesProviderObject() const { return FDefaultValuesProvider.get(); }
  TcxCustomEdit* Edit() const { return FEdit; }

private:
  TcxCustomEdit* FEdit;
  TObjectPtr<TcxCustomEditDefaultValuesProvider> FDefaultValuesProvider;
};
