#pragma once
// The editor framework's control: the base of every editor control with its inner-edit
// interface and error class, and the in-place editor cache of hosts, with the small shared
// routines of the framework and the unit's life.
//
// The properties model, the edit style, the view, the data bindings and the repository have
// headers of their own (cxEditProperties.h, cxEditStyle.h, cxEditViewInfo.h,
// cxEditDataBinding.h, cxEditRepository.h); the default-values provider too.
//
// GUI thread only.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cx/editors/Forward.h"
#include "cx/editors/cxEditDataBinding.h"
#include "cx/editors/cxEditProperties.h"
#include "cx/editors/cxEditStyle.h"
#include "cx/editors/cxEditViewInfo.h"
#include "cx/foundation/cxContainer.h"
#include "platform/gui/ExtCtrlsTimer.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Variants.h"

// ---------------------------------------------------------------------------------------
// The editor control.

using TcxEditEditingEvent = TEvent<void(TObject* Sender, bool& CanEdit)>;
using TcxEditKeyEvent = TEvent<void(TObject* Sender, Word& Key, TShiftState Shift)>;

// What an editor asks of its inner edit control: its text as the editor's display value,
// its change handler, read-only state and bounds lock.
struct IcxCustomInnerEdit : public IcxContainerInnerControl {
  RTL_INTERFACE_ID(0x6C2E91A4, 0x5B07, 0x4F3D, 0x8E, 0x19, 0xA2, 0x4D, 0x7F, 0x30, 0xC6, 0x5B)
  virtual Variant GetEditValue() = 0;
  virtual TNotifyEvent GetOnChange() = 0;
  virtual bool GetReadOnly() = 0;
  // True counts the bounds lock up, false down (never below 0); while it is up the
  // control ignores SetBounds.
  virtual void LockBounds(bool ALock) = 0;
  // Focuses the control without selecting its whole text.
  virtual void SafelySetFocus() = 0;
  virtual void SetEditValue(const Variant& Value) = 0;
  virtual void SetParent(TWinControl* Value) = 0;
  virtual void SetOnChange(const TNotifyEvent& Value) = 0;
  virtual void SetReadOnly(bool Value) = 0;

protected:
  ~IcxCustomInnerEdit() = default;
};

// Raised by the editor's own operations: a value the properties cannot take, a failed
// validation.
class EcxEditError : public Exception {
public:
  using Exception::Exception;
};

// The base of every editor control: a container with a properties object (its own or a
// repository item's), an edit value, the modified and validated states, validation,
// posting through a data binding, and the in-place mode in which a host uses a hidden
// instance as a cell editor.
class TcxCustomEdit : public TcxContainer {
  RTL_DECLARE_CLASS(TcxCustomEdit, TcxContainer)
public:
  explicit TcxCustomEdit(TComponent* AOwner);
  // An editor of AClass (a TcxCustomEdit class) made through its class reference with the
  // in-place flag.
  static TcxCustomEdit* CreateInplace(TClass AClass, TComponent* AOwner, bool AIsInplace);
  void AfterConstruction() override;
  void BeforeDestruction() override;
  ~TcxCustomEdit() override;

  HRESULT STDMETHODCALLTYPE QueryInterface(const ::IID& riid, void** obj) override;

  // --- New virtual operations.
  virtual void AdjustInnerEditPosition(Integer AHeight);
  virtual void AfterPosting() { FIsPosting = false; }
  virtual void BeforePosting() { FIsPosting = true; }
  virtual bool CanAutoSizeEditor() { return true; }
  virtual bool CanAutoWidth() { return false; }
  virtual bool IsModifyingKey(Word Key, TShiftState Shift) { return false; }
  virtual bool IsModifyingChar(char AChar) { return false; }
  virtual bool CanModify();
  virtual void InnerEditChanged(TObject* Sender);
  virtual TcxCustomEditViewData* CreateViewData();
  virtual void ClickDefaultButton();
  virtual void DoButtonClick(Integer AButtonVisibleIndex);
  virtual void DoButtonDown(Integer AButtonVisibleIndex) {}
  virtual void DoButtonUp(Integer AButtonVisibleIndex) {}
  virtual void DoEditKeyDown(Word& Key, TShiftState Shift);
  virtual void DoEditKeyPress(char& Key) { ValidateKeyPress(Key); }
  virtual void DoEditKeyUp(Word& Key, TShiftState Shift) {}
  virtual void GetEditSizeProperties(TcxEditSizeProperties& AProperties);
  virtual TClass GetDataBindingClass() { return TcxEditDataBinding::StaticClass(); }
  virtual std::string GetDisplayText() { return std::string(); }
  virtual TClass GetEditDataClass() { return nullptr; }
  virtual Variant GetEditValue() { return FEditValue; }
  virtual TClass GetInnerEditClass() { return nullptr; }
  virtual void HandleValidationError(const std::string& AErrorText);
  virtual void InitializeEditData(TcxCustomEditData* AData) {}
  // The inner edit gets the editor as parent, InnerEditChanged as its change handler and no
  // hint of its own.
  virtual void InitializeInnerEdit();
  virtual void InitializeViewData(TcxCustomEditViewData* AViewData);
  virtual bool IsEditingSupported() { return true; }
  virtual void InternalSetDisplayValue(const Variant& Value) {}
  virtual void InternalSetEditValue(const Variant& Value);
  virtual void SetDisplayValue(const Variant& Value);
  virtual bool IsFocusedOrActive();
  virtual bool CanClickWhileLoading() { return false; }
  virtual bool IsInnerEditVisible() { return false; }
  virtual bool IsClickKey(Word Key, TShiftState Shift);
  virtual bool IsEditValueStored() { return !FEditValue.IsNull(); }
  virtual bool IsRepositoryItemAcceptable(TcxEditRepositoryItem* AItem);
  virtual bool IsValidChar(char AChar);
  virtual void ConvertEditToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AFocused);
  virtual void ProcessViewInfoChanges(TcxCustomEditViewInfo* AOld);
  virtual void PropertiesChanged(TObject* Sender);
  virtual void RepositoryItemAssigned() {}
  virtual void RepositoryItemAssigning() {}
  virtual void Reset();
  virtual bool CanSendActivationChar(char AChar) { return true; }
  virtual bool TrySetDisplayText(const std::string& AText) { return false; }
  virtual void SetEditValue(const Variant& Value);
  virtual void SetInternalEditValue(const Variant& Value);
  virtual void SetInternalDisplayValue(const Variant& Value) {}
  virtual void SyncDisplayFromEditValue() {}
  virtual void SyncEditValueFromDisplay() {}
  virtual bool NeedsDataRefreshOnFocus() { return true; }
  virtual void RefreshDrawnText() {}
  virtual bool CanKeyDownModify(Word Key, TShiftState Shift);
  virtual void ValidateKeyPress(char& Key);
  virtual bool HandlesNavigationKeys() { return false; }
  virtual void SubclassInnerEdit();
  virtual void RestoreInnerEditWindowProc();
  virtual void Activate(TcxCustomEditData*& AEditData);
  virtual void ActivateByKey(char AKey, TcxCustomEditData*& AEditData);
  virtual void ActivateByMouse(TShiftState AShift, Integer X, Integer Y, TcxCustomEditData*& AEditData);
  virtual bool Deactivate();
  virtual void Clear() { SetEditValue(Null()); }
  virtual void CopyToClipboard() {}
  virtual void CutToClipboard() {}
  virtual TClass GetPropertiesClass();
  virtual bool HasPopupWindow() { return false; }
  virtual bool IsFocusedForDisplay() { return Focused(); }
  virtual void PasteFromClipboard() {}
  virtual void ConvertDisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AFocused) {}
  virtual void SelectAllText() {}

  // --- The container's operations as an editor answers them.
  TClass GetStyleClass() override;
  TClass GetViewInfoClass() override;
  TcxContainerStyleValues GetUnusedStyleValues() override;
  bool HandlesTabKey() override { return true; }
  bool IsInplace() override { return FIsInplace; }
  bool RefreshContainer(const TPoint& P, TcxMouseButton AButton, TShiftState AShift, bool AIsMouseEvent) override;
  void CalculateViewInfo(const TPoint& P, bool AHotTestAllowed) override;
  void AdjustInnerControlBounds() override;
  TRect GetHotTrackArea() override;
  void FocusInnerControl() override;
  void FocusChanged() override;
  void MouseLeave(TControl* AControl) override;
  void Click() override;

  // --- Properties in effect and the repository link.
  TcxCustomEditProperties* GetProperties();
  TcxCustomEditProperties* GetActiveProperties();
  TcxCustomEditProperties* OwnProperties() const { return FProperties; }
  // Assigns into the own properties; nothing while a repository item is linked.
  void SetProperties(TcxCustomEditProperties* Value);
  TcxEditRepositoryItem* RepositoryItem() const { return FRepositoryItem; }
  void SetRepositoryItem(TcxEditRepositoryItem* Value);
  TcxCustomEditStyle* GetStyle() const { return static_cast<TcxCustomEditStyle*>(Style()); }
  void SetStyle(TcxCustomEditStyle* Value) { TcxContainer::SetStyle(Value); }
  TcxCustomEditViewInfo* GetViewInfo() const { return static_cast<TcxCustomEditViewInfo*>(ViewInfo()); }
  TcxEditDataBinding* DataBinding() const { return FDataBinding.get(); }

  // --- Value and states.
  Variant EditValue() { return GetEditValue(); }
  bool Modified() const { return FModified; }
  void SetModified(bool Value);
  bool ModifiedAfterEnter() const { return FModifiedAfterEnter; }
  void SetModifiedAfterEnter(bool Value);
  // The flag alone, without the side effects of SetModifiedAfterEnter.
  void SetModifiedAfterEnterFlag(bool Value) { FModifiedAfterEnter = Value; }
  bool IsPosting() const { return FIsPosting; }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value) override;
  bool IsValidated() const { return FValidated; }
  void PushModifiedState();
  void PopModifiedState();
  void LockChangeEvents(bool ALock, bool AInvokeChanged = true);
  bool AreChangeEventsLocked() const { return FChangeEventsLockCount > 0; }
  void LockClick(bool ALock);
  bool IsClickLocked() const { return FClickLockCount > 0; }
  void LockEditValueChanging(bool ALock);
  void DoChange();
  void DoEditValueChanged();
  void MarkModifiedAndClick();
  bool RequestEditing();
  bool ValidateInput(bool ARaiseExceptionOnError = true);
  bool CanPostEditValue();
  void PostEditValue(bool AValidateFirst = true);
  void DoPostValueEvent();
  bool HasInnerEdit() const { return FInnerEdit != nullptr; }
  TWinControl* InnerEdit() const { return FInnerEdit; }
  // The inner edit's interface (null without inner edit or when it answers none).
  IcxCustomInnerEdit* InnerEditIntf() const { return FInnerEditIntf; }
  bool IsDestroyingOrInnerEditMissing();
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;
  bool IsUserChange() const { return FIsUserChange; }
  Integer CapturedButtonIndex() const { return FCapturedButtonIndex; }
  TTimer* DoubleClickTimer() const { return FDblClickTimer.get(); }
  void InitializeEditDataIfCleared(TcxCustomEditData* AData);
  TcxCustomEditData* EditData() const { return FEditData; }
  bool CanUseMouseWheel(TShiftState AShift);
  // Whether this in-place editor lies wholly outside its parent's client area, where its
  // host puts it out of sight: it then takes no turn of the wheel (the wheel goes on to the
  // parent) and its inner edit opens no context menu.
  bool IsOutOfSight();
  Integer GetButtonIndexAt(const TPoint& P);
  void CalculateViewInfoAtCursor();
  void CalculateEditViewInfo(const TPoint& P, TcxMouseButton AButton, TShiftState AShift, bool AIsMouseEvent);

  // --- Events.
  const TcxEditEditingEvent& OnEditing() const { return FOnEditing; }
  void SetOnEditing(const TcxEditEditingEvent& Value) { FOnEditing = Value; }
  const TcxEditKeyEvent& OnAfterKeyDown() const { return FOnAfterKeyDown; }
  void SetOnAfterKeyDown(const TcxEditKeyEvent& Value) { FOnAfterKeyDown = Value; }
  const TNotifyEvent& OnPostEditValue() const { return FOnPostEditValue; }
  void SetOnPostEditValue(const TNotifyEvent& Value) { FOnPostEditValue = Value; }
  // Gives a designer a place for the events of the properties; nothing reads it.
  const TNotifyEvent& PropertiesEvents() const { return FPropertiesEvents; }
  void SetPropertiesEvents(const TNotifyEvent& Value) { FPropertiesEvents = Value; }

protected:
  friend class TcxEditRepositoryItemListenerEditHelper;
  friend class TcxEditDataBinding;
  // The inner controls hand their keys, mouse and focus changes to the editor's handlers.
  friend class TcxCustomInnerTextEdit;
  friend class TcxCustomInnerMemo;
  template <class> friend class TcxInnerEditForwarding;

  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void DoEnter() override;
  void DoExit() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DblClick() override;
  bool CanResize(Integer& NewWidth, Integer& NewHeight) override;
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;
  void Loaded() override;
  void ReadState(TReader* Reader) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // The exit sequence: validate, post, refresh, OnExit.
  void ProcessExit(bool AFireExitEvent);
  void DoAfterKeyDown(Word& Key, TShiftState Shift);
  void HandleClearKey(Word& Key, TShiftState Shift);
  void HandleClickKey(Word& Key, TShiftState Shift);
  void StopDoubleClickTimer(TObject* Sender);
  void SetUserChange(bool Value) { FIsUserChange = Value; }
  void SetValidated(bool Value) { FValidated = Value; }
  // The inner edit and its window procedure kept while it is subclassed.
  void SetInnerEdit(TWinControl* Value);
  void CallInnerEditWindowProc(TMessage& Message);
  bool IsInnerEditSubclassed() const { return FSavedInnerEditWndProc != nullptr; }
  const Variant& SavedValue() const { return FPrevEditValue; }

  Variant FEditValue;

  // Message handlers.
  void WMCopy(TMessage& Message);
  void WMCut(TMessage& Message);
  void WMPaste(TMessage& Message);
  void CMShowingChanged(TMessage& Message);
  void CMMouseWheel(TMessage& Message);

private:
  static LRESULT CALLBACK innerEditSubclassProc(HWND AWnd, UINT AMsg, WPARAM AWParam, LPARAM ALParam);
  void setShapeUpdating(bool Value) { FUpdatingShape = Value; }

  bool FAutoSize = true;
  Integer FCapturedButtonIndex = -1;
  bool FChangeEventPending = false;
  bool FEditValueChangedPending = false;
  Integer FChangeEventsLockCount = 0;
  Integer FClickLockCount = 0;
  TObjectPtr<TTimer> FDblClickTimer;
  TcxCustomEditData* FEditData = nullptr;
  TObjectPtr<TcxEditRepositoryItemListenerEditHelper> FRepositoryListener;
  Integer FEditValueChangingLockCount = 0;
  bool FFocusedAndActive = false;
  TWinControl* FInnerEdit = nullptr;
  IcxCustomInnerEdit* FInnerEditIntf = nullptr;  // the inner edit's, not counted
  bool FValidated = false;
  bool FEscapeResetPending = false;
  bool FIsInplace = false;
  bool FIsPosting = false;
  bool FIsUserChange = false;
  bool FModified = false;
  bool FModifiedAfterEnter = false;
  Variant FPrevEditValue;
  std::vector<std::pair<bool, bool>> FModifiedStateStack;
  TcxEditRepositoryItem* FRepositoryItem = nullptr;
  bool FIsErrorFocusing = false;
  bool FIsExiting = false;
  TcxEditKeyEvent FOnAfterKeyDown;
  TcxEditEditingEvent FOnEditing;
  TNotifyEvent FOnPostEditValue;
  WNDPROC FSavedInnerEditWndProc = nullptr;
  TObjectPtr<TcxEditDataBinding> FDataBinding;
  TcxCustomEditProperties* FProperties = nullptr;  // own, owned
  bool FUpdatingShape = false;
  TNotifyEvent FPropertiesEvents;
};

// ---------------------------------------------------------------------------------------
// The in-place editor cache of a host: one hidden editor per properties object.

class TcxInplaceEditList : public TObject {
  RTL_DECLARE_CLASS(TcxInplaceEditList, TObject)
public:
  struct TcxInplaceEditListItem {
    TObjectPtr<TcxCustomEdit> Edit;
    TcxCustomEditProperties* Properties;
  };

  TcxInplaceEditList() = default;
  ~TcxInplaceEditList() override { Clear(); }
  TcxInplaceEditList(const TcxInplaceEditList&) = delete;
  TcxInplaceEditList& operator=(const TcxInplaceEditList&) = delete;

  // A hidden in-place editor of the class the properties class names.
  virtual TcxCustomEdit* CreateEdit(TClass APropertiesClass);

  // Frees every editor, last first.
  void Clear();
  Integer GetCount() const { return static_cast<Integer>(FItems.size()); }
  TcxInplaceEditListItem* GetItem(Integer AIndex) const { return FItems[static_cast<size_t>(AIndex)].get(); }
  TcxInplaceEditListItem* FindItem(TcxCustomEditProperties* AProperties) const;
  TcxCustomEdit* FindEdit(TcxCustomEditProperties* AProperties) const;
  // The cached editor of AProperties (made when missing) with its own properties assigned
  // from AProperties, without change events.
  TcxCustomEdit* GetEdit(TcxCustomEditProperties* AProperties);
  TcxCustomEdit* GetEditByClass(TClass APropertiesClass);
  void RemoveItem(TcxCustomEditProperties* AProperties);

private:
  void freeItem(size_t AIndex);
  std::vector<std::unique_ptr<TcxInplaceEditListItem>> FItems;
};

// ---------------------------------------------------------------------------------------
// Small shared routines of the framework.

TShiftState cxMouseButtonToShift(TMouseButton AButton);
TShiftState cxEditMouseButtonToShift(TcxMouseButton AButton);
WPARAM cxShiftStateToMouseKeys(TShiftState AShift);
void cxMaxSize(TSize& ASize, const TSize& ASize2);
bool cxVarEqualSameType(const Variant& AValue1, const Variant& AValue2);
void cxSendKeyDown(TWinControl* AControl, Word AKey);
void cxSendChar(TWinControl* AControl, char AChar);
void cxAddToRegion(HRGN ARegion, HRGN ARegion2);
bool cxIsRegionEmpty(HRGN ARegion);
// Removes one pending WM_CHAR of AWnd from the queue; a WM_QUIT met on the way is posted
// again.
void cxRemovePendingChar(HWND AWnd);

namespace cxEditUnit {
void Initialize();
void Finalize();
}  // namespace cxEditUnit
