#include "WineServerHold.h"

#include <dirent.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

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

}  // namespace wineserver
