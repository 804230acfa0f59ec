// Holds back the desktop process of a Wine prefix, as a machine too busy to run it does, for the
// late-desktop test (late-desktop.sh). One process that reads /proc itself: a script that starts
// a process for each look at each candidate takes many seconds a look on a loaded machine, and
// misses a desktop process that makes the desktop meanwhile.
//
//   desktop_stopper all PREFIX WORK SECONDS
//     stops every desktop process of the prefix as it appears, and lets all go SECONDS after the
//     first; then ends.
//   desktop_stopper start-up PREFIX WORK SECONDS PROGRAM
//     stops the processes of PROGRAM (its file name) from the start of each start-up of the
//     prefix's server (wineboot) until two seconds after that start-up ended (let run a tenth of
//     a second whenever the start-up spent no processor time for two seconds: it waits on the
//     program then), and each desktop
//     process that appears once a start-up ended for SECONDS. A desktop process that appears during
//     a start-up is let make its windows (on the display WORK/display names) before the start-up
//     goes on: the start-up is stopped meanwhile, ten seconds at most. Runs until it is ended.
//   desktop_stopper killed-first PREFIX WORK
//     kills the first desktop process of the prefix as it appears, unless the display already
//     shows the desktop's windows (it was let go then); then ends.
//   desktop_stopper killed-after-window PREFIX WORK
//     stops the first desktop process of the prefix once the display shows its first window, waits
//     until the program waiting at the start gate (the prefix's process started with
//     WINE_RUN_START_GATE) sleeps half a second in one wait, as it does once it found the desktop
//     made and waits for the desktop's answer (which the stopped process cannot give), and kills
//     the desktop process then; then it ends.
//
// What it did is written, a line a process, to WORK/stopped ("pid command line"), WORK/held and
// WORK/killed. Ended by SIGTERM or SIGINT, it lets go every process it stopped.
#include <dirent.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string gPrefix, gWork;
std::set<pid_t> gStopped;  // stopped by this process and not let go yet
volatile sig_atomic_t gEnd = 0;

void onEnd(int) { gEnd = 1; }

long long nowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void pause(long Ms) {
  timespec ts{Ms / 1000, (Ms % 1000) * 1000000};
  nanosleep(&ts, nullptr);
}

std::string readWhole(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The command line of a process, its arguments joined by blanks ("" when it is gone).
std::string commandLine(pid_t Pid) {
  std::string text = readWhole("/proc/" + std::to_string(Pid) + "/cmdline");
  while (!text.empty() && text.back() == '\0') text.pop_back();
  for (char& c : text)
    if (c == '\0') c = ' ';
  return text;
}

// The value of the variable Name in the environment a process was started with ("" when unset).
std::string environmentValue(pid_t Pid, const std::string& Name) {
  const std::string environ = readWhole("/proc/" + std::to_string(Pid) + "/environ");
  const std::string key = Name + "=";
  for (size_t at = 0; at < environ.size();) {
    size_t end = environ.find('\0', at);
    if (end == std::string::npos) end = environ.size();
    if (environ.compare(at, key.size(), key) == 0) return environ.substr(at + key.size(), end - at - key.size());
    at = end + 1;
  }
  return "";
}

// Whether the process is Wine's loader running in the prefix.
bool isWineOfPrefix(pid_t Pid) {
  char exe[4096];
  const ssize_t n = readlink(("/proc/" + std::to_string(Pid) + "/exe").c_str(), exe, sizeof exe - 1);
  if (n <= 0) return false;
  exe[n] = '\0';
  if (!std::strstr(exe, "/wine64")) return false;
  const std::string environ = readWhole("/proc/" + std::to_string(Pid) + "/environ");
  const std::string entry = "WINEPREFIX=" + gPrefix;
  for (size_t at = 0; at < environ.size();) {
    const size_t end = environ.find('\0', at);
    const size_t length = (end == std::string::npos ? environ.size() : end) - at;
    if (length == entry.size() && environ.compare(at, length, entry) == 0) return true;
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return false;
}

// A desktop process, started by name or by Wine (which quotes its path).
bool isDesktop(const std::string& Line) {
  for (size_t at = Line.find("explorer.exe"); at != std::string::npos; at = Line.find("explorer.exe", at + 1)) {
    size_t rest = at + std::strlen("explorer.exe");
    if (rest < Line.size() && Line[rest] == '"') ++rest;
    if (Line.compare(rest, 9, " /desktop") == 0) return true;
  }
  return false;
}

struct TProcess {
  pid_t Pid;
  std::string Line;
};

// The Wine processes of the prefix whose command line Matches.
template <typename Match>
std::vector<TProcess> processes(Match Matches) {
  std::vector<TProcess> found;
  DIR* proc = opendir("/proc");
  if (!proc) return found;
  while (dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (pid <= 0 || *end) continue;
    std::string line = commandLine(static_cast<pid_t>(pid));
    if (line.empty() || !Matches(line) || !isWineOfPrefix(static_cast<pid_t>(pid))) continue;
    found.push_back({static_cast<pid_t>(pid), line});
  }
  closedir(proc);
  return found;
}

// The processor time spent by the prefix's Wine processes other than Except, in clock ticks.
long long processorTicks(const std::set<pid_t>& Except) {
  long long ticks = 0;
  for (const TProcess& p : processes([](const std::string&) { return true; })) {
    if (Except.count(p.Pid)) continue;
    const std::string stat = readWhole("/proc/" + std::to_string(p.Pid) + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    // After the command come the state (the third field), ...; user and system time are the
    // 14th and 15th.
    for (int at = 3; at <= 15 && fields >> field; ++at)
      if (at >= 14) ticks += std::strtoll(field.c_str(), nullptr, 10);
  }
  return ticks;
}

void note(const char* File, const std::string& Line) {
  if (FILE* f = std::fopen((gWork + "/" + File).c_str(), "a")) {
    std::fprintf(f, "%s\n", Line.c_str());
    std::fclose(f);
  }
}

bool stop(pid_t Pid) {
  if (kill(Pid, SIGSTOP) != 0) return false;
  gStopped.insert(Pid);
  return true;
}

void letGo(pid_t Pid) {
  kill(Pid, SIGCONT);
  gStopped.erase(Pid);
}

void letAllGo() {
  for (pid_t pid : std::set<pid_t>(gStopped)) letGo(pid);
}

// Whether the display of the run shows the desktop process's windows.
bool desktopShown() {
  std::string display = readWhole(gWork + "/display");
  display = display.substr(0, display.find('\n'));
  if (display.empty()) return false;
  const std::string command = "DISPLAY=:" + display + " xwininfo -root -tree 2>/dev/null";
  FILE* out = popen(command.c_str(), "r");
  if (!out) return false;
  bool shown = false;
  char line[4096];
  while (std::fgets(line, sizeof line, out))
    if (std::strstr(line, "\"explorer.exe\" \"explorer.exe\"")) shown = true;
  pclose(out);
  return shown;
}

int stopAll(long Seconds) {
  long long first = -1;
  std::set<pid_t> seen;
  while (!gEnd) {
    for (const TProcess& p : processes(isDesktop)) {
      if (seen.count(p.Pid) || !stop(p.Pid)) continue;
      seen.insert(p.Pid);
      note("stopped", std::to_string(p.Pid) + " " + p.Line);
      if (first < 0) first = nowMs();
    }
    if (first >= 0 && nowMs() - first >= Seconds * 1000) break;
    pause(20);
  }
  letAllGo();
  return 0;
}

int stopAfterStartUp(long Seconds, const std::string& Program) {
  auto isBoot = [](const std::string& Line) { return Line.find("wineboot.exe") != std::string::npos; };
  auto isProgram = [&](const std::string& Line) { return Line.find(Program) != std::string::npos; };
  bool booting = false, bootGivenUp = false, programNudged = false;
  long long ended = -1, bootSince = 0, lastWork = -1, workSince = nowMs();
  std::set<pid_t> held, bootHeld;
  std::map<pid_t, long long> desktops;  // stopped once a start-up ended: when
  std::set<pid_t> desktopsDone;
  while (!gEnd) {
    const std::vector<TProcess> boots = processes(isBoot);
    if (!boots.empty()) {
      booting = true;
      ended = -1;
      for (const TProcess& p : processes(isProgram))
        if (!held.count(p.Pid) && stop(p.Pid)) {
          held.insert(p.Pid);
          note("held", std::to_string(p.Pid) + " held through the start-up");
        }
      // The program that started the server waits for its start-up, and the start-up waits on
      // the program at moments of its start: a start-up whose processes spend no processor time
      // for two seconds while only the program is held is waiting on it, and the program runs for
      // a tenth of a second, as a busy machine gives it a moment now and then (it slows the
      // program, it does not stop it).
      if (!held.empty() && bootHeld.empty()) {
        const long long work = processorTicks(held);
        if (work != lastWork) {
          lastWork = work;
          workSince = nowMs();
        } else if (nowMs() - workSince >= 2000) {
          for (pid_t pid : held) kill(pid, SIGCONT);
          pause(100);
          for (pid_t pid : held) kill(pid, SIGSTOP);
          if (!programNudged) note("held", "let run a moment: the start-up waited on it");
          programNudged = true;
          workSince = nowMs();
        }
      } else {
        workSince = nowMs();
      }
      // A desktop process started by the start-up makes its windows before the start-up goes on;
      // one that cannot while the start-up is held (caught at a moment it waits on the start-up)
      // is given ten seconds, then the start-up goes on, held no more.
      bool hold = !bootGivenUp && !processes(isDesktop).empty() && !desktopShown();
      if (hold) {
        if (bootHeld.empty()) bootSince = nowMs();
        for (const TProcess& p : boots)
          if (!bootHeld.count(p.Pid) && stop(p.Pid)) bootHeld.insert(p.Pid);
        if (nowMs() - bootSince >= 10000) {
          bootGivenUp = true;
          hold = false;
        }
      }
      if (!hold) {
        for (pid_t pid : bootHeld) letGo(pid);
        bootHeld.clear();
      }
    } else if (booting) {
      booting = false;
      bootGivenUp = programNudged = false;
      ended = nowMs();
      for (pid_t pid : bootHeld) letGo(pid);
      bootHeld.clear();
    }
    if (ended >= 0 && !held.empty() && nowMs() - ended >= 2000) {
      for (pid_t pid : held) letGo(pid);
      held.clear();
    }
    if (ended >= 0)
      for (const TProcess& p : processes(isDesktop)) {
        if (desktops.count(p.Pid) || !stop(p.Pid)) continue;
        desktops[p.Pid] = nowMs();
        note("stopped", std::to_string(p.Pid) + " " + p.Line);
      }
    for (const auto& [pid, since] : desktops)
      if (!desktopsDone.count(pid) && nowMs() - since >= Seconds * 1000) {
        letGo(pid);
        desktopsDone.insert(pid);
      }
    pause(50);
  }
  letAllGo();
  return 0;
}

int killFirst() {
  while (!gEnd) {
    for (const TProcess& p : processes(isDesktop)) {
      if (!stop(p.Pid)) continue;
      if (desktopShown()) {
        letGo(p.Pid);
      } else {
        kill(p.Pid, SIGKILL);
        gStopped.erase(p.Pid);
        note("killed", std::to_string(p.Pid) + " " + p.Line);
      }
      return 0;
    }
    pause(20);
  }
  letAllGo();
  return 0;
}

// The number of times the main thread of a process went to sleep, and whether it sleeps now
// (-1 when the process is gone).
long long sleeps(pid_t Pid, bool& Asleep) {
  const std::string task = "/proc/" + std::to_string(Pid) + "/task/" + std::to_string(Pid);
  const std::string stat = readWhole(task + "/stat");
  const size_t close = stat.rfind(')');
  if (close == std::string::npos || stat.compare(close + 1, 3, " Z ") == 0) return -1;
  Asleep = stat.compare(close + 1, 3, " S ") == 0;
  const std::string status = readWhole(task + "/status");
  const size_t at = status.find("voluntary_ctxt_switches:");
  if (at == std::string::npos) return -1;
  return std::strtoll(status.c_str() + at + std::strlen("voluntary_ctxt_switches:"), nullptr, 10);
}

// Whether the process is gone, or has ended and waits to be reaped.
bool gone(pid_t Pid) {
  const std::string stat = readWhole("/proc/" + std::to_string(Pid) + "/stat");
  const size_t close = stat.rfind(')');
  return close == std::string::npos || stat.compare(close + 1, 3, " Z ") == 0;
}

int killAfterWindow() {
  pid_t desktop = 0;
  std::string line;
  while (!gEnd && !desktop) {
    const std::vector<TProcess> found = processes(isDesktop);
    if (!found.empty()) {
      desktop = found.front().Pid;
      line = found.front().Line;
    } else {
      pause(20);
    }
  }
  while (!gEnd && !desktopShown()) {
    if (gone(desktop)) return 0;  // ended by itself: nothing to prove
    pause(20);
  }
  if (gEnd || !stop(desktop)) return 0;
  pid_t program = 0;
  for (const TProcess& p : processes([](const std::string&) { return true; }))
    if (!isDesktop(p.Line) && !environmentValue(p.Pid, "WINE_RUN_START_GATE").empty()) program = p.Pid;
  // The program looks for the desktop's windows every few hundredths of a second, and finds the
  // stopped process's; then it asks the desktop for an answer, which waits a second at a time.
  // A main thread asleep in one wait for half a second is past the making of the desktop.
  bool waiting = false;
  long long last = -1, since = nowMs();
  while (program && !gEnd && !waiting) {
    bool asleep = false;
    const long long count = sleeps(program, asleep);
    if (count < 0) break;
    if (count != last || !asleep) {
      last = count;
      since = nowMs();
    } else if (nowMs() - since >= 500) {
      waiting = true;
    }
    if (!waiting) pause(10);
  }
  if (!waiting) {
    letAllGo();
    return 0;
  }
  kill(desktop, SIGKILL);
  gStopped.erase(desktop);
  note("killed", std::to_string(desktop) + " " + line + " (after its first window, the program waiting for its answer)");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: desktop_stopper all|start-up|killed-first|killed-after-window PREFIX WORK [SECONDS [PROGRAM]]\n");
    return 2;
  }
  const std::string mode = argv[1];
  gPrefix = argv[2];
  gWork = argv[3];
  const long seconds = argc > 4 ? std::strtol(argv[4], nullptr, 10) : 0;
  struct sigaction end {};
  end.sa_handler = onEnd;
  sigaction(SIGTERM, &end, nullptr);
  sigaction(SIGINT, &end, nullptr);
  if (mode == "all") return stopAll(seconds);
  if (mode == "start-up" && argc > 5) return stopAfterStartUp(seconds, argv[5]);
  if (mode == "killed-first") return killFirst();
  if (mode == "killed-after-window") return killAfterWindow();
  std::fprintf(stderr, "desktop_stopper: unknown mode %s\n", mode.c_str());
  return 2;
}
