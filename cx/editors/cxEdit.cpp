/*
 * Carries an editor from construction to destruction, standalone or in place, and keeps a list of
 * in-place editors looked up by properties object. User input changes FEditValue once
 * RequestEditing agrees; ValidateInput turns the shown text into a value, and PostEditValue hands
 * it to the data binding or, in place, to an event. FModified and FModifiedAfterEnter decide what
 * gets validated, posted or reset, and scope objects restore them and the other shared flags.
 * Settings come from GetActiveProperties, which prefers a linked repository item. RefreshContainer
 * recomputes the view, repaints and places the inner edit.
 */
#include "cx/editors/cxEdit.h"

#include <algorithm>

#include "cx/editors/cxEditRepository.h"
#include "cx/editors/cxEditInternal.h"
#include "cx/editors/cxEditUtils.h"
#include "cx/foundation/cxEditConsts.h"
#include "cx/foundation/cxFilterConsts.h"
#include "cx/foundation/cxVariants.h"
#include "platform/gui/Menus.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"

using cxEditInternal::createOfClass;
using cxEditInternal::IsLoadingState;

// ---------------------------------------------------------------------------------------
// TcxCustomEdit: construction and life.

namespace {

// The in-place flag for the editor being made through its class reference (the class
// library's virtual constructor takes only the owner).
bool pendingInplace = false;

// Sets a flag for a scope and puts the previous value back on every exit.
class FlagScope {
public:
  // The old value is read in the initialiser list, before the body overwrites the flag. Nested
  // scopes therefore unwind step by step: with false outside, true in one scope and false in an
  // inner one, the flag goes back to true and then to false.
  FlagScope(bool& AFlag, bool AValue) : flag_(AFlag), saved_(AFlag) { flag_ = AValue; }
  ~FlagScope() { flag_ = saved_; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

private:
  bool& flag_;
  bool saved_;
};

// Holds one lock of a counter-like lock call pair.
template <class Lock> class LockScope {
public:
  explicit LockScope(Lock ALock) : lock_(ALock) { lock_(true); }
  ~LockScope() { lock_(false); }
  // A copy would release the same lock twice and leave the counter one too low.
  LockScope(const LockScope&) = delete;
  LockScope& operator=(const LockScope&) = delete;

private:
  Lock lock_;
};
// With copying deleted, this return works because C++17 builds the result directly in the caller's
// variable. The caller must name that variable, or the lock ends with the statement.
template <class Lock> LockScope<Lock> makeLock(Lock ALock) { return LockScope<Lock>(ALock); }

}  // namespace

// Pushes the modified state and pops it on every exit.
class ModifiedStateScope {
public:
  // Code inside the scope may set both flags as it likes, as callChangeEvent does; the pair saved
  // here wins at the end. FValidated is not part of the pair.
  explicit ModifiedStateScope(TcxCustomEdit* AEdit) : edit_(AEdit) { edit_->PushModifiedState(); }
  ~ModifiedStateScope() { edit_->PopModifiedState(); }
  ModifiedStateScope(const ModifiedStateScope&) = delete;
  ModifiedStateScope& operator=(const ModifiedStateScope&) = delete;

private:
  TcxCustomEdit* edit_;
};

// The clipboard handlers replace the default handling altogether, while CMShowingChanged and
// CMMouseWheel still pass their message on with INHERITED_MESSAGE.
RTL_BEGIN_CLASS(TcxCustomEdit)
  b.Message(WM_COPY, &TcxCustomEdit::WMCopy);
  b.Message(WM_CUT, &TcxCustomEdit::WMCut);
  b.Message(WM_PASTE, &TcxCustomEdit::WMPaste);
  b.Message(CM_SHOWINGCHANGED, &TcxCustomEdit::CMShowingChanged);
  b.Message(CM_MOUSEWHEEL, &TcxCustomEdit::CMMouseWheel);
RTL_END_CLASS

TcxCustomEdit::TcxCustomEdit(TComponent* AOwner) : TcxContainer(AOwner), FIsInplace(pendingInplace) {
  // The initialiser has already taken the flag. Clearing it at once keeps an editor that is
  // created while a derived constructor still runs from becoming in-place by accident.
  pendingInplace = false;
  controlStyle_.Include(csCaptureMouse);
  controlStyle_.Include(csSetCaption);
  SetTabStop(true);
}

// Makes an editor of a class known only at run time. The in-place choice travels through
// pendingInplace, so the flag must be set directly before CreateInstance. A null class or one
// outside the TcxCustomEdit family raises EInvalidCast, which is also what makes the static_cast
// at the end valid.
TcxCustomEdit* TcxCustomEdit::CreateInplace(TClass AClass, TComponent* AOwner, bool AIsInplace) {
  if (!AClass || !AClass->InheritsFrom(TcxCustomEdit::StaticClass())) throw EInvalidCast("Invalid class typecast");
  pendingInplace = AIsInplace;
  TObject* made;
  {
    // Needed when construction throws before the base constructor has taken the flag; otherwise
    // the next editor would be made in-place.
    ScopeExit atEnd([&] { pendingInplace = false; });
    made = AClass->CreateInstance(AOwner);
  }
  return static_cast<TcxCustomEdit*>(made);
}

TClass TcxCustomEdit::GetPropertiesClass() { return TcxCustomEditProperties::StaticClass(); }

TClass TcxCustomEdit::GetStyleClass() {
  // FProperties is null until AfterConstruction creates it, so early callers get the base class
  // instead of a null dereference.
  return FProperties ? FProperties->GetStyleClass() : TcxCustomEditStyle::StaticClass();
}

TClass TcxCustomEdit::GetViewInfoClass() {
  return FProperties ? FProperties->GetViewInfoClass() : TcxCustomEditViewInfo::StaticClass();
}

void TcxCustomEdit::AfterConstruction() {
  // The own properties first: the style and view-info classes come from them.
  FProperties = createOfClass<TcxCustomEditProperties>(GetPropertiesClass(), static_cast<TPersistent*>(this));
  // The inherited step runs with FProperties set and FInnerEdit, FDataBinding and the timer still
  // null, so overrides reached from it must tolerate that.
  TcxContainer::AfterConstruction();
  // An editor without an inner edit class skips this block. The new control gets this editor as
  // its owner, and SetInnerEdit comes first because InitializeInnerEdit reads both the pointer and
  // the interface it stores.
  if (auto* inner = dynamic_cast<TWinControl*>(GetInnerEditClass() ? GetInnerEditClass()->CreateInstance(static_cast<TComponent*>(this)) : nullptr)) {
    SetInnerEdit(inner);
    InitializeInnerEdit();
    SetInnerControl(inner);
  }
  FDataBinding.reset(createOfClass<TcxEditDataBinding>(GetDataBindingClass(), this));
  // An in-place editor starts without auto-size, and SetAutoSize refuses to turn it on later.
  FAutoSize = !FIsInplace;
  FCapturedButtonIndex = -1;
  FEditValue = Null();
  // The handler is attached after the value and binding are set up, so a change notification does
  // not meet a half-built editor.
  GetActiveProperties()->SetOnPropertiesChanged(TNotifyEvent(this, &TcxCustomEdit::PropertiesChanged));
  // In place, the editor asks for the keys a host or dialog would otherwise take. Tab is added
  // only when there is no inner edit.
  if (FIsInplace) {
    TcxKeys keys = WantedKeys();
    keys.Include(kAll);
    keys.Include(kArrows);
    if (!GetInnerEditClass()) keys.Include(kTab);
    SetWantedKeys(keys);
  }
  FRepositoryListener.reset(New<TcxEditRepositoryItemListenerEditHelper>(this));
  FDblClickTimer.reset(new TTimer(nullptr));
  FDblClickTimer->SetEnabled(false);
  // The interval is the system's double-click time, so the timer is running exactly while a second
  // press can still count as a double click. ActivateByMouse starts it.
  FDblClickTimer->SetInterval(GetDoubleClickTime());
  FDblClickTimer->SetOnTimer(TNotifyEvent(this, &TcxCustomEdit::StopDoubleClickTimer));

  // Finishing the construction: the properties follow the binding's defaults.
  if (!FIsInplace) {
    GetActiveProperties()->SetDefaultValuesProvider(FDataBinding->GetDefaultValuesProvider());
    FDataBinding->EditorReady();
  }
  // Run by hand once, because the handler attached above has missed whatever happened before it
  // was set.
  PropertiesChanged(GetActiveProperties());
  FDataBinding->RefreshDisplay();
}

void TcxCustomEdit::BeforeDestruction() {
  // A tick arriving during destruction would call into an editor that is being taken apart.
  if (FDblClickTimer) FDblClickTimer->SetEnabled(false);
  TcxContainer::BeforeDestruction();
}

// The order matters. The listener leaves the repository item before it is freed, so the item keeps
// no dangling pointer, and the change handler is detached before the properties are touched for
// the last time, so no notification reaches the dying editor.
TcxCustomEdit::~TcxCustomEdit() {
  FDblClickTimer.reset();
  if (FRepositoryItem) FRepositoryItem->RemoveListener(FRepositoryListener.get());
  FRepositoryItem = nullptr;
  FRepositoryListener.reset();
  // Only the references are dropped here; the inner edit was created with this editor as its
  // owner.
  FInnerEdit = nullptr;
  FInnerEditIntf = nullptr;
  if (FProperties) FProperties->SetOnPropertiesChanged(TNotifyEvent());
  // Nothing may escape a destructor; the provider reference must go before the binding.
  try {
    if (!FIsInplace && FProperties) FProperties->SetDefaultValuesProvider(nullptr);
  } catch (...) {
  }
  FDataBinding.reset();
  FModifiedStateStack.clear();
  FreeAndNil(FProperties);
}

// The repository listener interface is answered by the helper object, and other requests go to the
// container. The null check covers queries made before the helper exists or after it is gone.
HRESULT STDMETHODCALLTYPE TcxCustomEdit::QueryInterface(const ::IID& riid, void** obj) {
  if (FRepositoryListener && IsEqualGUID(riid, IcxEditRepositoryItemListener::IID()))
    return FRepositoryListener->QueryInterface(riid, obj);
  return TcxContainer::QueryInterface(riid, obj);
}

void TcxCustomEdit::SetInnerEdit(TWinControl* Value) {
  FInnerEdit = Value;
  // Cleared first, so a control that lacks the interface, or a null Value, does not leave the
  // pointer of the previous inner edit behind. Users of FInnerEditIntf must therefore test it for
  // null.
  FInnerEditIntf = nullptr;
  void* intf = nullptr;
  if (Value && Value->QueryInterface(IcxCustomInnerEdit::IID(), &intf) == S_OK)
    FInnerEditIntf = static_cast<IcxCustomInnerEdit*>(intf);
}

void TcxCustomEdit::InitializeInnerEdit() {
  if (!FInnerEdit) return;
  FInnerEdit->SetParent(this);
  if (FInnerEditIntf) FInnerEditIntf->SetOnChange(TNotifyEvent(this, &TcxCustomEdit::InnerEditChanged));
  FInnerEdit->SetParentShowHint(false);
}

void TcxCustomEdit::ReadState(TReader* Reader) {
  // Loading sets the properties one by one; the editor is refreshed once, after loading.
  FProperties->SetOnPropertiesChanged(TNotifyEvent());
  TcxContainer::ReadState(Reader);
}

void TcxCustomEdit::Loaded() {
  TcxContainer::Loaded();
  if (!FIsInplace) FDataBinding->EditorReady();
  AdjustInnerControlBounds();
  // Puts back the handler that ReadState removed. With a repository item linked it stays off,
  // since changes then arrive through the listener.
  if (!FRepositoryItem) FProperties->SetOnPropertiesChanged(TNotifyEvent(this, &TcxCustomEdit::PropertiesChanged));
  // The one refresh that stands in for the notifications suppressed during loading.
  PropertiesChanged(GetActiveProperties());
  ViewInfo()->NativeStyle = false;
  StyleChanged(Style());
}

void TcxCustomEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TcxContainer::Notification(AComponent, Operation);
  // A linked item that is being destroyed is unlinked through the setter, which also gives the
  // editor's own properties their change handler and default values back.
  if (Operation == opRemove && AComponent && AComponent == FRepositoryItem) SetRepositoryItem(nullptr);
}

// ---------------------------------------------------------------------------------------
// TcxCustomEdit: properties and the repository link.

TcxCustomEditProperties* TcxCustomEdit::GetActiveProperties() {
  // During streaming the editor's own properties are returned even when an item is linked, so a
  // form file reads and writes those and not the ones shared through the repository.
  if (FRepositoryItem && !ComponentState().Contains(csReading) && !ComponentState().Contains(csWriting))
    return FRepositoryItem->Properties();
  return FProperties;
}

TcxCustomEditProperties* TcxCustomEdit::GetProperties() { return GetActiveProperties(); }

void TcxCustomEdit::SetProperties(TcxCustomEditProperties* Value) {
  // While an item is linked its properties are in force, so the assignment is ignored without an
  // error.
  if (FRepositoryItem) return;
  FProperties->Assign(Value);
}

bool TcxCustomEdit::IsRepositoryItemAcceptable(TcxEditRepositoryItem* AItem) {
  // Null is acceptable because it means unlinking. Otherwise the item's properties must be of this
  // editor's properties class or descend from it.
  return !AItem || AItem->Properties()->InheritsFrom(GetPropertiesClass());
}

void TcxCustomEdit::SetRepositoryItem(TcxEditRepositoryItem* Value) {
  if (Value == FRepositoryItem) return;
  // Checked before anything is changed, so a rejected item leaves the old link fully intact.
  if (!IsRepositoryItemAcceptable(Value)) throw EcxEditError(cxGetResourceString(&scxEditRepositoryItemError));
  RepositoryItemAssigning();
  if (FRepositoryItem) {
    FRepositoryItem->RemoveListener(FRepositoryListener.get());
    FRepositoryItem->RemoveFreeNotification(this);
  }
  if (Value) {
    // Two separate links are made: the listener reports changed properties, and the free
    // notification reports the item's destruction through Notification.
    Value->AddListener(FRepositoryListener.get());
    Value->FreeNotification(this);
  }
  // Set before the listener is called, so GetActiveProperties already returns the new item's
  // properties during the refresh.
  FRepositoryItem = Value;
  if (Value) {
    FRepositoryListener->ItemPropertiesChanged(Value);
    FProperties->SetOnPropertiesChanged(TNotifyEvent());
  } else {
    // During loading the handler stays off, because Loaded attaches it at the end; during
    // destruction it must not come back.
    if (!IsLoading() && !IsDestroying())
      FProperties->SetOnPropertiesChanged(TNotifyEvent(this, &TcxCustomEdit::PropertiesChanged));
    FProperties->SetDefaultValuesProvider(FDataBinding->GetDefaultValuesProvider());
  }
  RepositoryItemAssigned();
}

void TcxCustomEdit::PropertiesChanged(TObject* Sender) {
  // Text that passed under the old settings may fail under the new ones, so it has to be validated
  // again.
  FValidated = false;
  // The inner edit's read-only state is set by the editors that have one, through the text
  // editors' inner-edit interface (see TcxCustomTextEdit::PropertiesChanged).
  RefreshAtCursor(false);
}

bool TcxCustomEdit::IsDestroyingOrInnerEditMissing() {
  // An editor whose class needs an inner edit but has none yet counts as unusable too.
  // CreateViewData then leaves its Edit pointer null.
  return IsDestroying() || (GetInnerEditClass() != nullptr && !FInnerEdit);
}

// ---------------------------------------------------------------------------------------
// TcxCustomEdit: value, change events, states.

void TcxCustomEdit::SetModified(bool Value) {
  FModified = Value;
  if (!Value) FModifiedAfterEnter = false;
}

// A change since entry implies a modified value and cancels an earlier validation. Turning the
// flag off leaves FModified and FValidated as they are.
void TcxCustomEdit::SetModifiedAfterEnter(bool Value) {
  FModifiedAfterEnter = Value;
  if (Value) {
    FValidated = false;
    FModified = true;
  }
}

void TcxCustomEdit::PushModifiedState() { FModifiedStateStack.emplace_back(FModified, FModifiedAfterEnter); }

void TcxCustomEdit::PopModifiedState() {
  // A surplus pop is ignored and leaves the current flags alone.
  if (FModifiedStateStack.empty()) return;
  FModified = FModifiedStateStack.back().first;
  FModifiedAfterEnter = FModifiedStateStack.back().second;
  FModifiedStateStack.pop_back();
}

// Calls nest by counting. A surplus unlock stops at zero and cannot cancel a later lock.
void TcxCustomEdit::LockClick(bool ALock) {
  if (ALock)
    ++FClickLockCount;
  else if (FClickLockCount > 0)
    --FClickLockCount;
}

// While the count is above zero, SetEditValue and SetInternalEditValue do nothing and report
// nothing.
void TcxCustomEdit::LockEditValueChanging(bool ALock) {
  if (ALock)
    ++FEditValueChangingLockCount;
  else if (FEditValueChangingLockCount > 0)
    --FEditValueChangingLockCount;
}

// Collects change events while locked and fires each kind at most once on the last unlock. Two
// locks followed by three changes take the count to 2; the first unlock brings 1 and fires
// nothing, the second brings 0 and calls OnChange once.
void TcxCustomEdit::LockChangeEvents(bool ALock, bool AInvokeChanged) {
  if (ALock) {
    // Only the outermost lock forgets old marks. A nested lock must keep those already collected.
    if (FChangeEventsLockCount == 0) {
      FChangeEventPending = false;
      FEditValueChangedPending = false;
    }
    ++FChangeEventsLockCount;
    return;
  }
  if (FChangeEventsLockCount == 0) return;
  // The last unlock alone decides about firing: AInvokeChanged of inner unlocks has no effect.
  // With false the collected events are lost, as the next outermost lock clears the marks.
  if (--FChangeEventsLockCount > 0 || !AInvokeChanged || IsLoading() || IsDestroying()) return;
  TcxCustomEditProperties* properties = GetActiveProperties();
  if (FChangeEventPending) {
    // Cleared before the call, so a handler that locks and unlocks again does not fire the same
    // event a second time.
    FChangeEventPending = false;
    if (properties->OnChange()) properties->OnChange()(this);
  }
  if (FEditValueChangedPending) {
    FEditValueChangedPending = false;
    if (properties->OnEditValueChanged()) properties->OnEditValueChanged()(this);
  }
}

namespace {

// Calls AEvent for AEdit; in place, with both modified flags set for the handler's sake and
// put back afterwards.
void callChangeEvent(TcxCustomEdit* AEdit, const TNotifyEvent& AEvent) {
  if (!AEdit->IsInplace()) {
    AEvent(AEdit);
    return;
  }
  ModifiedStateScope state(AEdit);
  AEdit->SetModifiedAfterEnter(true);
  AEvent(AEdit);
}

}  // namespace

void TcxCustomEdit::DoChange() {
  if (IsLoading() || IsDestroying()) return;
  TcxCustomEditProperties* properties = GetActiveProperties();
  if (properties->OnChange()) {
    // The mark is only made when a handler exists, so a handler attached during the lock misses
    // changes made before it.
    if (AreChangeEventsLocked())
      FChangeEventPending = true;
    else
      callChangeEvent(this, properties->OnChange());
  }
  // Properties that cannot compare values cannot tell whether the value really changed, so a text
  // change is reported as a value change too, unless they fire the two events separately.
  if (!properties->FiresChangeSeparately() && !properties->CanCompareEditValue()) DoEditValueChanged();
}

void TcxCustomEdit::DoEditValueChanged() {
  if (IsLoading() || IsDestroying()) return;
  TcxCustomEditProperties* properties = GetActiveProperties();
  if (!properties->OnEditValueChanged()) return;
  if (AreChangeEventsLocked())
    FEditValueChangedPending = true;
  else
    callChangeEvent(this, properties->OnEditValueChanged());
}

void TcxCustomEdit::MarkModifiedAndClick() {
  SetModifiedAfterEnter(true);
  if (!IsClickLocked()) Click();
}

void TcxCustomEdit::SetEditValue(const Variant& Value) {
  if (FEditValueChangingLockCount > 0) return;
  // Clicks stay locked while the display follows the new value, so setting a value from code does
  // not look like a user's click.
  auto lock = makeLock([this](bool ALock) { LockClick(ALock); });
  // Permission is asked only for changes made by the user; assignments from code go through even
  // when the editor is read-only.
  if (!FIsUserChange || RequestEditing()) InternalSetEditValue(Value);
}

void TcxCustomEdit::SetInternalEditValue(const Variant& Value) {
  if (FEditValueChangingLockCount == 0 && (!FIsUserChange || RequestEditing())) InternalSetEditValue(Value);
}

// Stores the value, brings the display in line, sets the modified flags and then fires the events,
// in that order, so handlers see a consistent editor. A refused user change leaves everything
// untouched.
void TcxCustomEdit::InternalSetEditValue(const Variant& Value) {
  if (FIsUserChange && !RequestEditing()) return;
  TcxCustomEditProperties* properties = GetActiveProperties();
  bool changed = false;
  if (properties->CanCompareEditValue())
    changed = VarType(FEditValue) != VarType(Value) || !cxVariantsEqual(FEditValue, Value);
  FEditValue = Value;
  SyncDisplayFromEditValue();
  if (FIsUserChange)
    SetModifiedAfterEnter(true);
  else
    SetModified(false);
  if (changed) {
    DoEditValueChanged();
    // This point is reached only when values can be compared, so DoChange does not report the
    // value change a second time.
    if (!properties->FiresChangeSeparately()) DoChange();
  }
}

void TcxCustomEdit::SetDisplayValue(const Variant& Value) {
  // Setting the text through the inner edit or the edit value alters the modified flags; the scope
  // makes the call neutral for them.
  ModifiedStateScope state(this);
  InternalSetDisplayValue(Value);
}

void TcxCustomEdit::ConvertEditToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AFocused) {
  GetActiveProperties()->ConvertEditToDisplayValue(AEditValue, ADisplayValue, AFocused);
}

bool TcxCustomEdit::IsValidChar(char AChar) {
  IcxEditDefaultValuesProvider* provider = GetActiveProperties()->DefaultValuesProvider();
  // Without a provider there is no restriction, and each character is accepted.
  return provider ? provider->IsValidChar(AChar) : true;
}

// Asks whether a user change may begin: first the editor's own rules, then OnEditing, which can
// change the answer, and last the data binding for a standalone editor. Once the binding is
// modified the answer is yes at once, so the handler is not called for each further keystroke.
bool TcxCustomEdit::RequestEditing() {
  if (!IsEditingSupported()) return false;
  if (FDataBinding->IsModified()) return true;
  // Keeps the OnEditing handler from changing the value while the question is still open.
  auto lock = makeLock([this](bool ALock) { LockEditValueChanging(ALock); });
  bool answer = CanModify();
  if (answer && FOnEditing) FOnEditing(this, answer);
  if (answer && !FIsInplace) answer = FDataBinding->RequestEditMode();
  return answer;
}

// In place the properties decide alone. Standalone, a read-only setting stored in the properties
// overrides the data; otherwise both the provider and the binding must agree, and a missing
// provider means no.
bool TcxCustomEdit::CanModify() {
  TcxCustomEditProperties* properties = GetActiveProperties();
  if (FIsInplace) return properties->CanModify();
  if (properties->IsReadOnlyStored()) return !properties->GetReadOnly();
  IcxEditDefaultValuesProvider* provider = FDataBinding->GetDefaultValuesProvider();
  return provider && provider->DefaultCanModify() && FDataBinding->CanModify();
}

// Checks the shown text and, if it passes, turns it into the edit value. Text untouched since
// entry, or already validated, passes without calling a handler. A failure returns false or
// raises, depending on ARaiseExceptionOnError and on whether there is an error text.
bool TcxCustomEdit::ValidateInput(bool ARaiseExceptionOnError) {
  if (!FModifiedAfterEnter || FValidated) return true;
  Variant displayValue(GetDisplayText());
  std::string errorText;
  bool error = false;
  TcxCustomEditProperties* properties = GetActiveProperties();
  // The text and error are passed by reference, so a handler can correct the text as well as
  // reject it; both outcomes are used below.
  if (properties->CanValidate()) properties->ValidateDisplayValue(displayValue, errorText, error, this);
  if (error) {
    // Whatever happens, the text a validation handler produced is what the editor shows.
    auto showHandlerValue = [&]() {
      // Text that is already shown is not set again, which leaves the caret and selection as the
      // user had them.
      if (AnsiCompareStr(GetDisplayText(), VarToStr(displayValue)) == 0) return;
      SetInternalDisplayValue(displayValue);
      if (Visible()) {
        SelectAllText();
        if (!IsInnerEditVisible()) RefreshDrawnText();
      }
    };
    {
      // HandleValidationError may throw, so the handler's text is shown from a scope exit, which
      // runs while the exception unwinds as well.
      ScopeExit atEnd([&] { showHandlerValue(); });
      if (ARaiseExceptionOnError) HandleValidationError(errorText);
    }
    return false;
  }
  // The possibly corrected text goes through SetDisplayValue, which keeps the modified flags, so a
  // later posting still knows there is something to write.
  if (!FIsUserChange || RequestEditing()) SetDisplayValue(displayValue);
  // While the editor is being left it still counts as focused: the exit posts what passed.
  if (!FIsInplace && !Focused() && !FIsExiting) SetModifiedAfterEnter(false);
  // Set last, because storing the value above can clear it. Further calls return at once until the
  // next change.
  FValidated = true;
  return true;
}

void TcxCustomEdit::HandleValidationError(const std::string& AErrorText) {
  // A hidden form cannot take the focus; the error itself must still be raised.
  if (!Focused() && Showing() && CanFocus()) {
    // Moving the focus would run DoEnter, ProcessExit and FocusChanged. They check this flag and
    // skip their work, so an error does not start another validation or overwrite the value kept
    // for Reset.
    FlagScope errorFocus(FIsErrorFocusing, true);
    if (FInnerEdit && FInnerEdit->CanFocus())
      FInnerEdit->SetFocus();
    else
      SetFocus();
  }
  if (Visible()) SelectAllText();
  if (GetActiveProperties()->BeepOnError()) Beep();
  // With an empty text there is only the focus, selection and beep, and the caller goes on.
  // PostEditValue relies on this to rethrow the original exception itself.
  if (!AErrorText.empty()) throw EcxEditError(AErrorText);
}

bool TcxCustomEdit::CanPostEditValue() {
  return FDataBinding->IsModified() && !ComponentState().Contains(csDesigning);
}

namespace {

// BeforePosting and AfterPosting around one posting, on every exit.
class PostingScope {
public:
  explicit PostingScope(TcxCustomEdit* AEdit) : edit_(AEdit) { edit_->BeforePosting(); }
  ~PostingScope() { edit_->AfterPosting(); }
  PostingScope(const PostingScope&) = delete;
  PostingScope& operator=(const PostingScope&) = delete;

private:
  TcxCustomEdit* edit_;
};

}  // namespace

void TcxCustomEdit::PostEditValue(bool AValidateFirst) {
  if (AValidateFirst) {
    // The text was already accepted for editing when it was typed, so validating it must not ask
    // RequestEditing again.
    FlagScope userChange(FIsUserChange, false);
    if (!ValidateInput(true)) return;
  }
  try {
    // Inside the try block, so AfterPosting has run before the catch part moves the focus.
    PostingScope posting(this);
    if (FIsInplace) {
      DoPostValueEvent();
      // Reached only when the handler returned normally; an exception skips it and the value stays
      // marked as modified.
      SetModified(false);
    } else {
      FDataBinding->StoreValue(GetEditValue());
    }
  } catch (...) {
    // A value that did not reach its data is never dropped in silence: a standalone editor
    // takes the focus, selects its text and beeps as configured; in place the host sees
    // the failure too, and the value stays modified in the editor.
    if (!FIsInplace) HandleValidationError(std::string());
    throw;
  }
}

void TcxCustomEdit::DoPostValueEvent() {
  if (FOnPostEditValue) FOnPostEditValue(this);
}

// Returns to the value saved by DoEnter. Nothing happens if there was no change since entry or the
// properties do not support it.
void TcxCustomEdit::Reset() {
  if (!FModifiedAfterEnter || !GetActiveProperties()->CanResetEditValue()) return;
  {
    auto lock = makeLock([this](bool ALock) { LockChangeEvents(ALock, true); });
    FModifiedAfterEnter = false;
    SetInternalEditValue(FPrevEditValue);
    // The assignment above clears FModified when it does not count as a user change, so the flag
    // is set again to keep the value due for posting.
    FModified = true;
    SelectAllText();
  }
  // Outside the lock scope on purpose: the collected change events fire before the value is
  // posted. CanPostEditValue keeps an unmodified binding from being written.
  if (GetActiveProperties()->ImmediatePost() && CanPostEditValue()) PostEditValue(false);
}

bool TcxCustomEdit::ExecuteAction(TBasicAction* Action) {
  return TcxContainer::ExecuteAction(Action) || FDataBinding->ExecuteDataAction(Action);
}

bool TcxCustomEdit::UpdateAction(TBasicAction* Action) {
  return TcxContainer::UpdateAction(Action) || FDataBinding->UpdateDataAction(Action);
}

void TcxCustomEdit::InnerEditChanged(TObject* Sender) {
  // Text changed without the focus comes from code, not the user, so it fires the change events
  // but does not mark the editor as modified.
  if (Focused()) SetModifiedAfterEnter(true);
  DoChange();
}

void TcxCustomEdit::GetEditSizeProperties(TcxEditSizeProperties& AProperties) {
  AProperties.MaxLineCount = 1;
  AProperties.Width = Width();
}

void TcxCustomEdit::ClickDefaultButton() {
  TcxCustomEditViewInfo* vi = GetViewInfo();
  // Takes the first default button among the visible ones; with none, nothing is clicked.
  for (Integer i = 0; i < vi->ButtonCount(); ++i)
    if (vi->Button(i)->Default) {
      DoButtonClick(i);
      return;
    }
}

void TcxCustomEdit::DoButtonClick(Integer AButtonVisibleIndex) {
  TcxCustomEditProperties* properties = GetActiveProperties();
  if (!properties->OnButtonClick()) return;
  TcxCustomEditViewInfo* vi = GetViewInfo();
  if (AButtonVisibleIndex < 0 || AButtonVisibleIndex >= vi->ButtonCount()) return;
  // The handler receives the button's ButtonIndex, while this method is called with its position
  // among the visible buttons; the two can differ when some buttons are hidden.
  properties->OnButtonClick()(this, vi->Button(AButtonVisibleIndex)->ButtonIndex);
}

// ---------------------------------------------------------------------------------------
// TcxCustomEdit: keys.

bool TcxCustomEdit::IsClickKey(Word Key, TShiftState Shift) {
  // A click key means nothing without a visible button and is then treated as an ordinary key.
  return GetViewInfo()->ButtonCount() > 0 && ShortCut(Key, Shift) == GetActiveProperties()->ClickKey();
}

void TcxCustomEdit::KeyDown(Word& Key, TShiftState Shift) {
  FEscapeResetPending = false;
  // The click key goes past the inherited handling, so nothing there can consume it before the
  // button is pressed.
  if (!IsClickKey(Key, Shift)) {
    // A key handler may destroy the editor. The guard is set to null in that case, and the method
    // must then leave without touching a member. KeyPress, KeyUp and MouseDown use the same
    // pattern.
    TcxControl* guard = this;
    AddDestroyGuard(&guard);
    TcxContainer::KeyDown(Key, Shift);
    if (!guard) return;
    RemoveDestroyGuard(&guard);
  }
  if (Key != 0) DoEditKeyDown(Key, Shift);
}

void TcxCustomEdit::HandleClearKey(Word& Key, TShiftState Shift) {
  TShortCut clearKey = GetActiveProperties()->ClearKey();
  if (clearKey == 0 || ShortCut(Key, Shift) != clearKey) return;
  {
    // Clearing by key is a user action: permission is asked, and the value ends up marked as
    // modified.
    FlagScope userChange(FIsUserChange, true);
    SetInternalEditValue(Null());
  }
  // The assignment above cleared this mark. Setting it again lets the null value be posted without
  // running the validation on it.
  FValidated = true;
  Key = 0;
}

void TcxCustomEdit::HandleClickKey(Word& Key, TShiftState Shift) {
  if (GetViewInfo()->ButtonCount() == 0 || ShortCut(Key, Shift) != GetActiveProperties()->ClickKey()) return;
  // The character message of the same keystroke may already be queued; left there, it would be
  // typed as text after the click.
  if (HandleAllocated()) cxRemovePendingChar(WindowHandle());
  ClickDefaultButton();
  Key = 0;
}

void TcxCustomEdit::DoAfterKeyDown(Word& Key, TShiftState Shift) {
  if (FOnAfterKeyDown) FOnAfterKeyDown(this, Key, Shift);
}

bool TcxCustomEdit::CanKeyDownModify(Word Key, TShiftState Shift) {
  // RequestEditing is reached only for a key that would change the text while the binding is still
  // unmodified, so moving the caret does not start editing.
  return FDataBinding->IsModified() || !IsModifyingKey(Key, Shift) || RequestEditing();
}

// Runs one key through clearing, clicking, permission and then the special keys. Key set to 0
// means consumed, so each step is followed by a test for it.
void TcxCustomEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  if (Key == 0) return;
  HandleClearKey(Key, Shift);
  if (Key == 0) return;
  HandleClickKey(Key, Shift);
  if (Key == 0) return;
  if (!CanKeyDownModify(Key, Shift)) {
    // A refused key is still reported to the handler before it is swallowed.
    DoAfterKeyDown(Key, Shift);
    Key = 0;
    return;
  }
  switch (Key) {
    case VK_TAB:
      if (Focused() && !Shift.Contains(ssAlt) && !Shift.Contains(ssCtrl) && !GetActiveProperties()->HandlesTabKey()) {
        DoAfterKeyDown(Key, Shift);
        if (Key == 0) return;
        Key = 0;
        if (FIsInplace || !HasPopupWindow()) {
          TCustomForm* form = GetParentForm(this);
          // Shift reverses the direction. Ctrl and Alt combinations were excluded above and stay
          // available to others.
          if (form) form->SelectNext(form->ActiveControl(), !Shift.Contains(ssShift), true);
        }
        // If the focus did not move on, for example because there is no other control, the inner
        // edit takes it back from the editor's own window.
        if (HandleAllocated() && GetFocus() == WindowHandle() && FInnerEdit) FocusInnerControl();
        return;
      }
      break;
    case VK_RETURN:
      if (GetActiveProperties()->ValidateOnEnter()) {
        // Consumed first, since validation or posting may throw and the key must not be handled
        // further.
        Key = 0;
        auto lock = makeLock([this](bool ALock) { LockChangeEvents(ALock, true); });
        if (ValidateInput(true) && CanPostEditValue()) PostEditValue(false);
      }
      break;
    case VK_ESCAPE:
      // Without a change since entry, Escape passes through, so a dialog can still use it to
      // close.
      if (FModifiedAfterEnter) {
        Reset();
        // Windows sends Escape as a character as well; KeyPress swallows it when it sees this
        // mark.
        FEscapeResetPending = true;
        Key = 0;
      }
      break;
    default:
      break;
  }
  if (Key == 0 || HandlesNavigationKeys()) return;
  // The virtual keys from VK_PRIOR to VK_DOWN are consecutive: Page Up, Page Down, End, Home and
  // the four arrows. They are consumed unless the editor handles navigation itself.
  if (Key >= VK_PRIOR && Key <= VK_DOWN) {
    DoAfterKeyDown(Key, Shift);
    Key = 0;
  }
}

void TcxCustomEdit::KeyPress(char& Key) {
  if (Key == '\x1b' && FEscapeResetPending) {
    FEscapeResetPending = false;
    Key = 0;
    return;
  }
  TcxControl* guard = this;
  AddDestroyGuard(&guard);
  TcxContainer::KeyPress(Key);
  if (!guard) return;
  RemoveDestroyGuard(&guard);
  if (Key != 0) DoEditKeyPress(Key);
}

void TcxCustomEdit::ValidateKeyPress(char& Key) {
  // The cast keeps characters from 128 up out of the control range: byte 233 would be -23 as a
  // signed char and would skip the check. Control characters such as Backspace are not tested
  // here.
  if (static_cast<unsigned char>(Key) >= 32 && !IsValidChar(Key)) {
    Key = 0;
    return;
  }
  if (!FDataBinding->IsModified() && IsModifyingChar(Key) && !RequestEditing()) Key = 0;
}

void TcxCustomEdit::KeyUp(Word& Key, TShiftState Shift) {
  TcxControl* guard = this;
  AddDestroyGuard(&guard);
  TcxContainer::KeyUp(Key, Shift);
  if (!guard) return;
  RemoveDestroyGuard(&guard);
  if (Key != 0) DoEditKeyUp(Key, Shift);
}

// ---------------------------------------------------------------------------------------
// TcxCustomEdit: focus.

namespace {

// Entering the editor saves the modified state and, whatever happens, puts it back and
// starts without a modification since entry.
class EnterScope {
public:
  explicit EnterScope(TcxCustomEdit* AEdit) : edit_(AEdit) { edit_->PushModifiedState(); }
  ~EnterScope() {
    edit_->PopModifiedState();
    // Must follow the pop, which could bring back a mark from before this entry.
    if (edit_->ModifiedAfterEnter()) edit_->SetModifiedAfterEnterFlag(false);
  }
  EnterScope(const EnterScope&) = delete;
  EnterScope& operator=(const EnterScope&) = delete;

private:
  TcxCustomEdit* edit_;
};

}  // namespace

void TcxCustomEdit::DoEnter() {
  if (IsDestroying()) return;
  // When the focus comes back because of an error, the user is still correcting the same value, so
  // nothing is reloaded and the saved previous value survives.
  if (!FIsErrorFocusing) {
    EnterScope scope(this);
    TcxContainer::DoEnter();
    if (NeedsDataRefreshOnFocus()) FDataBinding->RefreshDisplay();
    // Taken after the refresh from the data, so Reset returns to the current stored value and not
    // to an outdated one.
    if (GetActiveProperties()->CanResetEditValue()) FPrevEditValue = FEditValue;
    if (NeedsDataRefreshOnFocus()) SyncDisplayFromEditValue();
  }
  RefreshAtCursor(false);
}

void TcxCustomEdit::DoExit() {
  // Leaving is not an edit, so validation stores the text without asking for permission again.
  FlagScope userChange(FIsUserChange, false);
  ProcessExit(true);
}

void TcxCustomEdit::ProcessExit(bool AFireExitEvent) {
  if (IsDestroying() || FIsErrorFocusing) return;
  {
    FlagScope exiting(FIsExiting, true);
    // Validation and posting may change the flags; the scope brings them back, so
    // FModifiedAfterEnter holds its mark until the exit event has run.
    ModifiedStateScope state(this);
    if (FModifiedAfterEnter) {
      // Handlers hear of the change once, after validation and posting are both through.
      auto lock = makeLock([this](bool ALock) { LockChangeEvents(ALock, true); });
      if (!ValidateInput(true)) return;
      if (!FIsInplace && CanPostEditValue()) PostEditValue(false);
    }
    if (NeedsDataRefreshOnFocus()) FDataBinding->RefreshDisplay();
    RefreshDrawnText();
    RefreshAtCursor(false);
  }
  // An exit handler that raises keeps the mark: its host may give the editor the focus back
  // with the value still to be written.
  if (AFireExitEvent) TcxContainer::DoExit();
  // Only a complete exit gets here. A failed validation or an exception leaves the mark, so the
  // next exit tries again.
  SetModifiedAfterEnterFlag(false);
}

void TcxCustomEdit::FocusChanged() {
  if (IsDestroying() || FIsErrorFocusing) return;
  bool focusedAndActive = Focused() && Application && Application->Active();
  // Several focus messages can report the same state; only a real change is passed on and redrawn.
  if (focusedAndActive != FFocusedAndActive) {
    FFocusedAndActive = focusedAndActive;
    TcxContainer::FocusChanged();
    RefreshDrawnText();
  }
  TCustomForm* form = GetParentForm(this);
  // A modal form that is already hidden and closing with a result other than cancel takes the
  // typed text along. An invalid text raises no error here, as the form can no longer show it.
  if (form && !form->Visible() && form->FormState().Contains(fsModal) && form->ModalResult() != 0 &&
      form->ModalResult() != mrCancel)
    ValidateInput(false);
}

bool TcxCustomEdit::IsFocusedOrActive() {
  if (Focused()) return true;
  TCustomForm* form = GetParentForm(this);
  if (!form) return false;
  return form->ActiveControl() == this || (FInnerEdit && form->ActiveControl() == FInnerEdit);
}

void TcxCustomEdit::CreateWnd() {
  TcxContainer::CreateWnd();
  // A recreated window gets the focus on the outer control; it is handed on so that typing reaches
  // the inner edit.
  if (FInnerEdit && Focused()) FocusInnerControl();
}

void TcxCustomEdit::FocusInnerControl() {
  if (FInnerEdit && FInnerEdit->CanFocus()) FInnerEdit->SetFocus();
}

// ---------------------------------------------------------------------------------------
// TcxCustomEdit: mouse.

void TcxCustomEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The press that activated the editor went to the host, so Windows sees no double click here. A
  // left press while the timer runs is taken as the second one, except over a button, where it is
  // a plain press.
  if (Button == mbLeft && FDblClickTimer && FDblClickTimer->Enabled()) {
    FDblClickTimer->SetEnabled(false);
    if (GetButtonIndexAt(TPoint{X, Y}) == -1) DblClick();
  }
  TcxControl* guard = this;
  AddDestroyGuard(&guard);
  TcxContainer::MouseDown(Button, Shift, X, Y);
  if (!guard) return;
  RemoveDestroyGuard(&guard);
  // The button is remembered only if the inherited call has captured the mouse and drawn it
  // pressed. RefreshContainer forgets it once the capture is lost.
  if (Button == mbLeft && HandleAllocated() && GetCapture() == WindowHandle()) {
    Integer index = GetButtonIndexAt(TPoint{X, Y});
    if (index >= 0 && GetViewInfo()->Button(index)->State == ebsPressed) FCapturedButtonIndex = index;
  }
}

void TcxCustomEdit::MouseLeave(TControl* AControl) {
  TcxContainer::MouseLeave(AControl);
  TcxCustomEditViewInfo* vi = GetViewInfo();
  for (Integer i = 0; i < vi->ButtonCount(); ++i) {
    TcxEditButtonViewInfo* button = vi->Button(i);
    // Only hover highlighting is removed; a pressed button keeps its state while the mouse is
    // outside.
    if (button->State != ebsSelected) continue;
    button->State = ebsNormal;
    if (button->NativePart != 0) button->NativeState = 1;
    if (HandleAllocated()) InvalidateRect(WindowHandle(), &button->Bounds, TRUE);
  }
}

void TcxCustomEdit::Click() {
  // LockClick stops clicks here, which covers those caused by assigning a value.
  if (IsDestroying() || FClickLockCount > 0) return;
  if (IsLoading() && !CanClickWhileLoading()) return;
  TcxContainer::Click();
}

void TcxCustomEdit::DblClick() {
  // Without a window the point (-1, -1) is used, which is meant to hit no button.
  TPoint p = HandleAllocated() ? ScreenToClient(cxCurrentCursorPos()) : TPoint{-1, -1};
  if (GetButtonIndexAt(p) == -1) {
    TcxContainer::DblClick();
    return;
  }
  TShiftState shift = cxGetKeyboardShiftState();
  // Windows reports a fast second press as a double click. Over a button it is replayed as a
  // normal left press, so rapid clicking counts each time.
  shift.Include(ssLeft);
  MouseDown(mbLeft, shift, p.x, p.y);
  Click();
}

Integer TcxCustomEdit::GetButtonIndexAt(const TPoint& P) {
  TcxCustomEditViewInfo* vi = GetViewInfo();
  for (Integer i = 0; i < vi->ButtonCount(); ++i)
    if (PtInRect(&vi->Button(i)->Bounds, P)) return i;
  return -1;
}

// Turns the difference between two view states into button events. If button 2 was pressed and is
// now merely selected, it gets an up and a click; if the mouse was released elsewhere, it gets
// only the up.
void TcxCustomEdit::ProcessViewInfoChanges(TcxCustomEditViewInfo* AOld) {
  TcxCustomEditViewInfo* vi = GetViewInfo();
  if (AOld->PressedButton == vi->PressedButton && AOld->SelectedButton == vi->SelectedButton) return;
  if (AOld->PressedButton != -1) {
    DoButtonUp(AOld->PressedButton);
    if (AOld->PressedButton == vi->SelectedButton) DoButtonClick(AOld->PressedButton);
  }
  // A press is reported only when none was pressed before.
  if (vi->PressedButton != -1 && AOld->PressedButton == -1) DoButtonDown(vi->PressedButton);
}

bool TcxCustomEdit::CanUseMouseWheel(TShiftState AShift) {
  return !FIsInplace || GetActiveProperties()->UseMouseWheel() || AShift.Contains(ssCtrl);
}

bool TcxCustomEdit::IsOutOfSight() {
  TWinControl* parent = Parent();
  if (!FIsInplace || !parent) return false;
  TRect client = parent->ClientRect();
  TRect bounds = BoundsRect();
  TRect common;
  // IntersectRect returns zero when the rectangles do not overlap, so an editor that is even
  // partly visible is not out of sight.
  return !IntersectRect(&common, &bounds, &client);
}

void TcxCustomEdit::CMMouseWheel(TMessage& Message) {
  if (!IsOutOfSight()) {
    INHERITED_MESSAGE(Message);
    return;
  }
  // An in-place editor scrolled out of view passes the wheel to its host, so the user scrolls what
  // is visible.
  Message.Result = Parent()->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
}

void TcxCustomEdit::StopDoubleClickTimer(TObject* Sender) {
  if (FDblClickTimer) FDblClickTimer->SetEnabled(false);
}

// ---------------------------------------------------------------------------------------
// TcxCustomEdit: clipboard messages.

void TcxCustomEdit::WMCopy(TMessage& Message) { CopyToClipboard(); }

void TcxCustomEdit::WMCut(TMessage& Message) {
  FlagScope userChange(FIsUserChange, true);
  // Cutting from a read-only editor still copies the text but removes nothing.
  if (GetActiveProperties()->GetReadOnly())
    CopyToClipboard();
  else
    CutToClipboard();
}

void TcxCustomEdit::WMPaste(TMessage& Message) {
  if (GetActiveProperties()->GetReadOnly()) return;
  FlagScope userChange(FIsUserChange, true);
  PasteFromClipboard();
}

void TcxCustomEdit::CMShowingChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  if (Showing()) AdjustInnerControlBounds();
}

void TcxCustomEdit::WndProc(TMessage& Message) {
  // While the window shape is being set the frame stays as it is.
  if (Message.Msg == WM_NCCALCSIZE && FUpdatingShape) {
    Message.Result = 0;
    return;
  }
  TcxContainer::WndProc(Message);
}

// ---------------------------------------------------------------------------------------
// TcxCustomEdit: view recalculation and size.

TcxCustomEditViewData* TcxCustomEdit::CreateViewData() {
  TcxCustomEditViewData* viewData = GetActiveProperties()->CreateViewData(GetStyle(), FIsInplace);
  viewData->Edit = IsDestroyingOrInnerEditMissing() ? nullptr : this;
  viewData->WindowHandle = HandleAllocated() ? WindowHandle() : nullptr;
  return viewData;
}

void TcxCustomEdit::InitializeViewData(TcxCustomEditViewData* AViewData) {
  AViewData->Enabled = Enabled();
  AViewData->Focused = IsFocusedForDisplay();
  // A hidden scroll bar is passed as null, so no space is reserved for it.
  AViewData->HScrollBar = (HScrollBar() && HScrollBar()->Visible()) ? HScrollBar() : nullptr;
  AViewData->VScrollBar = (VScrollBar() && VScrollBar()->Visible()) ? VScrollBar() : nullptr;
  AViewData->InnerEdit = FInnerEdit;
  AViewData->IsDesigning = IsDesigning();
}

void TcxCustomEdit::CalculateEditViewInfo(const TPoint& P, TcxMouseButton AButton, TShiftState AShift,
                                          bool AIsMouseEvent) {
  TObjectPtr<TcxCustomEditViewData> viewData(CreateViewData());
  InitializeViewData(viewData.get());
  // The view data is temporary; the results stay in the object returned by GetViewInfo.
  viewData->Calculate(GetCanvas(), TRect{0, 0, Width(), Height()}, P, AButton, AShift, GetViewInfo(), AIsMouseEvent);
}

void TcxCustomEdit::CalculateViewInfo(const TPoint& P, bool AHotTestAllowed) {
  // When hot tracking is not wanted, the left button is reported as held, which keeps a button
  // from being highlighted.
  CalculateEditViewInfo(P, cxmbNone, AHotTestAllowed ? TShiftState() : TShiftState{ssLeft}, false);
}

void TcxCustomEdit::CalculateViewInfoAtCursor() {
  TPoint p = HandleAllocated() ? ScreenToClient(cxCurrentCursorPos()) : TPoint{-1, -1};
  CalculateEditViewInfo(p, cxmbNone, cxGetKeyboardShiftState(), false);
}

// Recomputes the view and brings the screen in line with it. It returns false if there is no
// usable window, or if a mouse event changed nothing visible.
bool TcxCustomEdit::RefreshContainer(const TPoint& P, TcxMouseButton AButton, TShiftState AShift,
                                     bool AIsMouseEvent) {
  if (!HandleAllocated() || ControlState().Contains(csDestroyingHandle) || IsDestroying()) return false;
  if (FCapturedButtonIndex != -1 && GetCapture() != WindowHandle()) FCapturedButtonIndex = -1;
  TObjectPtr<TcxCustomEditViewInfo> copy;
  if (AIsMouseEvent) {
    copy.reset(createOfClass<TcxCustomEditViewInfo>(GetActiveProperties()->GetViewInfoClass(), nullptr));
    // The old state is copied before the calculation overwrites it. Repaint compares with it, and
    // ProcessViewInfoChanges derives the button events from it.
    copy->AssignFrom(GetViewInfo());
  }
  CalculateEditViewInfo(P, AButton, AShift, AIsMouseEvent);
  TRect excluded{0, 0, 0, 0};
  // The inner edit paints its own area, so the editor must not draw over it.
  if (FInnerEdit && FInnerEdit->Visible()) excluded = FInnerEdit->BoundsRect();
  bool changed = GetViewInfo()->Repaint(this, copy.get(), excluded);
  if (copy && !changed) return false;
  AdjustInnerControlBounds();
  {
    // Setting the region makes Windows ask for the frame size again; WndProc answers that directly
    // while this flag is set.
    FlagScope shape(FUpdatingShape, true);
    cxSetEditWindowRegion(GetViewInfo(), this);
  }
  // Last, because button handlers can run code of the application, which should find the layout
  // finished.
  if (copy) ProcessViewInfoChanges(copy.get());
  return true;
}

// Narrows the client area by the visible buttons. With a client area from 0 to 100, a left button
// ending at 17 and a right one starting at 83, the result runs from 17 to 83.
TRect TcxCustomEditViewInfo::ClientAreaWithoutButtons() const {
  TRect area = ClientRect;
  for (const auto& button : ButtonsInfo) {
    if (IsRectEmpty(&button->VisibleBounds)) continue;
    if (button->LeftAlignment)
      area.left = std::max<LONG>(area.left, button->VisibleBounds.right);
    else
      area.right = std::min<LONG>(area.right, button->VisibleBounds.left);
  }
  // Buttons wider than the client area would give a negative width; it becomes zero instead.
  if (area.right < area.left) area.right = area.left;
  return area;
}

void TcxCustomEdit::AdjustInnerControlBounds() {
  if (!HandleAllocated()) return;
  TObjectPtr<TcxCustomEditViewData> viewData(CreateViewData());
  InitializeViewData(viewData.get());
  TRect extent = viewData->GetEditExtent(GetViewInfo());
  TcxEditSizeProperties sizeProperties;
  GetEditSizeProperties(sizeProperties);
  TSize size{0, 0};
  viewData->GetEditSize(GetCanvas(), GetEditValue(), sizeProperties, size);
  if (FAutoSize && CanAutoSizeEditor()) {
    Integer width = CanAutoWidth() ? size.cx : Width();
    // Resizing only on a real difference keeps this from triggering itself again through the
    // resize messages.
    if (size.cy != Height() || width != Width()) SetBounds(Left(), Top(), width, size.cy);
  }
  if (FInnerEdit) AdjustInnerEditPosition(Height() - extent.top - extent.bottom);
}

void TcxCustomEdit::AdjustInnerEditPosition(Integer AHeight) {
  if (!FInnerEdit) return;
  const TRect& client = GetViewInfo()->ClientRect;
  FInnerEdit->SetBounds(client.left, client.top, client.right - client.left, client.bottom - client.top);
  Realign();
}

bool TcxCustomEdit::CanResize(Integer& NewWidth, Integer& NewHeight) {
  bool allowed = TcxContainer::CanResize(NewWidth, NewHeight);
  if (allowed && FAutoSize && !IsLoading() && HandleAllocated() && CanAutoSizeEditor()) {
    TObjectPtr<TcxCustomEditViewData> viewData(CreateViewData());
    InitializeViewData(viewData.get());
    TcxEditSizeProperties sizeProperties;
    GetEditSizeProperties(sizeProperties);
    // Measured with the proposed width, not the present one, because the needed height can depend
    // on it. The proposed height is then replaced.
    sizeProperties.Width = NewWidth;
    TSize size{0, 0};
    viewData->GetEditSize(GetCanvas(), GetEditValue(), sizeProperties, size);
    NewHeight = size.cy;
  }
  return allowed;
}

void TcxCustomEdit::SetAutoSize(bool Value) {
  if (FIsInplace || Value == FAutoSize) return;
  FAutoSize = Value;
  if (Value) {
    AdjustInnerControlBounds();
    RefreshAtCursor(false);
  }
}

TRect TcxCustomEdit::GetHotTrackArea() { return cxGetEditHotTrackArea(GetViewInfo(), TRect{0, 0, Width(), Height()}); }

// ---------------------------------------------------------------------------------------
// TcxCustomEdit: in-place activation.

void TcxCustomEdit::InitializeEditDataIfCleared(TcxCustomEditData* AData) {
  // Only data that belongs to this activation and was cleared is initialised, so state kept by the
  // host for a cell survives repeated activation.
  if (!AData || AData != FEditData || !AData->Cleared()) return;
  InitializeEditData(AData);
  AData->SetCleared(false);
}

void TcxCustomEdit::Activate(TcxCustomEditData*& AEditData) {
  // Created on first use and returned through the reference, so the host can pass the same object
  // next time.
  if (!AEditData && GetEditDataClass()) AEditData = static_cast<TcxCustomEditData*>(GetEditDataClass()->CreateInstance(this));
  FEditData = AEditData;
  InitializeEditDataIfCleared(AEditData);
  SetVisible(true);
  if (HandleAllocated() && CanFocus()) {
    SetFocus();
    if (GetActiveProperties()->AutoSelect()) SelectAllText();
  }
  SyncDisplayFromEditValue();
  // Last, because focusing and filling the display can set the modified flags; a fresh activation
  // must start unmodified.
  SetModified(false);
}

// Activates the editor and then passes on the key that opened it. The inner edit's window
// procedure is replaced meanwhile, and the local struct puts it back even if activation throws.
void TcxCustomEdit::ActivateByKey(char AKey, TcxCustomEditData*& AEditData) {
  SubclassInnerEdit();
  struct Restore {
    TcxCustomEdit* Edit;
    ~Restore() { Edit->RestoreInnerEditWindowProc(); }
  } restore{this};
  Activate(AEditData);
  if (CanSendActivationChar(AKey)) cxSendChar(this, AKey);
}

void TcxCustomEdit::ActivateByMouse(TShiftState AShift, Integer X, Integer Y, TcxCustomEditData*& AEditData) {
  Activate(AEditData);
  // X and Y are in the parent's coordinates and are shifted to the editor's own: 130 with the
  // editor at 100 becomes 30.
  TPoint p{X - Left(), Y - Top()};
  if (HandleAllocated()) {
    LPARAM point = MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
    if (AShift.Contains(ssLeft)) {
      SendMessageA(WindowHandle(), WM_LBUTTONDOWN, cxShiftStateToMouseKeys(AShift), point);
      // The user may have let go before the editor took the press. The button-up then went
      // elsewhere, and the capture would otherwise stay with the editor.
      if (GetCapture() == WindowHandle() && !(GetKeyState(VK_LBUTTON) & 0x8000)) ReleaseCapture();
    } else {
      SendMessageA(WindowHandle(), WM_LBUTTONUP, cxShiftStateToMouseKeys(AShift), point);
    }
  }
  if (FDblClickTimer) FDblClickTimer->SetEnabled(true);
}

bool TcxCustomEdit::Deactivate() {
  // Invalid text with an error message raises here, so the display is not overwritten and the user
  // can correct it.
  ValidateInput(true);
  SyncDisplayFromEditValue();
  FValidated = true;
  return true;
}

namespace {
const char* const innerEditProp = "cxEditInnerEditOwner";
}

// Windows calls this without an object, so the editor is found through a property on the window.
// Without one, or without a saved procedure, the default handling applies.
LRESULT CALLBACK TcxCustomEdit::innerEditSubclassProc(HWND AWnd, UINT AMsg, WPARAM AWParam, LPARAM ALParam) {
  auto* edit = static_cast<TcxCustomEdit*>(GetPropA(AWnd, innerEditProp));
  if (!edit || !edit->FSavedInnerEditWndProc) return DefWindowProcA(AWnd, AMsg, AWParam, ALParam);
  TMessage message{AMsg, AWParam, ALParam, 0};
  // An exception must not travel through the window system's call, so it is reported to the
  // application here.
  try {
    edit->CallInnerEditWindowProc(message);
  } catch (...) {
    if (Application) Application->HandleException(edit);
  }
  return message.Result;
}

void TcxCustomEdit::SubclassInnerEdit() {
  // A second call must not get through: it would save this procedure as the original one, and each
  // message would then call itself without end.
  if (!FInnerEdit || !FInnerEdit->HandleAllocated() || FSavedInnerEditWndProc) return;
  HWND wnd = FInnerEdit->WindowHandle();
  // The property is set before the procedure is replaced, so the first message already finds its
  // editor.
  SetPropA(wnd, innerEditProp, this);
  FSavedInnerEditWndProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&innerEditSubclassProc)));
}

void TcxCustomEdit::CallInnerEditWindowProc(TMessage& Message) {
  if (!FInnerEdit || !FSavedInnerEditWndProc) return;
  Message.Result = CallWindowProcA(FSavedInnerEditWndProc, FInnerEdit->WindowHandle(), Message.Msg, Message.WParam,
                                   Message.LParam);
}

void TcxCustomEdit::RestoreInnerEditWindowProc() {
  if (!FSavedInnerEditWndProc) return;
  // If the window is gone there is nothing to restore, and only the saved pointer is dropped.
  // Otherwise the procedure goes back before the property is removed.
  if (FInnerEdit && FInnerEdit->HandleAllocated()) {
    HWND wnd = FInnerEdit->WindowHandle();
    SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FSavedInnerEditWndProc));
    RemovePropA(wnd, innerEditProp);
  }
  FSavedInnerEditWndProc = nullptr;
}

TcxContainerStyleValues TcxCustomEdit::GetUnusedStyleValues() {
  return TcxContainerStyleValues{svButtonStyle, svButtonTransparency, svPopupBorderStyle};
}

// ---------------------------------------------------------------------------------------
// TcxInplaceEditList.

RTL_IMPLEMENT_CLASS(TcxInplaceEditList)

TcxCustomEdit* TcxInplaceEditList::CreateEdit(TClass APropertiesClass) {
  // A temporary properties object is made only to ask it for the matching editor class.
  TObjectPtr<TcxCustomEditProperties> probe(
      static_cast<TcxCustomEditProperties*>(APropertiesClass->CreateInstance(static_cast<TPersistent*>(nullptr))));
  TClass editClass = probe->GetEditClass();
  probe.reset();
  TcxCustomEdit* edit = TcxCustomEdit::CreateInplace(editClass, nullptr, true);
  edit->SetVisible(false);
  return edit;
}

void TcxInplaceEditList::Clear() {
  while (!FItems.empty()) freeItem(FItems.size() - 1);
}

TcxInplaceEditList::TcxInplaceEditListItem* TcxInplaceEditList::FindItem(TcxCustomEditProperties* AProperties) const {
  for (auto& item : FItems)
    if (item->Properties == AProperties) return item.get();
  return nullptr;
}

TcxCustomEdit* TcxInplaceEditList::FindEdit(TcxCustomEditProperties* AProperties) const {
  TcxInplaceEditListItem* item = FindItem(AProperties);
  return item ? item->Edit.get() : nullptr;
}

// Returns the editor for a properties object and creates it on first use. The list keeps
// ownership, so callers must not free the result.
TcxCustomEdit* TcxInplaceEditList::GetEdit(TcxCustomEditProperties* AProperties) {
  TcxCustomEdit* edit = FindEdit(AProperties);
  if (!edit) {
    auto item = std::make_unique<TcxInplaceEditListItem>();
    item->Edit.reset(CreateEdit(AProperties->ClassType()));
    item->Properties = AProperties;
    edit = item->Edit.get();
    FItems.push_back(std::move(item));
  }
  // Loading settings into a reused editor is no user change; unlocking with false drops the events
  // it caused.
  auto lock = makeLock([edit](bool ALock) { edit->LockChangeEvents(ALock, false); });
  // Done on each call, not just on creation, so changes made to the properties since the last use
  // arrive as well.
  edit->SetProperties(AProperties);
  return edit;
}

TcxCustomEdit* TcxInplaceEditList::GetEditByClass(TClass APropertiesClass) {
  for (auto& item : FItems)
    if (item->Edit->GetActiveProperties()->ClassType() == APropertiesClass) return item->Edit.get();
  TObjectPtr<TcxCustomEditProperties> probe(
      static_cast<TcxCustomEditProperties*>(APropertiesClass->CreateInstance(static_cast<TPersistent*>(nullptr))));
  TClass editClass = probe->GetEditClass();
  probe.reset();
  auto item = std::make_unique<TcxInplaceEditListItem>();
  item->Edit.reset(TcxCustomEdit::CreateInplace(editClass, nullptr, true));
  // There is no caller's properties object here, so the editor's own one serves as the key.
  item->Properties = item->Edit->OwnProperties();
  TcxCustomEdit* edit = item->Edit.get();
  FItems.push_back(std::move(item));
  return edit;
}

void TcxInplaceEditList::RemoveItem(TcxCustomEditProperties* AProperties) {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i]->Properties == AProperties) {
      freeItem(i);
      return;
    }
}

void TcxInplaceEditList::freeItem(size_t AIndex) {
  // The item leaves the list before its editor is destroyed, so code run by that destruction finds
  // no half-dead entry.
  std::unique_ptr<TcxInplaceEditListItem> item = std::move(FItems[AIndex]);
  FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(AIndex));
  item.reset();
}

// ---------------------------------------------------------------------------------------
// Shared routines.

TShiftState cxMouseButtonToShift(TMouseButton AButton) {
  switch (AButton) {
    case mbLeft: return TShiftState{ssLeft};
    case mbRight: return TShiftState{ssRight};
    // A button that is neither left nor right counts as middle; cxEditMouseButtonToShift below has
    // an empty result for no button.
    default: return TShiftState{ssMiddle};
  }
}

TShiftState cxEditMouseButtonToShift(TcxMouseButton AButton) {
  switch (AButton) {
    case cxmbLeft: return TShiftState{ssLeft};
    case cxmbRight: return TShiftState{ssRight};
    case cxmbMiddle: return TShiftState{ssMiddle};
    default: return TShiftState();
  }
}

// Builds the key mask that mouse messages carry in wParam. Alt has no bit there and is lost.
WPARAM cxShiftStateToMouseKeys(TShiftState AShift) {
  WPARAM keys = 0;
  if (AShift.Contains(ssShift)) keys |= MK_SHIFT;
  if (AShift.Contains(ssCtrl)) keys |= MK_CONTROL;
  if (AShift.Contains(ssLeft)) keys |= MK_LBUTTON;
  if (AShift.Contains(ssMiddle)) keys |= MK_MBUTTON;
  if (AShift.Contains(ssRight)) keys |= MK_RBUTTON;
  return keys;
}

void cxMaxSize(TSize& ASize, const TSize& ASize2) {
  // Width and height are taken separately: 10 by 40 and 30 by 20 give 30 by 40.
  ASize.cx = std::max(ASize.cx, ASize2.cx);
  ASize.cy = std::max(ASize.cy, ASize2.cy);
}

bool cxVarEqualSameType(const Variant& AValue1, const Variant& AValue2) {
  return VarType(AValue1) == VarType(AValue2) && cxVariantsEqual(AValue1, AValue2);
}

void cxSendKeyDown(TWinControl* AControl, Word AKey) {
  if (AControl && AControl->HandleAllocated()) SendMessageA(AControl->WindowHandle(), WM_KEYDOWN, AKey, 0);
}

void cxSendChar(TWinControl* AControl, char AChar) {
  // The cast avoids sign extension: byte 233 is sent as 233 and not as a huge value.
  if (AControl && AControl->HandleAllocated())
    SendMessageA(AControl->WindowHandle(), WM_CHAR, static_cast<unsigned char>(AChar), 0);
}

// The union is stored in ARegion; ARegion2 is unchanged and still belongs to the caller.
void cxAddToRegion(HRGN ARegion, HRGN ARegion2) { CombineRgn(ARegion, ARegion, ARegion2, RGN_OR); }

bool cxIsRegionEmpty(HRGN ARegion) {
  RECT box;
  GetRgnBox(ARegion, &box);
  return IsRectEmpty(&box) != FALSE;
}

void cxRemovePendingChar(HWND AWnd) {
  MSG msg;
  // PeekMessage returns WM_QUIT even when a filter is given, and it has then been taken from the
  // queue. It is posted again, or the application would not end.
  if (PeekMessageA(&msg, AWnd, WM_CHAR, WM_CHAR, PM_REMOVE) && msg.message == WM_QUIT)
    PostQuitMessage(static_cast<int>(msg.wParam));
}

// ---------------------------------------------------------------------------------------
// The unit's life.

namespace cxEditUnit {

void Initialize() {
  // The test makes a second call harmless and keeps a list that already exists.
  if (!cxEditPropertiesList) cxEditPropertiesList = new TList();
  // Filter texts honour run-time overrides from now on.
  SetFilterResourceStringHook(&cxGetResourceString);
}

void Finalize() {
  // The hook is removed only if it is still this one, so another one installed later stays in
  // place.
  if (GetFilterResourceStringHook() == &cxGetResourceString) SetFilterResourceStringHook(nullptr);
  cxEditInternal::FreeEditorRegistry();
  cxEditInternal::FreeDefaultEditRepository();
  FreeAndNil(cxEditPropertiesList);
}

}  // namespace cxEditUnit
