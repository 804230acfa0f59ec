// A witness of the process's Xlib error handler: whether the X errors of a connection that is
// neither the system's X11 driver's nor the program's own reach the handler the process has in
// place while another thread waits on the display. The witness holds the display (a server
// grab) so that any other connection's question waits for its reply until the witness has made
// its own failing request. Plain C++ with no X or Windows types, so that Winelib code can
// include it; its thread calls nothing of Windows.
#pragma once

#include <memory>

namespace xserver {

// The calling thread's id in the kernel (what /proc/self/task names).
int currentThread();

class ErrorWitness {
public:
  // Opens a connection of its own and puts a handler that counts that connection's errors in
  // front of the process's (which it hands every other connection's errors).
  ErrorWitness();
  // Ends the thread, releases the display and puts the process's handler back.
  ~ErrorWitness();
  ErrorWitness(const ErrorWitness&) = delete;
  ErrorWitness& operator=(const ErrorWitness&) = delete;

  bool Connected() const;
  // Holds the display, then, on a thread of its own, waits until thread Waiter waits in the
  // kernel for a connection's answer (poll), makes one request that fails, waits for its
  // answer and releases the display.
  void Start(int Waiter);
  enum class Outcome { ErrorReachedHandler, ErrorMissedHandler, WaiterNeverWaited };
  // Called once the waiter's question has returned (a waiter that asked nothing ends the look):
  // waits for the thread to end; whether the failing request's error reached the handler.
  Outcome Finish();

private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace xserver
