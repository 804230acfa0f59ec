/*
 * Runs user-interface commands and keeps the clients that show them in step. A client's link
 * starts an action, which updates itself, tests its enabled state and is then offered to its list,
 * the application hook, its own handler and the hook that dispatches to targets, until one handles
 * it. In the other direction, a property setter tells the links, stores the value and then
 * announces the change to links and list. Links, actions and lists hold plain pointers to each
 * other, so both ends must be joined and parted together through the register, add and remove
 * methods.
 */
#include "platform/gui/ActnList.h"

#include <algorithm>

#include "platform/gui/Menus.h"
#include "platform/rtl/Scoped.h"

// Its members start null, so each use below tests the pointer first and passes over an unset hook
// as "not handled".
TActionApplicationHooks ActionApplicationHooks;

RTL_IMPLEMENT_CLASS(EActionError)

// =======================================================================================
// TBasicActionLink
// =======================================================================================

RTL_IMPLEMENT_CLASS(TBasicActionLink)

TBasicActionLink::TBasicActionLink(TObject* AClient) { AssignClient(AClient); }

// The action holds a plain pointer to this link, so the link must leave the action's client list
// before it goes. If the action went first, its destructor has already nulled action_ and nothing
// is left to do.
TBasicActionLink::~TBasicActionLink() {
  if (action_) action_->UnRegisterChanges(this);
}

void TBasicActionLink::Change() {
  if (onChange_) onChange_(action_);
}

// The component is set before the action runs so that handlers can read ActionComponent, and it is
// cleared on the way out even when a handler throws.
bool TBasicActionLink::Execute(TComponent* AComponent) {
  if (!action_) return false;
  TBasicAction* action = action_;
  action->SetActionComponent(AComponent);
  // The action may have been freed by its own handler (then it detached this link).
  ScopeExit detach([this, action] {
    // An action destroyed during its own run nulls action_ through UnRegisterChanges, so the
    // comparison fails and the dead action is not touched. It also fails when a handler moved the
    // link to another action.
    if (action_ == action) action->SetActionComponent(nullptr);
  });
  return action->Execute();
}

bool TBasicActionLink::Update() { return action_ ? action_->Update() : false; }

// RegisterChanges sets action_, so this method only clears it. The old action is left first
// because a link may sit in the client list of one action at a time; otherwise the old action
// would go on sending it changes.
void TBasicActionLink::SetAction(TBasicAction* Value) {
  if (Value == action_) return;
  if (action_) action_->UnRegisterChanges(this);
  action_ = nullptr;
  if (Value) Value->RegisterChanges(this);
}

// =======================================================================================
// TBasicAction
// =======================================================================================

RTL_IMPLEMENT_CLASS(TBasicAction)

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

// Each UnRegisterChanges call erases the last client and nulls its action_, which is what ends the
// loop. Links outlive the action here and simply report no action afterwards.
TBasicAction::~TBasicAction() {
  if (actionComponent_) actionComponent_->RemoveFreeNotification(this);
  actionComponent_ = nullptr;
  while (!clients_.empty()) UnRegisterChanges(clients_.back());
}

// The result says whether a handler was assigned, not what it did: an OnExecute that decides to do
// nothing still counts as handled and ends the chain in TContainedAction.
bool TBasicAction::Execute() {
  if (!onExecute_) return false;
  onExecute_(this);
  return true;
}

bool TBasicAction::Update() {
  if (!onUpdate_) return false;
  onUpdate_(this);
  return true;
}

// Registering the same link twice keeps one entry, so it gets one Change per change. A link that
// belongs to another action is not removed there; go through TBasicActionLink::SetAction, which
// leaves the old action first.
void TBasicAction::RegisterChanges(TBasicActionLink* Value) {
  if (!Value) return;
  if (std::find(clients_.begin(), clients_.end(), Value) == clients_.end()) clients_.push_back(Value);
  Value->action_ = this;
}

// A link that is not registered here is left untouched, so its action_ keeps pointing to whichever
// action it really belongs to.
void TBasicAction::UnRegisterChanges(TBasicActionLink* Value) {
  auto it = std::find(clients_.begin(), clients_.end(), Value);
  if (it == clients_.end()) return;
  clients_.erase(it);
  Value->action_ = nullptr;
}

// The free notification covers a component destroyed while its click is still running:
// Notification then nulls the pointer. Each request is withdrawn when the component is replaced,
// so the two calls must stay paired.
void TBasicAction::SetActionComponent(TComponent* Value) {
  if (Value == actionComponent_) return;
  if (actionComponent_) actionComponent_->RemoveFreeNotification(this);
  actionComponent_ = Value;
  if (actionComponent_) actionComponent_->FreeNotification(this);
}

// The links are told while onExecute_ still holds the old handler, so a client can compare its
// click handler with it and tell whether it was following the action. There is no test for an
// equal value: each call ends in Change.
void TBasicAction::SetOnExecute(const TNotifyEvent& Value) {
  std::vector<TBasicActionLink*> links = clients_;
  for (TBasicActionLink* link : links) link->SetOnExecute(Value);
  onExecute_ = Value;
  Change();
}

void TBasicAction::Change() {
  if (onChange_) onChange_(this);
  // A link's client may drop its link while reacting; walk a copy and skip those gone.
  std::vector<TBasicActionLink*> links = clients_;
  for (TBasicActionLink* link : links)
    if (std::find(clients_.begin(), clients_.end(), link) != clients_.end()) link->Change();
}

void TBasicAction::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == actionComponent_) actionComponent_ = nullptr;
}

// =======================================================================================
// TContainedAction
// =======================================================================================

RTL_BEGIN_CLASS(TContainedAction)
  b.Property("Category", &TContainedAction::Category, &TContainedAction::SetCategory);
RTL_END_CLASS

TContainedAction::~TContainedAction() {
  // Leaving here, while the object is still a TContainedAction, lets the list use it normally. The
  // list's Notification is only the fallback for an action that goes without this step.
  if (actionList_) actionList_->RemoveAction(this);
}

// The first true ends the chain: when the list's handler sets Handled, the action's own OnExecute
// does not run. The list's state is not tested here beyond ExecuteAction returning false when
// suspended; TCustomAction stops a suspended action before it gets this far.
bool TContainedAction::Execute() {
  if (actionList_ && actionList_->ExecuteAction(this)) return true;
  if (ActionApplicationHooks.ExecuteAction && ActionApplicationHooks.ExecuteAction(this)) return true;
  if (TBasicAction::Execute()) return true;
  return ActionApplicationHooks.DispatchExecute && ActionApplicationHooks.DispatchExecute(this);
}

bool TContainedAction::Update() {
  if (actionList_ && actionList_->UpdateAction(this)) return true;
  if (ActionApplicationHooks.UpdateAction && ActionApplicationHooks.UpdateAction(this)) return true;
  if (TBasicAction::Update()) return true;
  return ActionApplicationHooks.DispatchUpdate && ActionApplicationHooks.DispatchUpdate(this);
}

TComponent* TContainedAction::GetParentComponent() const {
  if (actionList_) return actionList_;
  return TBasicAction::GetParentComponent();
}

bool TContainedAction::HasParent() const { return actionList_ != nullptr || TBasicAction::HasParent(); }

void TContainedAction::SetParentComponent(TComponent* AParent) {
  // During loading the parent is taken from the reader in ReadState instead, so this call must not
  // move the action.
  if (ComponentState().Contains(csLoading)) return;
  if (auto* list = dynamic_cast<TCustomActionList*>(AParent)) SetActionList(list);
}

void TContainedAction::ReadState(TReader* Reader) {
  TBasicAction::ReadState(Reader);
  if (auto* list = dynamic_cast<TCustomActionList*>(Reader->Parent())) SetActionList(list);
}

// actionList_ is written by AddAction and RemoveAction, not here. Removal has to come first:
// RemoveAction nulls actionList_, so in the reverse order it would wipe out the new list.
void TContainedAction::SetActionList(TCustomActionList* AActionList) {
  if (AActionList == actionList_) return;
  if (actionList_) actionList_->RemoveAction(this);
  if (AActionList) AActionList->AddAction(this);
}

Integer TContainedAction::Index() const { return actionList_ ? actionList_->IndexOfAction(this) : -1; }

// Value is the position after the move, clamped to the list. With A, B, C, D, moving A to 2 erases
// it, leaving B, C, D, and inserts at 2, giving B, C, A, D. A Value of 9 becomes 3; after the
// erase three entries remain, so inserting at 3 appends.
void TContainedAction::SetIndex(Integer Value) {
  if (!actionList_) return;
  auto& list = actionList_->actions_;
  Integer cur = Index();
  if (cur < 0) return;
  Integer count = static_cast<Integer>(list.size());
  if (Value < 0) Value = 0;
  if (Value >= count) Value = count - 1;
  if (Value == cur) return;
  list.erase(list.begin() + cur);
  list.insert(list.begin() + Value, this);
}

// Links have no category to show, so only the list is told of the change.
void TContainedAction::SetCategory(const std::string& Value) {
  if (Value == category_) return;
  category_ = Value;
  if (actionList_) actionList_->Change();
}

bool TContainedAction::Suspended() const { return actionList_ && actionList_->State() != asNormal; }

// =======================================================================================
// TShortCutList
// =======================================================================================

RTL_IMPLEMENT_CLASS(TShortCutList)

TShortCut TShortCutList::ShortCuts(Integer Index) const { return TextToShortCut(Get(Index)); }

// A line whose text names no shortcut also reads as 0, so without the first test a search for "no
// shortcut" would match such a line.
Integer TShortCutList::IndexOfShortCut(TShortCut ShortCut) const {
  if (ShortCut == 0) return -1;
  for (Integer i = 0; i < Count(); ++i)
    if (ShortCuts(i) == ShortCut) return i;
  return -1;
}

// =======================================================================================
// TCustomAction
// =======================================================================================

RTL_IMPLEMENT_CLASS(TCustomAction)
RTL_IMPLEMENT_CLASS(THintAction)

THintAction::THintAction(TComponent* AOwner) : TCustomAction(AOwner) { SetDisableIfNoHandler(false); }

TCustomAction::TCustomAction(TComponent* AOwner) : TContainedAction(AOwner), secondaryShortCuts_(new TShortCutList()) {}

TCustomAction::~TCustomAction() = default;

// Tells the links (which update their clients still showing the old value), then stores
// the value and announces the change.
template <class V, class S> void TCustomAction::changeProperty(V& field, const V& value, S linkSetter) {
  // Setting the value already held does nothing: no link is called and no OnChange fires.
  if (value == field) return;
  // linkSetter points to a virtual method of TActionLink, so the call reaches the override of each
  // kind of client link.
  forEachLink([&](TActionLink* l) { (l->*linkSetter)(value); });
  field = value;
  Change();
}

// Walks a copy because a link's reaction may register or unregister links, which would invalidate
// iteration over the action's own vector. Links that are not TActionLinks have no property setters
// and are passed over.
template <class F> void TCustomAction::forEachLink(F f) {
  std::vector<TBasicActionLink*> links = Clients();
  for (TBasicActionLink* link : links)
    if (auto* actionLink = dynamic_cast<TActionLink*>(link)) f(actionLink);
}

// Update comes before the enabled test because an OnUpdate handler may change Enabled, and the
// test must see the fresh value.
bool TCustomAction::Execute() {
  if (Suspended()) return false;
  Update();
  if (!enabled_) return false;
  // Toggling precedes the handlers, so OnExecute sees the new Checked. With GroupIndex 0 a checked
  // action becomes unchecked; with GroupIndex 2 a checked one stays checked, and an unchecked one
  // becomes checked and clears the others of group 2.
  if (autoCheck_ && (!checked_ || groupIndex_ == 0)) SetChecked(!checked_);
  return TContainedAction::Execute();
}

bool TCustomAction::Update() {
  if (Suspended()) return false;
  bool handled = TContainedAction::Update();
  // An OnExecute on the action or its list is enough to keep it enabled. This method only switches
  // Enabled off; an action disabled here needs a SetEnabled(true) from elsewhere once it gains a
  // handler.
  if (!handled && disableIfNoHandler_ && !OnExecute() && !(ActionList() && ActionList()->OnExecute()))
    SetEnabled(false);
  return handled;
}

// The handler edits HintStr in place. Without a handler the text is unchanged and the hint may
// show.
bool TCustomAction::DoHint(std::string& HintStr) {
  bool canShow = true;
  if (onHint_) onHint_(HintStr, canShow);
  return canShow;
}

// Values go through the setters, so this action's links and list hear of each change. Category and
// DisableIfNoHandler are not copied from another TCustomAction. Any other source, null included,
// is left to the inherited Assign.
void TCustomAction::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TCustomAction*>(Source);
  if (!src) {
    TContainedAction::Assign(Source);
    return;
  }
  SetAutoCheck(src->autoCheck_);
  SetCaption(src->caption_);
  SetChecked(src->checked_);
  SetEnabled(src->enabled_);
  // Comes after Checked, so an action that is now checked clears the other checked actions of the
  // group it joins.
  SetGroupIndex(src->groupIndex_);
  SetHelpContext(src->helpContext_);
  SetHelpKeyword(src->helpKeyword_);
  SetHelpType(src->helpType_);
  SetHint(src->hint_);
  SetImageIndex(src->imageIndex_);
  SetShortCut(src->shortCut_);
  SetSecondaryShortCuts(src->secondaryShortCuts_.get());
  SetVisible(src->visible_);
  SetOnExecute(src->OnExecute());
  SetOnHint(src->onHint_);
  SetOnUpdate(src->OnUpdate());
}

void TCustomAction::Change() {
  TContainedAction::Change();
  if (ActionList()) ActionList()->Change();
}

void TCustomAction::SetAutoCheck(bool Value) { changeProperty(autoCheck_, Value, &TActionLink::SetAutoCheck); }

void TCustomAction::SetCaption(const std::string& Value) { changeProperty(caption_, Value, &TActionLink::SetCaption); }

// checking_ stops a client that reports its new state back to the action from starting a second
// round. Example: A and B share group 1 and A is checked. B.SetChecked(true) tells B's links,
// stores true, then calls A.SetChecked(false), which skips the group loop because A ends
// unchecked. B's Change comes last, when the group is already settled.
void TCustomAction::SetChecked(bool Value) {
  if (checking_ || Value == checked_) return;
  checking_ = true;
  {
    // Resets the flag even when a handler throws; left set, it would make the action ignore later
    // changes to Checked.
    ScopeExit atEnd([&] { checking_ = false; });
    forEachLink([&](TActionLink* l) { l->SetChecked(Value); });
    checked_ = Value;
    if (groupIndex_ > 0 && checked_ && ActionList()) {
      TCustomActionList* list = ActionList();
      for (Integer i = 0; i < list->ActionCount(); ++i) {
        auto* other = dynamic_cast<TCustomAction*>(list->Actions(i));
        if (other && other != this && other->groupIndex_ == groupIndex_) other->SetChecked(false);
      }
    }
    Change();
  }
}

// An action without a list, or in a list that is asNormal, goes straight to applyEnabled.
void TCustomAction::SetEnabled(bool Value) {
  if (TCustomActionList* list = ActionList()) {
    if (list->State() == asSuspended) {
      enabled_ = Value;
      return;
    }
    if (list->State() == asSuspendedEnabled) {
      // Shown enabled until the list returns to normal; the value is for then.
      savedEnabledState_ = Value;
      return;
    }
  }
  applyEnabled(Value);
}

// Changes the shown state whatever the list's State. SetState needs this: it has already stored
// asSuspendedEnabled when it shows the actions enabled, and SetEnabled would then only write
// savedEnabledState_.
void TCustomAction::applyEnabled(bool Value) {
  if (Value == enabled_) return;
  forEachLink([&](TActionLink* l) { l->SetEnabled(Value); });
  enabled_ = Value;
  Change();
}

// Written out rather than done by changeProperty because the group must be cleared after the new
// index is stored, which the comparison below relies on, and before Change announces the result.
void TCustomAction::SetGroupIndex(Integer Value) {
  if (Value == groupIndex_) return;
  forEachLink([&](TActionLink* l) { l->SetGroupIndex(Value); });
  groupIndex_ = Value;
  // Joining a group while checked: this action becomes the group's checked one.
  if (checked_ && groupIndex_ > 0 && ActionList()) {
    TCustomActionList* list = ActionList();
    for (Integer i = 0; i < list->ActionCount(); ++i) {
      auto* other = dynamic_cast<TCustomAction*>(list->Actions(i));
      if (other && other != this && other->groupIndex_ == groupIndex_) other->SetChecked(false);
    }
  }
  Change();
}

void TCustomAction::SetHelpContext(THelpContext Value) {
  changeProperty(helpContext_, Value, &TActionLink::SetHelpContext);
}

void TCustomAction::SetHelpKeyword(const std::string& Value) {
  changeProperty(helpKeyword_, Value, &TActionLink::SetHelpKeyword);
}

void TCustomAction::SetHelpType(THelpType Value) { changeProperty(helpType_, Value, &TActionLink::SetHelpType); }

void TCustomAction::SetHint(const std::string& Value) { changeProperty(hint_, Value, &TActionLink::SetHint); }

void TCustomAction::SetImageIndex(TImageIndex Value) {
  changeProperty(imageIndex_, Value, &TActionLink::SetImageIndex);
}

void TCustomAction::SetShortCut(TShortCut Value) { changeProperty(shortCut_, Value, &TActionLink::SetShortCut); }

// The lines are taken over into the action's own list object, so the caller keeps Value and
// pointers from SecondaryShortCuts() stay valid while the action lives. Null empties the list.
// Links are not told and Change is not called.
void TCustomAction::SetSecondaryShortCuts(TShortCutList* Value) {
  if (Value == secondaryShortCuts_.get()) return;
  if (Value) secondaryShortCuts_->Assign(Value);
  else secondaryShortCuts_->Clear();
}

void TCustomAction::SetVisible(bool Value) { changeProperty(visible_, Value, &TActionLink::SetVisible); }

TCustomImageList* TCustomAction::Images() const { return ActionList() ? ActionList()->Images() : nullptr; }

// The Default values repeat the initial values of the fields in TCustomAction, such as true for
// Enabled and -1 for ImageIndex. Change the two together.
RTL_BEGIN_CLASS(TAction)
  b.Property("AutoCheck", &TAction::AutoCheck, &TAction::SetAutoCheck).Default(false);
  b.Property("Caption", &TAction::Caption, &TAction::SetCaption);
  b.Property("Checked", &TAction::Checked, &TAction::SetChecked).Default(false);
  b.Property("Enabled", &TAction::Enabled, &TAction::SetEnabled).Default(true);
  b.Property("GroupIndex", &TAction::GroupIndex, &TAction::SetGroupIndex).Default(0);
  b.Property("HelpContext", &TAction::HelpContext, &TAction::SetHelpContext).Default(0);
  b.Property("HelpKeyword", &TAction::HelpKeyword, &TAction::SetHelpKeyword);
  b.Property("HelpType", &TAction::HelpType, &TAction::SetHelpType).Default(htKeyword);
  b.Property("Hint", &TAction::Hint, &TAction::SetHint);
  b.Property("ImageIndex", &TAction::ImageIndex, &TAction::SetImageIndex).Default(-1);
  b.Property("ShortCut", &TAction::ShortCut, &TAction::SetShortCut).Default(0);
  b.Property("SecondaryShortCuts", &TAction::SecondaryShortCuts, &TAction::SetSecondaryShortCuts)
      .Stored(&TAction::IsSecondaryShortCutsStored);
  b.Property("Visible", &TAction::Visible, &TAction::SetVisible).Default(true);
  b.Property("OnExecute", &TAction::OnExecute, &TAction::SetOnExecute);
  b.Property("OnHint", &TAction::OnHint, &TAction::SetOnHint);
  b.Property("OnUpdate", &TAction::OnUpdate, &TAction::SetOnUpdate);
RTL_END_CLASS

// =======================================================================================
// TActionLink
// =======================================================================================

RTL_IMPLEMENT_CLASS(TActionLink)

TCustomAction* TActionLink::CustomAction() const { return dynamic_cast<TCustomAction*>(Action()); }

// A detached link has a null Action(), so CustomAction() is null and this and the following tests
// all answer false.
bool TActionLink::IsAutoCheckLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsCaptionLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsCheckedLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsEnabledLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsGroupIndexLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsHelpContextLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsHelpLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsHintLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsImageIndexLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsShortCutLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsVisibleLinked() { return CustomAction() != nullptr; }

// =======================================================================================
// TCustomActionList
// =======================================================================================

RTL_IMPLEMENT_CLASS(TCustomActionList)

TCustomActionList::TCustomActionList(TComponent* AOwner) : TComponent(AOwner), imageChangeLink_(new TChangeLink()) {
  // Connects changes in the image list to the action list: the change link calls imageListChange,
  // which passes them on as Change.
  imageChangeLink_->SetOnChange(TNotifyEvent(this, &TCustomActionList::imageListChange));
}

TCustomActionList::~TCustomActionList() {
  Destroying();  // no OnChange while the list goes
  // Must precede the reset below: SetImages unregisters the change link from the image list, which
  // would otherwise keep a pointer to a freed link.
  SetImages(nullptr);
  imageChangeLink_.reset();
  // The list frees its actions; each takes itself out of the list as it goes.
  while (!actions_.empty()) {
    TContainedAction* action = actions_.back();
    action->Free();
    // Guards the loop's progress: an action still last in the list after Free is dropped by
    // comparing pointers only, without touching the freed object.
    if (!actions_.empty() && actions_.back() == action) actions_.pop_back();
  }
}

// The range is tested on the signed value; a negative index cast to size_t first would turn into a
// huge one.
TContainedAction* TCustomActionList::Actions(Integer Index) const {
  if (Index < 0 || Index >= ActionCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return actions_[static_cast<size_t>(Index)];
}

// Copies the properties of Value into the action already at Index. The list keeps its own object,
// and Value does not join it.
void TCustomActionList::SetActions(Integer Index, TContainedAction* Value) {
  Actions(Index)->Assign(Value);
}

Integer TCustomActionList::IndexOfAction(const TBasicAction* Action) const {
  for (size_t i = 0; i < actions_.size(); ++i)
    if (actions_[i] == Action) return static_cast<Integer>(i);
  return -1;
}

// Null and an action already present are ignored. The action's former list is not touched, so
// moves go through SetActionList. Change comes last, when both sides agree on the membership.
void TCustomActionList::AddAction(TContainedAction* Action) {
  if (!Action || IndexOfAction(Action) >= 0) return;
  actions_.push_back(Action);
  Action->actionList_ = this;
  Action->FreeNotification(this);
  Change();
}

// Undoes AddAction step by step. An action that is not in this list is ignored, so its link to
// another list survives.
void TCustomActionList::RemoveAction(TContainedAction* Action) {
  Integer i = IndexOfAction(Action);
  if (i < 0) return;
  actions_.erase(actions_.begin() + i);
  Action->actionList_ = nullptr;
  Action->RemoveFreeNotification(this);
  Change();
}

void TCustomActionList::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == images_) {
    // The list is going: its change links are already unregistered, so only forget it.
    images_ = nullptr;
    Change();
    return;
  }
  // An action freed without passing through RemoveAction (its class part is gone already:
  // compare pointers only).
  for (size_t i = 0; i < actions_.size(); ++i) {
    if (static_cast<TComponent*>(actions_[i]) == AComponent) {
      actions_.erase(actions_.begin() + static_cast<std::ptrdiff_t>(i));
      Change();
      return;
    }
  }
}

// Actions and images leaving during destruction call this too; the test keeps OnChange from
// running on a half-destroyed list.
void TCustomActionList::Change() {
  if (ComponentState().Contains(csDestroying)) return;
  if (onChange_) onChange_(this);
}

// handled starts false, so a handler that leaves it alone lets the chain go on to the application
// and the action itself. A suspended list does not call its handler at all.
bool TCustomActionList::ExecuteAction(TBasicAction* Action) {
  bool handled = false;
  if (state_ == asNormal && onExecute_) onExecute_(Action, handled);
  return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* Action) {
  bool handled = false;
  if (state_ == asNormal && onUpdate_) onUpdate_(Action, handled);
  return handled;
}

// The search stops at the first action in list order that has the key. If that action is disabled,
// HandleShortCut returns false and a later action with the same key is not tried.
bool TCustomActionList::IsShortCut(TWMKey& Message) {
  TShortCut shortCut = shortCutOfKeyMessage(Message);
  if (shortCut == 0) return false;
  for (size_t i = 0; i < actions_.size(); ++i) {
    auto* action = dynamic_cast<TCustomAction*>(actions_[i]);
    if (!action) continue;
    if (action->ShortCut() == shortCut || action->SecondaryShortCuts()->IndexOfShortCut(shortCut) >= 0)
      return action->HandleShortCut();
  }
  return false;
}

// Reports only the actions owned by Root, so those with another owner are left out. The copy lets
// Proc alter the list during the walk.
void TCustomActionList::GetChildren(TGetChildProc Proc, TComponent* Root) {
  std::vector<TContainedAction*> actions = actions_;
  for (TContainedAction* action : actions)
    if (action->Owner() == Root) Proc(action);
}

// A child that is not an action of this list is ignored; SetIndex clamps an Order outside the
// list.
void TCustomActionList::SetChildOrder(TComponent* Child, int Order) {
  auto* action = dynamic_cast<TContainedAction*>(Child);
  if (action && IndexOfAction(action) >= 0) action->SetIndex(Order);
}

void TCustomActionList::SetImages(TCustomImageList* Value) {
  if (Value == images_) return;
  if (images_) {
    // A list that is being destroyed has already let go of its links.
    if (imageChangeLink_->Sender() == images_) images_->UnRegisterChanges(imageChangeLink_.get());
    images_->RemoveFreeNotification(this);
  }
  images_ = Value;
  if (images_) {
    // The two registrations cover different events: the change link reports altered images, while
    // the free notification lets Notification null images_ when the image list is destroyed.
    images_->RegisterChanges(imageChangeLink_.get());
    images_->FreeNotification(this);
  }
  Change();
}

// A call from anything but the image list now in use is ignored.
void TCustomActionList::imageListChange(TObject* Sender) {
  if (Sender == images_) Change();
}

// state_ is stored before the loop so that handlers fired by applyEnabled already see the new
// State. Example: a disabled action entering asSuspendedEnabled saves false and shows enabled; on
// leaving it returns to false, or to true if SetEnabled(true) was called meanwhile.
void TCustomActionList::SetState(TActionListState Value) {
  if (Value == state_) return;
  TActionListState old = state_;
  state_ = Value;
  // Walks a copy because applyEnabled fires change handlers, which may add or remove actions.
  for (TContainedAction* a : std::vector<TContainedAction*>(actions_)) {
    auto* action = dynamic_cast<TCustomAction*>(a);
    if (!action) continue;
    if (Value == asSuspendedEnabled) {
      // Entering: remember each action's own state and show it enabled.
      action->savedEnabledState_ = action->enabled_;
      action->applyEnabled(true);
    } else if (old == asSuspendedEnabled) {
      // Depends only on the state being left, so the saved value also comes back when moving on to
      // asSuspended.
      action->applyEnabled(action->savedEnabledState_);
    }
  }
  // Fires once, after all the actions have been handled; any OnChange caused by their enabled
  // state has come before it.
  if (onStateChange_) onStateChange_(this);
}

RTL_BEGIN_CLASS(TActionList)
  b.Property("Images", &TActionList::Images, &TActionList::SetImages);
  b.Property("State", &TActionList::State, &TActionList::SetState).Default(asNormal);
  b.Property("OnChange", &TActionList::OnChange, &TActionList::SetOnChange);
  b.Property("OnExecute", &TActionList::OnExecute, &TActionList::SetOnExecute);
  b.Property("OnStateChange", &TActionList::OnStateChange, &TActionList::SetOnStateChange);
  b.Property("OnUpdate", &TActionList::OnUpdate, &TActionList::SetOnUpdate);
RTL_END_CLASS

namespace ActnListUnit {

// Registration makes the two classes available by name to form descriptions; Finalize withdraws
// them in reverse order.
void Initialize() { RegisterClasses({TActionList::StaticClass(), TAction::StaticClass()}); }

void Finalize() {
  UnRegisterClass(TAction::StaticClass());
  UnRegisterClass(TActionList::StaticClass());
}

}  // namespace ActnListUnit
