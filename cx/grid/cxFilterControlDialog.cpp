// The filter builder dialog.
#include "cx/grid/cxFilterControlDialog.h"

#include "cx/foundation/cxClasses.h"
#include "cx/grid/cxFilterDialog.h"
#include "platform/gui/FormsApplication.h"
#include "platform/rtl/Scoped.h"

namespace {

// The last dialog's bounds, -1 until a dialog of the process was closed.
Integer gLeft = -1, gTop = -1, gWidth = -1, gHeight = -1;

}  // namespace

// The macros turn each member name into the string it is registered under, so renaming a member
// also changes the name by which the stored form description has to refer to it.
RTL_BEGIN_CLASS(TfmFilterControlDialog)
  using T = TfmFilterControlDialog;
#define FIELD(Name) b.Field(#Name, &T::Name)
  FIELD(pnlBottom); FIELD(btOpen); FIELD(btSave); FIELD(pnlBottomRight); FIELD(btOk); FIELD(btCancel);
  FIELD(btApply); FIELD(OpenDialog); FIELD(SaveDialog);
#undef FIELD
#define METHOD(Name) b.Method(#Name, &T::Name)
  METHOD(acOpenExecute); METHOD(acSaveExecute); METHOD(acApplyExecute); METHOD(acOkExecute); METHOD(FormClose);
#undef METHOD
RTL_END_CLASS

TfmFilterControlDialog::TfmFilterControlDialog(TComponent* AOwner)
    : TForm(AOwner), FParentWnd(cxFilterDialogOwnerWindow()) {}

// The owner window was picked in the constructor, before this dialog could itself become the
// active form. It is assigned after the base call, which fills in Params and would otherwise
// overwrite it.
void TfmFilterControlDialog::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  Params.WndParent = FParentWnd;
}

// Keeps the caption and the name proposed by the next save in step. For a fresh dialog the name is
// the new-file text from the resources, not the name of a file on disk.
void TfmFilterControlDialog::SetCurrentFileName(const std::string& AFileName) {
  SaveDialog->SetFileName(AFileName);
  SetCaption(Format("%s - [%s]", {cxGetResourceString(&scxFilterControlDialogCaption), AFileName}));
}

// Has to run before the dialog is shown, because the open, save, apply and OK handlers use
// FFilterControl without a null check.
void TfmFilterControlDialog::Prepare(TcxCustomFilterControl* AFilterControl, const std::string& AInitialDir) {
  FFilterControl = AFilterControl;
  SetCurrentFileName(cxGetResourceString(&scxFilterControlDialogNewFile));
  const std::string extension = cxGetResourceString(&scxFilterControlFileExtension);
  const std::string filter = cxGetResourceString(&scxFilterControlFileFilter);
  OpenDialog->SetInitialDir(AInitialDir);
  OpenDialog->SetTitle(cxGetResourceString(&scxFilterControlDialogOpenHint));
  OpenDialog->SetDefaultExt(extension);
  OpenDialog->SetFilter(filter);
  SaveDialog->SetInitialDir(AInitialDir);
  SaveDialog->SetTitle(cxGetResourceString(&scxFilterControlDialogSaveHint));
  SaveDialog->SetDefaultExt(extension);
  SaveDialog->SetFilter(filter);
  btSave->SetCaption(cxGetResourceString(&scxFilterControlDialogSaveAs));
  btOpen->SetCaption(cxGetResourceString(&scxFilterControlDialogOpen));
  btApply->SetCaption(cxGetResourceString(&scxFilterControlDialogApply));
  btOk->SetCaption(cxGetResourceString(&scxFilterControlOK));
  btCancel->SetCaption(cxGetResourceString(&scxFilterControlCancel));
  AFilterControl->SetAlign(alClient);
  AFilterControl->SetParent(this);
  AFilterControl->SetOnKeyPress(TKeyPressEvent(this, &TfmFilterControlDialog::filterControlKeyPress));
  // The remembered place is used only when both coordinates are known. It needs poDesigned, since
  // a centred form computes its own place when it is shown.
  if (gLeft == -1 || gTop == -1) {
    SetPosition(poScreenCenter);
  } else {
    SetPosition(poDesigned);
    SetLeft(gLeft);
    SetTop(gTop);
  }
  // While nothing is remembered both values are -1 and fail the test, so the size from the stored
  // description stays.
  if (gWidth > 0) SetWidth(gWidth);
  if (gHeight > 0) SetHeight(gHeight);
}

// Key 27 is Escape. Setting the modal result ends ShowModal, so Escape pressed in the builder
// cancels the dialog.
void TfmFilterControlDialog::filterControlKeyPress(TObject*, char& Key) {
  if (Key == 27) SetModalResult(mrCancel);
}

void TfmFilterControlDialog::acOpenExecute(TObject*) {
  OpenDialog->SetFileName("");
  if (!OpenDialog->Execute()) return;
  // The name changes only after the load returns. If loading throws, the caption and the proposed
  // save name still belong to the previous file.
  FFilterControl->LoadFromFile(OpenDialog->FileName());
  SetCurrentFileName(OpenDialog->FileName());
}

void TfmFilterControlDialog::acSaveExecute(TObject*) {
  if (!SaveDialog->Execute()) return;
  // As with opening, a save that throws leaves the current name as it was.
  FFilterControl->SaveToFile(SaveDialog->FileName());
  SetCurrentFileName(SaveDialog->FileName());
}

void TfmFilterControlDialog::acApplyExecute(TObject*) { FFilterControl->ApplyFilter(); }

void TfmFilterControlDialog::acOkExecute(TObject*) {
  // An apply that fails keeps the dialog open: the user sees the message and the rows that
  // caused it, rather than a dialog that reports OK for a filter that was not applied.
  try {
    FFilterControl->ApplyFilter();
  } catch (...) {
    // Clearing the modal result keeps the modal loop running, and the rethrow passes the error on
    // to be reported.
    SetModalResult(mrNone);
    throw;
  }
}

// Stores the bounds in the globals that the next Prepare reads, whichever way the dialog was
// closed.
void TfmFilterControlDialog::FormClose(TObject*, TCloseAction&) {
  gLeft = Left();
  gTop = Top();
  gWidth = Width();
  gHeight = Height();
}

// ---------------------------------------------------------------------------------------

bool cxRunFilterControlDialog(TClass AFilterControlClass, TComponent* ALinkComponent, TcxLookAndFeel* ALookAndFeel,
                              const std::string& AInitialDir, TColor AColor, const TNotifyEvent& AOnShow,
                              const TNotifyEvent& AOnApplyFilter) {
  TObjectPtr<TfmFilterControlDialog> dialog(New<TfmFilterControlDialog>(Application));
  // The builder has no owner: it is freed here, before the dialog, whatever happens.
  TObjectPtr<TcxCustomFilterControl> builder(
      As<TcxCustomFilterControl>(AFilterControlClass->CreateInstance(static_cast<TComponent*>(nullptr))));
  // Locals are destroyed in reverse order: this guard first, then the builder, then the dialog.
  // The builder is thus detached before it is freed, and the dialog has no link to it left when
  // its own turn comes.
  ScopeExit unparent([&] { builder->SetParent(nullptr); });
  if (ALookAndFeel) {
    for (TcxButton* button : {dialog->btOpen, dialog->btSave, dialog->btOk, dialog->btCancel, dialog->btApply})
      button->LookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
    builder->LookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
  }
  // Only builder classes that implement the interface are linked to the component; others run
  // without a link.
  if (IcxFilterControlLinkTarget* target = Supports<IcxFilterControlLinkTarget>(builder.get()))
    target->SetLinkComponent(ALinkComponent);
  if (AColor != clDefault) builder->SetColor(AColor);
  builder->SetOnApplyFilter(AOnApplyFilter);
  dialog->Prepare(builder.get(), AInitialDir);
  dialog->SetOnShow(AOnShow);
  // Only OK counts as true. After Apply followed by Cancel the result is false, although the
  // filter has already been applied.
  return dialog->ShowModal() == mrOk;
}

bool cxRunFilterControlDialogDefault(TComponent* ALinkComponent, TcxLookAndFeel* ALookAndFeel,
                                     const std::string& AInitialDir, TColor AColor, const TNotifyEvent& AOnShow,
                                     const TNotifyEvent& AOnApplyFilter) {
  return cxRunFilterControlDialog(TcxFilterControl::StaticClass(), ALinkComponent, ALookAndFeel, AInitialDir, AColor,
                                  AOnShow, AOnApplyFilter);
}
