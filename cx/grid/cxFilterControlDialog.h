#pragma once
// The filter builder dialog: a modal window hosting a filter builder linked to a component,
// with buttons to open and save filter files (".flt"), apply the filter, and close with OK
// or Cancel. Its layout is a stored form description (resources/cxFilterControlDialog.dfm);
// its texts come from the filter-control strings at run time. The run function makes a new
// dialog each time and remembers the last dialog's place and size for the rest of the
// process.

#include <string>

#include "cx/editors/controls/cxButtons.h"
#include "cx/foundation/cxLookAndFeels.h"
#include "cx/grid/cxFilterControl.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"

class TfmFilterControlDialog : public TForm {
  RTL_DECLARE_CLASS(TfmFilterControlDialog, TForm)
public:
  // Takes the screen's active form as its owner window, unless another form of the program
  // stays on top.
  explicit TfmFilterControlDialog(TComponent* AOwner);

  // Published components of the stored description.
  TPanel* pnlBottom = nullptr;
  TcxButton* btOpen = nullptr;
  TcxButton* btSave = nullptr;
  TPanel* pnlBottomRight = nullptr;
  TcxButton* btOk = nullptr;
  TcxButton* btCancel = nullptr;
  TcxButton* btApply = nullptr;
  TOpenDialog* OpenDialog = nullptr;
  TSaveDialog* SaveDialog = nullptr;

  // Published handlers.
  void acOpenExecute(TObject* Sender);
  void acSaveExecute(TObject* Sender);
  void acApplyExecute(TObject* Sender);
  void acOkExecute(TObject* Sender);
  // Remembers the dialog's place and size for the next dialog.
  void FormClose(TObject* Sender, TCloseAction& Action);

  // Hosts AFilterControl (not owned) and fills in the texts, the file dialogs and the
  // remembered bounds.
  void Prepare(TcxCustomFilterControl* AFilterControl, const std::string& AInitialDir);
  TcxCustomFilterControl* FilterControl() const { return FFilterControl; }
  // The file name shown in the caption and proposed by the next save.
  void SetCurrentFileName(const std::string& AFileName);

protected:
  void CreateParams(TCreateParams& Params) override;

private:
  void filterControlKeyPress(TObject* Sender, char& Key);

  HWND FParentWnd = nullptr;
  TcxCustomFilterControl* FFilterControl = nullptr;
};

// Shows the dialog modally with a filter builder of AFilterControlClass linked to
// ALinkComponent; true when it closed with OK. The builder and the dialog are freed
// whatever happens.
bool cxRunFilterControlDialog(TClass AFilterControlClass, TComponent* ALinkComponent, TcxLookAndFeel* ALookAndFeel,
                              const std::string& AInitialDir, TColor AColor, const TNotifyEvent& AOnShow,
                              const TNotifyEvent& AOnApplyFilter);
bool cxRunFilterControlDialogDefault(TComponent* ALinkComponent, TcxLookAndFeel* ALookAndFeel,
                                     const std::string& AInitialDir, TColor AColor, const TNotifyEvent& AOnShow,
                                     const TNotifyEvent& AOnApplyFilter);
