#pragma once
// The editor repository: properties objects shared by many editors and grid items, the
// listener interface of their users, the editor's listener helper and the repository of
// default items.

#include <vector>

#include "cx/editors/Forward.h"
#include "cx/editors/cxEditProperties.h"
#include "cx/foundation/cxClasses.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/System.h"

// The listener of a repository item: an editor or a grid item that uses its properties.
struct IcxEditRepositoryItemListener : public IInterface {
  RTL_INTERFACE_ID(0x4E27D642, 0x022B, 0x4CB2, 0x9F, 0x15, 0x7C, 0x0F, 0x84, 0x5D, 0x6B, 0x21)
  virtual void ItemRemoved(TcxEditRepositoryItem* Sender) = 0;
  virtual void ItemPropertiesChanged(TcxEditRepositoryItem* Sender) = 0;

protected:
  ~IcxEditRepositoryItemListener() = default;
};

// ---------------------------------------------------------------------------------------
// Repository: properties shared by many editors and grid items.

// An editor's listener on its repository item; the editor delegates the interface to it.
class TcxEditRepositoryItemListenerEditHelper : public TcxInterfacedPersistent, public IcxEditRepositoryItemListener {
  RTL_DECLARE_CLASS(TcxEditRepositoryItemListenerEditHelper, TcxInterfacedPersistent)
public:
  using TConstructorArg = TcxCustomEdit*;
  explicit TcxEditRepositoryItemListenerEditHelper(TcxCustomEdit* AEdit);

  HRESULT STDMETHODCALLTYPE QueryInterface(const ::IID& riid, void** obj) override {
    return TcxInterfacedPersistent::QueryInterface(riid, obj);
  }
  ULONG STDMETHODCALLTYPE _AddRef() override { return TcxInterfacedPersistent::_AddRef(); }
  ULONG STDMETHODCALLTYPE _Release() override { return TcxInterfacedPersistent::_Release(); }

  // The item goes away: the editor forgets it without touching it.
  void ItemRemoved(TcxEditRepositoryItem* Sender) override;
  void ItemPropertiesChanged(TcxEditRepositoryItem* Sender) override;

private:
  TcxCustomEdit* FEdit;
};

// One shared properties object with the editors and grid items that listen to it.
class TcxEditRepositoryItem : public TComponent {
  RTL_DECLARE_CLASS(TcxEditRepositoryItem, TComponent)
public:
  explicit TcxEditRepositoryItem(TComponent* AOwner) : TComponent(AOwner) {}
  // The properties object, of the class GetEditPropertiesClass names.
  void AfterConstruction() override;
  // Tells every listener, leaves the repository, frees the properties.
  void BeforeDestruction() override;
  ~TcxEditRepositoryItem() override;

  virtual void PropertiesChanged(TObject* Sender);
  virtual void AddListener(IcxEditRepositoryItemListener* AListener);
  virtual TClass GetEditPropertiesClass() { return TcxCustomEditProperties::StaticClass(); }
  virtual void RemoveListener(IcxEditRepositoryItemListener* AListener);

  TcxCustomEditProperties* Properties() const { return FProperties; }
  void SetProperties(TcxCustomEditProperties* Value) { FProperties->Assign(Value); }
  TcxEditRepository* Repository() const { return FRepository; }
  void SetRepository(TcxEditRepository* Value);
  Integer ListenerCount() const { return static_cast<Integer>(FListeners.size()); }
  const TNotifyEvent& PropertiesEvents() const { return FPropertiesEvents; }
  void SetPropertiesEvents(const TNotifyEvent& Value) { FPropertiesEvents = Value; }

  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return FRepository != nullptr; }
  void SetParentComponent(TComponent* Value) override;

protected:
  void NotifyItemRemoved();
  void ReadState(TReader* Reader) override;

private:
  std::vector<IcxEditRepositoryItemListener*> FListeners;
  TcxCustomEditProperties* FProperties = nullptr;
  TcxEditRepository* FRepository = nullptr;
  TNotifyEvent FPropertiesEvents;
  bool FNotifiedRemoval = false;
};

// An ordered list of repository items; the items are components of their own owners.
class TcxEditRepository : public TComponent {
  RTL_DECLARE_CLASS(TcxEditRepository, TComponent)
public:
  explicit TcxEditRepository(TComponent* AOwner) : TComponent(AOwner) {}
  void BeforeDestruction() override;
  ~TcxEditRepository() override;

  virtual TcxEditRepositoryItem* CreateItem(TClass ARepositoryItemClass);
  virtual TcxEditRepositoryItem* CreateItemEx(TClass ARepositoryItemClass, TComponent* AOwner);

  void AddItem(TcxEditRepositoryItem* AItem);
  void RemoveItem(TcxEditRepositoryItem* AItem);
  // Frees every item, last first, whoever owns it.
  void Clear();
  Integer GetCount() const { return static_cast<Integer>(FItems.size()); }
  TcxEditRepositoryItem* GetItem(Integer AIndex) const { return FItems[static_cast<size_t>(AIndex)]; }
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

private:
  std::vector<TcxEditRepositoryItem*> FItems;
};

// The repository of default items, made on first request.
TcxEditRepository* cxGetDefaultEditRepository();
