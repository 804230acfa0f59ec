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
// Every kind of input is dropped alike: files dropped on the window (whose drop is released),
// an input method's messages, raw, touch and gesture input, application commands.
//
// A step the user may steer (the run) lets the box take the user's own use of it: a click on it,
// Esc, and its keys once the user has clicked in it. Keys typed at the window before that are
// dropped, though the box holds the keyboard: a blank typed for the window does not press the
// box's Cancel. Every step lets the window's close (its close box, a window manager's) through:
// the close ends the application's message loop, which the step is to notice
// (Application->Terminated, or AnswerOrStop's EAbort) and stop at. Alt+F4 is no close of the
// window: it goes with the keyboard to the box, where during a run it is the box's own close,
// which stops the run as its Cancel does and leaves the program open. A step the user cannot
// otherwise steer ("Abrir") drops all of the box's input.
#include <memory>

#include "lib/JvProgressDialog.h"
#include "platform/data/ADODB.h"
#include "platform/gui/Forms.h"

class DisplayStackingWatch;

class AnsweringWhileBusy : public TObject {
public:
  enum class Steering { CloseOnly, ProgressBoxAndClose };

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
  // Answer(), then throws the silent EAbort when the program's close came meanwhile: a step
  // that cannot check for the close itself (a read inside the data layer) is left through it.
  void AnswerOrStop();
  static constexpr ULONGLONG kIntervalMs = 25;
  // Answer() as a data set's fetch progress handler.
  // The read is cancelled once the program is closing.
  void FetchProgress(TCustomADODataSet* DataSet, Integer Progress, Integer MaxProgress, TEventStatus& EventStatus) {
    Answer();
    if (Application->Terminated()) EventStatus = esCancel;
  }

  // Whether the message is input of the user that the filter drops.
  bool IsHeldInput(const MSG& Msg) const;
  // Whether the message is input of the user of any kind (keys, mouse, frame, drops, input
  // methods, touch ...).
  static bool IsInput(UINT Message);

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
  // Whether the user has clicked in the box during this step: its keys are the user's then.
  bool boxInUse_ = false;
};
