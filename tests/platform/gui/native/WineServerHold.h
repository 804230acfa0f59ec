// Holds the system's server of this process's prefix still (SIGSTOP) for the object's life, as a
// machine loaded far past its cores leaves it waiting for the processor: every call of the program
// that asks the server waits until the hold ends. Plain C++ with no X or Windows types, so that
// Winelib code can include it.
#pragma once

#include <functional>

namespace wineserver {

class Hold {
public:
  // Finds the server this process is connected to (the peer of its connection to the server's
  // socket) and stops it; Held() is false when it could not.
  Hold();
  // Lets the server go on.
  ~Hold();
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
  bool Held() const { return pid_ > 0; }

private:
  int pid_ = 0;
};

// The processor time this process has spent, in seconds, from the C library (the system's own
// answer comes from its server).
double ProcessorSeconds();

// What became of a work run with the server held still.
struct HeldRun {
  bool Held = false;      // the server was found and stopped
  bool Finished = false;  // the work ended before the hold did
};

// Runs Work on the calling thread with the server held still. A thread of its own ends the hold
// once the process has spent CpuBound more seconds of processor time: that thread spins, so the
// bound is used up while a work waiting for the server spends nothing, whatever the machine's
// load. Work always returns; Finished tells whether it did so before the hold ended.
HeldRun RunHeld(const std::function<void()>& Work, double CpuBound);

}  // namespace wineserver
