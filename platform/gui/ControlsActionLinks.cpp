// Controls: the action links of controls, which carry an action's caption, state, hint,
// help and click to the control that uses the action.
#include <string>

#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"

// =======================================================================================
// Action links
// =======================================================================================

TControlActionLink::TControlActionLink(TObject* AClient) : TActionLink(AClient) { AssignClient(AClient); }

// client_ becomes null when AClient is not a TControl. The methods below use client_ without
// testing it, so a link that has an action needs a control as its client.
void TControlActionLink::AssignClient(TObject* AClient) { client_ = dynamic_cast<TControl*>(AClient); }

namespace {
// Gives null both for a null action and for one that is not a TCustomAction, so callers need only
// one test.
TCustomAction* customActionOf(TBasicAction* action) { return dynamic_cast<TCustomAction*>(action); }
}  // namespace

// False means the action's DoHint refused the hint. HintStr is changed in place: "Save" on an
// action with the shortcut Ctrl+S comes back as "Save (Ctrl+S)".
bool TControlActionLink::DoShowHint(std::string& HintStr) {
  TCustomAction* action = customActionOf(Action());
  if (!action) return true;
  if (!action->DoHint(HintStr)) return false;
  if (Application && Application->HintShortCuts() && action->ShortCut() != 0 && !HintStr.empty())
    HintStr = HintStr + " (" + ShortCutToText(action->ShortCut()) + ")";
  return true;
}

// A property counts as linked while the control still shows the action's value. With "Open" on the
// action and "Open file" on the control, the link is broken and SetCaption leaves the control
// alone. The setters therefore have to run while the action still holds its old value, or the
// comparison fails.
bool TControlActionLink::IsCaptionLinked() {
  TCustomAction* action = customActionOf(Action());
  return TActionLink::IsCaptionLinked() && action && client_->Caption() == action->Caption();
}

bool TControlActionLink::IsEnabledLinked() {
  TCustomAction* action = customActionOf(Action());
  return TActionLink::IsEnabledLinked() && action && client_->Enabled() == action->Enabled();
}

// Context, keyword and type are linked as one group: a difference in one of them stops all three
// help setters.
bool TControlActionLink::IsHelpLinked() {
  TCustomAction* action = customActionOf(Action());
  return TActionLink::IsHelpLinked() && action && client_->HelpContext() == action->HelpContext() &&
         client_->HelpKeyword() == action->HelpKeyword() && client_->HelpType() == action->HelpType();
}

bool TControlActionLink::IsHintLinked() {
  TCustomAction* action = customActionOf(Action());
  return TActionLink::IsHintLinked() && action && client_->Hint() == action->Hint();
}

bool TControlActionLink::IsVisibleLinked() {
  TCustomAction* action = customActionOf(Action());
  return TActionLink::IsVisibleLinked() && action && client_->Visible() == action->Visible();
}

// Works on the basic action without a cast. A control whose OnClick was replaced keeps its own
// handler.
bool TControlActionLink::IsOnExecuteLinked() {
  return TActionLink::IsOnExecuteLinked() && Action() && client_->OnClick() == Action()->OnExecute();
}

void TControlActionLink::SetCaption(const std::string& Value) {
  if (IsCaptionLinked()) client_->SetCaption(Value);
}

void TControlActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) client_->SetEnabled(Value);
}

void TControlActionLink::SetHelpContext(THelpContext Value) {
  if (IsHelpLinked()) client_->SetHelpContext(Value);
}

void TControlActionLink::SetHelpKeyword(const std::string& Value) {
  if (IsHelpLinked()) client_->SetHelpKeyword(Value);
}

void TControlActionLink::SetHelpType(THelpType Value) {
  if (IsHelpLinked()) client_->SetHelpType(Value);
}

void TControlActionLink::SetHint(const std::string& Value) {
  if (IsHintLinked()) client_->SetHint(Value);
}

void TControlActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) client_->SetVisible(Value);
}

void TControlActionLink::SetOnExecute(const TNotifyEvent& Value) {
  if (IsOnExecuteLinked()) client_->SetOnClick(Value);
}

// The test added here looks at the context alone, where IsHelpLinked also compares keyword and
// type.
bool TWinControlActionLink::IsHelpContextLinked() {
  TCustomAction* action = customActionOf(Action());
  return TControlActionLink::IsHelpContextLinked() && action && client_->HelpContext() == action->HelpContext();
}

void TWinControlActionLink::SetHelpContext(THelpContext Value) {
  if (IsHelpContextLinked()) client_->SetHelpContext(Value);
}
