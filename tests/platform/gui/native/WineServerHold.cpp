#include "WineServerHold.h"

#include <dirent.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <time.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace wineserver {

namespace {

// The process at the other end of the socket Fd, when it is the system's server.
int serverAt(int Fd) {
  struct stat st{};
  if (fstat(Fd, &st) != 0 || !S_ISSOCK(st.st_mode)) return 0;
  struct ucred peer{};
  socklen_t size = sizeof peer;
  if (getsockopt(Fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.pid <= 0) return 0;
  std::ifstream comm("/proc/" + std::to_string(peer.pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  // Debian names it wineserver64 (or wineserver32).
  return name.rfind("wineserver", 0) == 0 ? peer.pid : 0;
}

}  // namespace

Hold::Hold() {
  DIR* fds = opendir("/proc/self/fd");
  if (!fds) return;
  while (dirent* entry = readdir(fds)) {
    if (entry->d_name[0] == '.') continue;
    if (const int pid = serverAt(std::atoi(entry->d_name))) {
      pid_ = pid;
      break;
    }
  }
  closedir(fds);
  if (pid_ > 0 && kill(pid_, SIGSTOP) != 0) pid_ = 0;
}

Hold::~Hold() {
  if (pid_ > 0) kill(pid_, SIGCONT);
}

double ProcessorSeconds() {
  timespec spent{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spent);
  return static_cast<double>(spent.tv_sec) + static_cast<double>(spent.tv_nsec) / 1e9;
}

HeldRun RunHeld(const std::function<void()>& Work, double CpuBound) {
  HeldRun run;
  auto hold = std::make_unique<Hold>();
  run.Held = hold->Held();
  if (!run.Held) return run;
  std::atomic<bool> done{false}, released{false};
  std::thread watcher([&] {
    const double giveUp = ProcessorSeconds() + CpuBound;
    while (!done.load() && ProcessorSeconds() < giveUp) std::this_thread::yield();
    released = true;
    hold.reset();
  });
  // The watcher is joined however the work ends, so the server never stays held.
  struct Join {
    std::thread& Thread;
    std::atomic<bool>& Done;
    ~Join() {
      Done = true;
      Thread.join();
    }
  } join{watcher, done};
  Work();
  run.Finished = !released.load();
  return run;
}

}  // namespace wineserver
