#pragma once
// The main window answering while one of its long steps runs (reading a large table, growing
// the strata): the step hands out the waiting messages between pieces of its work (painting,
// moving and sizing the windows, timers, the progress box, messages other programs send) while
// the user's input to the window is dropped, as a disabled window drops it: keys, mouse buttons,
// wheel and movement over the windows, the scroll bars of its controls, and the system-menu box
// of its title bar. No command of the user runs in the middle of the step.
//
// The step's progress box stays in front of the window and keeps the keyboard: a click or a
// drag on the window does not activate it, and whatever activates it all the same (a window
// manager giving it the focus) hands the activation back to the box; should the display stack
// the window above the box by itself, the box is raised again. The pointer shows the busy shape
// over the window.
//
// A step the user may steer (the run) lets the box take its input (its Cancel, Esc) and lets
// the window's close (its close box, Alt+F4) through: the close ends the application's message
// loop, which the step is to notice (Application->Terminated) and stop at. A step the user
// cannot steer ("Abrir") drops the box's input and the close box too; a close of the program
// that reaches the application meanwhile (a window manager's) ends its message loop once the
// step is over, as any close does.
#include <memory>

#include "lib/JvProgressDialog.h"
#include "platform/data/ADODB.h"
#include "platform/gui/Forms.h"

class DisplayStackingWatch;

class AnsweringWhileBusy : public TObject {
public:
  enum class Steering { None, ProgressBoxAndClose };

  // Installs the input filter before the application's own message handler, which still sees
  // every message it lets through, and watches Window. Box is the step's progress dialog, shown
  // (and shown anew) by the step; Window must outlive this object.
  AnsweringWhileBusy(TCustomForm* Window, TJvProgressDialog* Box, Steering Steers);
  // Puts the former handler, window procedure and pointer back.
  ~AnsweringWhileBusy() override;
  AnsweringWhileBusy(const AnsweringWhileBusy&) = delete;
  AnsweringWhileBusy& operator=(const AnsweringWhileBusy&) = delete;

  // Handles the waiting messages, unless that was done less than kIntervalMs ago.
  void Answer();
  static constexpr ULONGLONG kIntervalMs = 25;
  // Answer() as a data set's fetch progress handler.
  void FetchProgress(TCustomADODataSet* DataSet, Integer Progress, Integer MaxProgress, TEventStatus& EventStatus) {
    Answer();
  }

  // Whether the message is input of the user that the filter drops.
  bool IsHeldInput(const MSG& Msg) const;

private:
  void filter(MSG& Msg, bool& Handled);
  void windowProc(TMessage& Message);
  // The open box's window (null when none is shown).
  HWND boxWindow() const;
  // Activates the box, which brings it to the front.
  void activateBox();
  // Raises the box again where the display shows the window above it.
  void displayRestacked();
  // Asks the window under the pointer for its pointer again.
  static void refreshPointer();

  TCustomForm* window_;
  TJvProgressDialog* box_;
  Steering steering_;
  TMessageEvent previous_;
  TWndMethod previousProc_;
  TWndMethod ownProc_;
  std::unique_ptr<DisplayStackingWatch> display_;
  ULONGLONG answeredAt_ = 0;
};
