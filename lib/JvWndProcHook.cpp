/*
 * Puts itself between a control and its window procedure, so that several handlers can see each
 * message before and after the control does. TJvWndProcHook keeps one TJvHookInfos per hooked
 * control and registers handlers with it; TJvHookInfos swaps the control's WindowProc and walks
 * its two chains for every message. When a control is destroyed, its TJvHookInfos passes from the
 * controller's list to the TJvReleaser, which frees it on a posted message, as one of its
 * dispatches may still be on the stack. TJvWindowHook registers its two Run methods with the
 * shared controller and turns the calls into events.
 */
#include "lib/JvWndProcHook.h"

#include <algorithm>
#include <memory>

#include "platform/gui/Forms.h"
#include "platform/rtl/UnitPtr.h"

RTL_IMPLEMENT_CLASS(TJvHookInfos)
RTL_IMPLEMENT_CLASS(TJvWndProcHook)
RTL_IMPLEMENT_CLASS(TJvReleaser)

namespace {
// Made on first use, freed when the unit ends.
UnitPtr<TJvWndProcHook> globalHook;
UnitPtr<TJvReleaser> releaser;
}  // namespace

TJvWndProcHook* JvGlobalWndProcHook() {
  if (!globalHook) globalHook = std::make_unique<TJvWndProcHook>(nullptr);
  return globalHook.get();
}

TJvReleaser* JvReleaserInstance() {
  if (!releaser) releaser = std::make_unique<TJvReleaser>();
  return releaser.get();
}

// ---------------------------------------------------------------------------------------
// TJvHookInfos

TJvHookInfos::TJvHookInfos(TControl* AControl) : control_(AControl) {}

// Leaves the controller's list first, then gives the control its procedure back. RemoveHook does
// not touch a control already marked destroyed.
TJvHookInfos::~TJvHookInfos() {
  SetController(nullptr);
  RemoveHook();
}

void TJvHookInfos::SetController(TJvWndProcHook* Value) {
  if (controller_ == Value) return;
  if (controller_ && controller_->list_) {
    auto& list = *controller_->list_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  controller_ = Value;
  if (controller_) {
    if (!controller_->list_) controller_->list_ = std::make_unique<std::vector<TJvHookInfos*>>();
    controller_->list_->push_back(this);
  }
}

// Equal handlers are not merged: one added twice runs twice per message and takes two removals.
void TJvHookInfos::AddHandler(TJvHookOrder Order, const TJvControlHook& Hook) {
  auto entry = std::make_unique<Entry>();
  entry->Hook = Hook;
  Entry* e = entry.get();
  if (tails_[Order]) tails_[Order]->Next = std::move(entry);
  else heads_[Order] = std::move(entry);
  tails_[Order] = e;
  // A dispatch level whose cursor has run off the end of this phase picks the new entry
  // up, so a handler added by the last handler of a phase still runs in that dispatch.
  for (Integer i = 0; i < depth_; ++i)
    if (levels_[i].Cursor[Order] == nullptr) levels_[i].Cursor[Order] = e;
}

void TJvHookInfos::RemoveHandler(TJvHookOrder Order, const TJvControlHook& Hook) {
  // prev trails e by one entry, so it is null when the match is the head. It then gives both the
  // link to repair and the new tail.
  Entry* prev = nullptr;
  Entry* e = heads_[Order].get();
  while (e && !(e->Hook == Hook)) {
    prev = e;
    e = e->Next.get();
  }
  if (e) {
    // The link that holds the entry takes its successor; the entry goes at the end of the block.
    std::unique_ptr<Entry>& link = prev ? prev->Next : heads_[Order];
    std::unique_ptr<Entry> removed = std::move(link);
    // Moving Next out first detaches the rest of the chain, which would otherwise be freed along
    // with the removed entry. With A, B, C and a level whose cursor is on B, removing B links A to
    // C and puts that cursor on C; had B been last, the cursor becomes null and the phase ends.
    link = std::move(removed->Next);
    if (tails_[Order] == e) tails_[Order] = prev;
    for (Integer i = 0; i < depth_; ++i)
      if (levels_[i].Cursor[Order] == e) levels_[i].Cursor[Order] = link.get();
  }
  if (Empty()) RemoveHook();
}

void TJvHookInfos::InstallHook() {
  // A second install would save HookedWindowProc itself as the old procedure, and each message
  // would then recurse without end.
  if (hooked_ || controlDestroyed_) return;
  oldWndProc_ = control_->WindowProc();
  control_->SetWindowProc(TWndMethod(this, &TJvHookInfos::HookedWindowProc));
  hooked_ = true;
}

void TJvHookInfos::RemoveHook() {
  // oldWndProc_ keeps its value here, so a dispatch whose before handler removed the last entry
  // can still pass its message on to the control.
  if (hooked_ && !controlDestroyed_) {
    control_->SetWindowProc(oldWndProc_);
    hooked_ = false;
  }
}

void TJvHookInfos::MarkControlDestroyed() {
  if (controlDestroyed_) return;
  controlDestroyed_ = true;
  // Emptied so that a dispatch still running, or a late message, no longer calls into the dying
  // control.
  oldWndProc_ = TWndMethod();
  SetController(nullptr);
  // From here the releaser owns this object. It must stay valid until the dispatches on the stack
  // return, since they read controlDestroyed_ and depth_ after each handler.
  JvReleaserInstance()->ReleaseLater(this);
}

bool TJvHookInfos::runPhase(TJvHookOrder Order, Integer LevelIndex, TMessage& Msg) {
  // The level is indexed anew each time instead of held by reference: a handler may cause a nested
  // dispatch, which can resize levels_ and move its elements.
  levels_[LevelIndex].Cursor[Order] = heads_[Order].get();
  while (Entry* e = levels_[LevelIndex].Cursor[Order]) {
    // The cursor moves on before the call, so removals and additions made by the handler act on
    // the entry still to come.
    levels_[LevelIndex].Cursor[Order] = e->Next.get();
    // The handler may remove its own entry: call a copy.
    TJvControlHook hook = e->Hook;
    if (hook(Msg) || controlDestroyed_) return true;
  }
  return false;
}

void TJvHookInfos::HookedWindowProc(TMessage& Msg) {
  // A before handler that ends the dispatch without setting a result thus returns 0 to the sender.
  Msg.Result = 0;
  // Grows only when nesting goes deeper than before: the size goes 0, 2, 6, 14 and is never
  // reduced.
  if (depth_ >= static_cast<Integer>(levels_.size())) levels_.resize((levels_.size() + 1) * 2);
  const Integer level = depth_++;
  struct PopLevel {
    Integer& depth;
    // Runs on every way out, early returns and exceptions included, so the next message starts at
    // the right level.
    ~PopLevel() {
      if (depth > 0) --depth;
    }
  } pop{depth_};
  if (runPhase(hoBeforeMsg, level, Msg)) return;
  if (oldWndProc_) oldWndProc_(Msg);
  if (controlDestroyed_) return;
  runPhase(hoAfterMsg, level, Msg);
}

// ---------------------------------------------------------------------------------------
// TJvWndProcHook

TJvWndProcHook::TJvWndProcHook(TComponent* AOwner) : TComponent(AOwner) {}

TJvWndProcHook::~TJvWndProcHook() {
  if (list_) {
    while (!list_->empty()) delete list_->back();  // each leaves the list
    list_.reset();
  }
}

TJvHookInfos* TJvWndProcHook::FindHookInfos(TControl* AControl) const {
  if (!list_) return nullptr;
  for (TJvHookInfos* infos : *list_)
    if (infos->Control() == AControl) return infos;
  return nullptr;
}

bool TJvWndProcHook::RegisterHandler(TControl* AControl, TJvHookOrder Order, const TJvControlHook& Hook) {
  if (!AControl || AControl->ComponentState().Contains(csDestroying) || !Hook.Assigned()) return false;
  if (!list_) list_ = std::make_unique<std::vector<TJvHookInfos*>>();
  TJvHookInfos* infos = FindHookInfos(AControl);
  // The chains stay listed even after both become empty, so registering again for the same control
  // reuses them and asks for the free notification only once.
  if (!infos) {
    infos = new TJvHookInfos(AControl);
    infos->SetController(this);
    AControl->FreeNotification(this);
  }
  infos->AddHandler(Order, Hook);
  infos->InstallHook();
  return true;
}

bool TJvWndProcHook::UnregisterHandler(TControl* AControl, TJvHookOrder Order, const TJvControlHook& Hook) {
  if (!AControl || !Hook.Assigned() || !list_) return false;
  TJvHookInfos* infos = FindHookInfos(AControl);
  if (!infos) return false;
  infos->RemoveHandler(Order, Hook);
  return true;
}

void TJvWndProcHook::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Compared by address only: the control may be half destroyed here, when its class no
  // longer answers as a control.
  if (Operation == opRemove && list_) {
    for (TJvHookInfos* infos : *list_)
      if (static_cast<TComponent*>(infos->Control()) == AComponent) {
        infos->MarkControlDestroyed();
        // MarkControlDestroyed has just erased this element from the list being walked, so the
        // loop must not go on.
        break;
      }
  }
}

// ---------------------------------------------------------------------------------------
// TJvReleaser

TJvReleaser::~TJvReleaser() {
  // Taken out of the list first: what they reach as they go finds none of them waiting.
  std::vector<std::unique_ptr<TObject>> pending;
  pending.swap(waiting_);
  pending.clear();
  if (handle_) DeallocateHWnd(handle_);
}

bool TJvReleaser::IsWaiting(TObject* Obj) const {
  return std::any_of(waiting_.begin(), waiting_.end(),
                     [Obj](const std::unique_ptr<TObject>& Waiting) { return Waiting.get() == Obj; });
}

// Takes ownership of Obj, which must have been created with new and must not be deleted by the
// caller afterwards.
void TJvReleaser::ReleaseLater(TObject* Obj) {
  if (IsWaiting(Obj)) return;
  waiting_.emplace_back(Obj);
  // The window is made on the first release and serves only to receive the posted messages.
  if (!handle_) handle_ = AllocateHWnd(TWndMethod(this, &TJvReleaser::wndProc));
  PostMessageA(handle_, CM_RELEASE_LATER, reinterpret_cast<WPARAM>(Obj), 0);
}

void TJvReleaser::wndProc(TMessage& Msg) {
  if (Msg.Msg == CM_RELEASE_LATER) {
    auto* obj = reinterpret_cast<TObject*>(Msg.WParam);
    // The address in the message is only compared, not followed, until it is found among the
    // waiting objects. A message for an object no longer waiting does nothing.
    auto it = std::find_if(waiting_.begin(), waiting_.end(),
                           [obj](const std::unique_ptr<TObject>& Waiting) { return Waiting.get() == obj; });
    if (it != waiting_.end()) {
      // Out of the list before it goes.
      std::unique_ptr<TObject> owned = std::move(*it);
      waiting_.erase(it);
    }
    return;
  }
  Msg.Result = DefWindowProcA(handle_, Msg.Msg, Msg.WParam, Msg.LParam);
}

// ---------------------------------------------------------------------------------------
// TJvWindowHook

RTL_BEGIN_CLASS(TJvWindowHook)
using H = TJvWindowHook;
// The default matches the initial value of active_; change both together. The setters can run in
// any order, since each registers only what the others have already made possible.
b.Property("Active", &H::Active, &H::SetActive).Default(true);
b.Property("Control", &H::Control, &H::SetControl).Stored(&H::IsControlStored);
b.Property("BeforeMessage", &H::BeforeMessage, &H::SetBeforeMessage);
b.Property("AfterMessage", &H::AfterMessage, &H::SetAfterMessage);
RTL_END_CLASS

TJvWindowHook::TJvWindowHook(TComponent* AOwner) : TJvComponent(AOwner) {}

// The registered handlers point at this object, so they are withdrawn while control_ is still
// known. SetControl then finds the hook inactive and registers nothing again.
TJvWindowHook::~TJvWindowHook() {
  SetActive(false);
  SetControl(nullptr);
}

bool TJvWindowHook::RunBeforeMessage(TMessage& Msg) {
  bool handled = false;
  if (beforeMessage_) beforeMessage_(this, Msg, handled);
  return handled;
}

bool TJvWindowHook::RunAfterMessage(TMessage& Msg) {
  bool handled = false;
  if (afterMessage_) afterMessage_(this, Msg, handled);
  return handled;
}

// Only assigned events get a handler, so a control without events is not hooked on their account.
// With no control the registration is refused but active_ is still set, and SetControl registers
// later.
void TJvWindowHook::SetActive(bool Value) {
  if (active_ == Value) return;
  if (!ComponentState().Contains(csDesigning)) {
    TJvWndProcHook* hook = JvGlobalWndProcHook();
    const TJvControlHook after(this, &TJvWindowHook::RunAfterMessage);
    const TJvControlHook before(this, &TJvWindowHook::RunBeforeMessage);
    if (Value) {
      if (afterMessage_) hook->RegisterHandler(control_, hoAfterMsg, after);
      if (beforeMessage_) hook->RegisterHandler(control_, hoBeforeMsg, before);
    } else {
      if (afterMessage_) hook->UnregisterHandler(control_, hoAfterMsg, after);
      if (beforeMessage_) hook->UnregisterHandler(control_, hoBeforeMsg, before);
    }
  }
  active_ = Value;
}

void TJvWindowHook::SetAfterMessage(const TJvHookMessageEvent& Value) {
  if (active_ && !ComponentState().Contains(csDesigning)) {
    const TJvControlHook after(this, &TJvWindowHook::RunAfterMessage);
    // What is registered is RunAfterMessage, which reads the event at each call. Swapping one
    // assigned event for another therefore needs no new registration; only going from unassigned
    // to assigned, or back, does.
    if (Value && !afterMessage_) JvGlobalWndProcHook()->RegisterHandler(control_, hoAfterMsg, after);
    else if (!Value && afterMessage_) JvGlobalWndProcHook()->UnregisterHandler(control_, hoAfterMsg, after);
  }
  afterMessage_ = Value;
}

void TJvWindowHook::SetBeforeMessage(const TJvHookMessageEvent& Value) {
  if (active_ && !ComponentState().Contains(csDesigning)) {
    const TJvControlHook before(this, &TJvWindowHook::RunBeforeMessage);
    if (Value && !beforeMessage_) JvGlobalWndProcHook()->RegisterHandler(control_, hoBeforeMsg, before);
    else if (!Value && beforeMessage_) JvGlobalWndProcHook()->UnregisterHandler(control_, hoBeforeMsg, before);
  }
  beforeMessage_ = Value;
}

void TJvWindowHook::SetControl(TControl* Value) {
  if (control_ == Value) return;
  const bool wasActive = active_;
  // Unregisters from the old control before control_ changes, because SetActive works on the
  // current control_. The saved state is applied again once the new control is in place.
  SetActive(false);
  if (control_) control_->RemoveFreeNotification(this);
  if (Value && Value->ComponentState().Contains(csDestroying)) {
    control_ = nullptr;
    return;
  }
  control_ = Value;
  if (control_) control_->FreeNotification(this);
  SetActive(wasActive);
}

void TJvWindowHook::Notification(TComponent* AComponent, TOperation Operation) {
  TJvComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && (AComponent == control_ || AComponent == Owner() || !Owner())) SetControl(nullptr);
}

bool TJvWindowHook::isForm() const {
  return control_ && control_ == Owner() && control_->InheritsFrom(TCustomForm::StaticClass());
}

bool TJvWindowHook::IsControlStored() const { return control_ && !isForm(); }

void TJvWindowHook::DefineProperties(TFiler* Filer) {
  TJvComponent::DefineProperties(Filer);
  bool hasData = isForm();
  // With an ancestor, the flag is written only when it differs: if both are attached to their
  // owner form, nothing is stored.
  if (auto* ancestor = dynamic_cast<TJvWindowHook*>(Filer->Ancestor())) hasData = ancestor->isForm() != isForm();
  Filer->DefineProperty(
      "IsForm",
      [this](TReader* Reader) {
        if (Reader->ReadBoolean() && Owner() && Owner()->InheritsFrom(TCustomForm::StaticClass()))
          SetControl(static_cast<TControl*>(Owner()));
      },
      [this](TWriter* Writer) { Writer->WriteBoolean(isForm()); }, hasData);
}

namespace JvWndProcHookUnit {
void Initialize() {}
// The releaser goes first: the chains it still holds leave the controller's list.
void Finalize() {
  releaser.reset();
  globalHook.reset();
}
}  // namespace JvWndProcHookUnit
