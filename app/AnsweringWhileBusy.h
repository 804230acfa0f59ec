#pragma once
// The main window answering while one of its long steps runs (reading a large table): the step
// calls Answer() between pieces of its work, which handles the messages waiting then (painting,
// moving and sizing the windows, timers, the wait box, messages other programs send) while the
// user's input is dropped, as a disabled window drops it: keys, mouse buttons, wheel and
// movement over the windows, and the close and system-menu boxes of the title bars. No command
// of the user runs in the middle of the step; a close of the program that reaches the
// application meanwhile ends its message loop once the step is over, as any close does.
#include "platform/data/ADODB.h"
#include "platform/gui/Forms.h"

class AnsweringWhileBusy : public TObject {
public:
  // Installs the input filter before the application's own message handler, which still sees
  // every message it lets through.
  AnsweringWhileBusy();
  // Puts the former handler back.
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
  static bool IsHeldInput(const MSG& Msg);

private:
  void filter(MSG& Msg, bool& Handled);

  TMessageEvent previous_;
  ULONGLONG answeredAt_ = 0;
};
