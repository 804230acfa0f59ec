#pragma once
// Drives a modal dialog from inside its own message loop: script steps run against the
// dialog once it is up, one step per timer tick, so that the loop handles what a step did
// (closing included) before the next step looks. Whatever the steps did, the dialog does
// not outlive them: one left open is cancelled, so a failed step cannot hang the test.
#include <functional>
#include <vector>

#include "platform/gui/ExtCtrlsTimer.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestSupport.h"

namespace guitest {

template <class TDialog>
class ModalDialogDriver : public TObject {
public:
  using Step = std::function<void(TDialog*)>;
  ModalDialogDriver(TComponent* AOwner, std::vector<Step> ASteps) : FSteps(std::move(ASteps)) {
    FTimer = New<TTimer>(AOwner);
    FTimer->SetInterval(50);
    FTimer->SetOnTimer(TNotifyEvent(this, &ModalDialogDriver::Tick));
  }
  ~ModalDialogDriver() override { FTimer->SetEnabled(false); }
  bool Ran = false;

private:
  static TDialog* findDialog() {
    for (Integer i = 0; i < Screen->CustomFormCount(); ++i)
      if (auto* dialog = dynamic_cast<TDialog*>(Screen->CustomForms(i)))
        if (dialog->Visible()) return dialog;
    return nullptr;
  }
  void Tick(TObject*) {
    TDialog* dialog = findDialog();
    if (!dialog || FBusy) return;
    FBusy = true;
    if (FNext < FSteps.size()) {
      Ran = true;
      if (FNext == 0) {
        pumpUntil([&] { return dialog->Active(); });
        pumpFor(30);
      }
      FSteps[FNext++](dialog);
    } else if (dialog->ModalResult() == mrNone) {
      dialog->SetModalResult(mrCancel);
    }
    FBusy = false;
  }
  std::vector<Step> FSteps;
  size_t FNext = 0;
  bool FBusy = false;
  TTimer* FTimer;
};

}  // namespace guitest
