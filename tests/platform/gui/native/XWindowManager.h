// A window manager (openbox, metacity ...) run by a test on the test's own X display, as a
// user's desktop runs one: started with the object, ended with it. Plain C++ with no X or
// Windows types, so that Winelib code can include it.
#pragma once

#include <memory>
#include <string>

namespace xserver {

class WindowManager {
public:
  // Starts Program (found on PATH) on the display named by DISPLAY, its output dropped.
  explicit WindowManager(const std::string& Program);
  // Ends the program this object started (by its process id) and waits for it.
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // Whether the program was started.
  bool Started() const;
  // Waits until the program manages the display (it has announced itself on the root window,
  // as window managers do) and its start is over (its event loop carries out a request the
  // display hands it); false when it ended first.
  bool WaitUntilManaging();

private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace xserver
