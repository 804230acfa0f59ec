// Holds the system's server of this process's prefix still (SIGSTOP) for the object's life, as a
// machine loaded far past its cores leaves it waiting for the processor: every call of the program
// that asks the server waits until the hold ends. Plain C++ with no X or Windows types, so that
// Winelib code can include it.
#pragma once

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

}  // namespace wineserver
