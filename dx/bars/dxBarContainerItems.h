#pragma once
// The container and list items (links generated when their menu opens) and the item
// groups.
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
// Container and list items: links generated when their menu opens
// =======================================================================================

// An item that stands for links it generates: inline in a menu, or in the menu its
// toolbar view opens. OnGetData runs before the links are generated.
class TCustomdxBarContainerItem : public TCustomdxBarSubItem {
  RTL_DECLARE_CLASS(TCustomdxBarContainerItem, TCustomdxBarSubItem)
public:
  explicit TCustomdxBarContainerItem(TComponent* AOwner) : TCustomdxBarSubItem(AOwner) {}
  ~TCustomdxBarContainerItem() override;
  // Inserts the generated links into Links from Index on, each standing for SourceLink.
  virtual void AddLinks(TdxBarItemLinks* Links, Integer Index, bool CallGetData, TdxBarItemLink* SourceLink);
  virtual void RemoveLinks(TdxBarItemLinks* Links, Integer Index) {}
  virtual void ClearGeneratedData() { FHasGeneratedLinks = false; }
  virtual bool InsertsInline() const { return true; }
  virtual void DataChanged();
  bool HasContent() const override { return bool(FOnGetData); }
  bool DataFromEvent() const { return FDataFromEvent; }
  bool HasGeneratedLinks() const { return FHasGeneratedLinks; }
  void SetHasGeneratedLinks(bool Value) { FHasGeneratedLinks = Value; }
  const TNotifyEvent& OnGetData() const { return FOnGetData; }
  void SetOnGetData(const TNotifyEvent& Value) { FOnGetData = Value; }

protected:
  void BeforeDestruction() override;
  bool FDataFromEvent = false;
  bool FHasGeneratedLinks = false;

private:
  TNotifyEvent FOnGetData;
};

// One numbered button per string of Items ("-" starts a group); the chosen string is
// reported through ItemIndex and OnClick.
class TdxBarListItem : public TCustomdxBarContainerItem {
  RTL_DECLARE_CLASS(TdxBarListItem, TCustomdxBarContainerItem)
public:
  explicit TdxBarListItem(TComponent* AOwner);
  ~TdxBarListItem() override;
  // The chosen string's position among the strings that are not "-".
  Integer DataIndex() const;
  void SetDataIndex(Integer Value);
  Integer ItemIndex() const { return FItemIndex; }
  void SetItemIndex(Integer Value) { FItemIndex = Value; }
  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  bool ShowCheck() const { return FShowCheck; }
  void SetShowCheck(bool Value) { FShowCheck = Value; }
  bool ShowNumbers() const { return FShowNumbers; }
  void SetShowNumbers(bool Value) { FShowNumbers = Value; }
  // The buttons generated for the strings, in order.
  Integer ButtonCount() const { return static_cast<Integer>(FButtons.size()); }
  TdxBarButton* Buttons(Integer Index) const { return FButtons[Index]; }

  void AddLinks(TdxBarItemLinks* Links, Integer Index, bool CallGetData, TdxBarItemLink* SourceLink) override;
  void RemoveLinks(TdxBarItemLinks* Links, Integer Index) override;
  void ClearGeneratedData() override;
  bool HasContent() const override;
  // The item's own click runs only while none of its views is active: opening its menu
  // from a toolbar clicks the view, which is no choice of a string.
  void Click() override;
  virtual void GetDisplayText(const std::string& S, std::string& Text) { Text = S; }
  bool IsDataIndexStored() const { return false; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void itemsChange(TObject* Sender);
  void generatedClick(TObject* Sender);
  void freeButtons();
  void pruneButtons();
  Integer FItemIndex = -1;
  std::vector<TdxBarButton*> FButtons;
  std::unique_ptr<TStringList> FItems;
  bool FShowCheck = false;
  bool FShowNumbers = true;
};

// Inserts copies of its own ItemLinks.
class TdxBarContainerItem : public TCustomdxBarContainerItem {
  RTL_DECLARE_CLASS(TdxBarContainerItem, TCustomdxBarContainerItem)
public:
  explicit TdxBarContainerItem(TComponent* AOwner) : TCustomdxBarContainerItem(AOwner) {}
  void AddLinks(TdxBarItemLinks* Links, Integer Index, bool CallGetData, TdxBarItemLink* SourceLink) override;
  void RemoveLinks(TdxBarItemLinks* Links, Integer Index) override;
  bool HasContent() const override;
  virtual bool HasVisibleLinks() const;
};

// The view of a container or list item: a sub-item view on toolbars; in a menu the row
// that stands for the inline links while customizing.
class TdxBarContainerItemControl : public TdxBarSubItemControl {
  RTL_DECLARE_CLASS(TdxBarContainerItemControl, TdxBarSubItemControl)
public:
  explicit TdxBarContainerItemControl(TdxBarItemLink* Link) : TdxBarSubItemControl(Link) {}
  bool ActsAsSubItem() const;
  std::string GetCaption() const override;
  bool HandlesDblClick() const override;
  // A menu of the generated links (none while customizing).
  TdxBarSubMenuControl* CreateSubMenu() override;
  void Paint(HDC DC, const TRect& R, TdxBarPaintType PaintType) override;
};

// =======================================================================================
// Item groups: items and groups enabled, disabled, shown or hidden together
// =======================================================================================

class TdxBarGroup : public TComponent {
  RTL_DECLARE_CLASS(TdxBarGroup, TComponent)
public:
  explicit TdxBarGroup(TComponent* AOwner);
  ~TdxBarGroup() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  TdxBarItemVisible Visible() const { return FVisible; }
  void SetVisible(TdxBarItemVisible Value);
  Integer Count() const { return static_cast<Integer>(FMembers.size()); }
  TComponent* Items(Integer Index) const { return FMembers[Index]; }
  Integer IndexOfMember(TComponent* Member) const;
  // Items and groups only; a group that would contain itself raises an error.
  void AddMember(TComponent* Member);
  void RemoveMember(TComponent* Member);
  void MoveMember(Integer CurIndex, Integer NewIndex);
  // The position in the manager's group list; writing it moves the group there.
  Integer Index() const;
  void SetIndex(Integer Value);
  TdxBarManager* BarManager() const { return FManager; }
  // Whether Group is among the members, at any depth.
  bool Contains(const TdxBarGroup* Group) const;

  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return FManager != nullptr; }
  // The manager is going; the group, which belongs to the form, stays without one.
  void ManagerDestroyed() { FManager = nullptr; }
  void SetParentComponent(TComponent* Value) override;
  void DefineProperties(TFiler* Filer) override;

protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  bool busy() const { return ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying); }
  TdxBarManager* FManager = nullptr;
  bool FEnabled = true;
  std::vector<TComponent*> FMembers;
  std::unique_ptr<TStringList> FMemberNames;
  TdxBarItemVisible FVisible = ivAlways;
};

// A link that goes is forgotten by the links that stood for it.
void dxBarForgetSourceLink(TdxBarItemLink* Link);
// Loads the customizing cursors into the screen's cursor list.
namespace dxBarExtItems {
void Register();
}  // namespace dxBarExtItems
