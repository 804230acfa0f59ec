#pragma once
// The editor default-values provider: the interface through which an editor's properties
// ask the bound data for defaults, and the neutral provider every data binding descends
// from. It names no control, so data code can derive its providers from it without the
// editor framework.
//
// GUI thread only.

#include <string>

#include "cx/foundation/cxClasses.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/System.h"

// ---------------------------------------------------------------------------------------
// The default-values provider interface: how an editor's properties ask the bound data for
// defaults. Implementers elsewhere follow this method order.
struct IcxEditDefaultValuesProvider : public IInterface {
  RTL_INTERFACE_ID(0xAE727882, 0x6FDF, 0x4E3A, 0xAB, 0x35, 0xE5, 0x8A, 0xB2, 0x8E, 0xFE, 0x7B)
  virtual void Changed() = 0;
  virtual void DetachFromProperties() = 0;
  virtual TAlignment DefaultAlignment() = 0;
  virtual Integer DefaultBlobKind() = 0;
  virtual bool DefaultCanModify() = 0;
  virtual void DefaultDisplayFormat(std::string& AFormat) = 0;
  virtual void DefaultEditFormat(std::string& AFormat) = 0;
  virtual void DefaultEditMask(std::string& AMask) = 0;
  virtual bool DefaultIsFloatValue() = 0;
  virtual Integer DefaultMaxLength() = 0;
  virtual long double DefaultMaxValue() = 0;
  virtual long double DefaultMinValue() = 0;
  virtual Integer DefaultPrecision() = 0;
  virtual bool DefaultReadOnly() = 0;
  virtual bool DefaultRequired() = 0;
  virtual TObject* GetInstance() = 0;
  virtual void GetOnChanged(TNotifyEvent& AValue) = 0;
  virtual bool IsDataSetProvider() = 0;
  virtual bool IsBlobValue() = 0;
  virtual bool HasDisplayFormat(bool AIsCurrencyValueAccepted) = 0;
  virtual bool HasGetTextHandler() = 0;
  virtual bool IsValidChar(char AChar) = 0;
  virtual void SetOnChanged(const TNotifyEvent& AValue) = 0;

protected:
  ~IcxEditDefaultValuesProvider() = default;
};

// The neutral default-values provider: every answer is the one of an editor bound to nothing.
// Descendants answer from bound data (a data set's field, a grid item). Freeing a provider
// first detaches it from every properties object that refers to it. Its lifetime is its
// owner's (the reference counting methods do not free it).
class TcxCustomEditDefaultValuesProvider : public TcxInterfacedPersistent, public IcxEditDefaultValuesProvider {
  RTL_DECLARE_CLASS(TcxCustomEditDefaultValuesProvider, TcxInterfacedPersistent)
public:
  // The owner is the owning binding or host.
  explicit TcxCustomEditDefaultValuesProvider(TPersistent* AOwner) : TcxInterfacedPersistent(AOwner) {}
  ~TcxCustomEditDefaultValuesProvider() override;
  TcxCustomEditDefaultValuesProvider(const TcxCustomEditDefaultValuesProvider&) = delete;
  TcxCustomEditDefaultValuesProvider& operator=(const TcxCustomEditDefaultValuesProvider&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(const ::IID& riid, void** obj) override {
    return TcxInterfacedPersistent::QueryInterface(riid, obj);
  }
  ULONG STDMETHODCALLTYPE _AddRef() override { return TcxInterfacedPersistent::_AddRef(); }
  ULONG STDMETHODCALLTYPE _Release() override { return TcxInterfacedPersistent::_Release(); }

  // Fires OnChanged (sender: the provider).
  void Changed() override;
  // Every properties object that refers to this provider loses the reference.
  void DetachFromProperties() override;
  TAlignment DefaultAlignment() override { return taLeftJustify; }
  // 0 none, 2 graphic, 3 memo, 4 OLE.
  Integer DefaultBlobKind() override { return 3; }
  bool DefaultCanModify() override { return true; }
  void DefaultDisplayFormat(std::string& AFormat) override { AFormat.clear(); }
  void DefaultEditFormat(std::string& AFormat) override { AFormat.clear(); }
  void DefaultEditMask(std::string& AMask) override { AMask.clear(); }
  bool DefaultIsFloatValue() override { return false; }
  Integer DefaultMaxLength() override { return 0; }
  long double DefaultMaxValue() override { return 0.0L; }
  long double DefaultMinValue() override { return 0.0L; }
  Integer DefaultPrecision() override { return 15; }
  bool DefaultReadOnly() override { return false; }
  bool DefaultRequired() override { return false; }
  TObject* GetInstance() override { return this; }
  void GetOnChanged(TNotifyEvent& AValue) override { AValue = FOnChanged; }
  bool IsDataSetProvider() override { return false; }
  bool IsBlobValue() override { return false; }
  bool HasDisplayFormat(bool AIsCurrencyValueAccepted) override { return false; }
  bool HasGetTextHandler() override { return false; }
  bool IsValidChar(char AChar) override { return true; }
  void SetOnChanged(const TNotifyEvent& AValue) override { FOnChanged = AValue; }

  const TNotifyEvent& OnChanged() const { return FOnChanged; }

private:
  TNotifyEvent FOnChanged;
};
