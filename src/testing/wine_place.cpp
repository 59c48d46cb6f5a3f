#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "testing/child_process.h"
#include "testing/wine_session.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const char* const kTools[] = {"wine", "wineboot", "wineserver", "Xvfb", "xdotool", "xprop", "xwd"};

std::string StateFile(const std::string& dir) { return dir + "/state"; }

long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string MissingTools() {
  std::string missing;
  for (const char* tool : kTools) {
    if (!ProgramOnPath(tool)) missing += (missing.empty() ? "" : " ") + std::string(tool);
  }
  return missing;
}

void SaveState(const WinePlace& place) {
  std::ostringstream state;
  state << "skipped=" << place.skipped << "\ndisplay=" << place.display << "\nxvfb=" << place.xvfb
        << "\nstarted_ms=" << place.started_ms << "\n";
  WriteWholeFile(StateFile(place.dir), state.str());
}

// Runs one setup step to its end, its output kept in the log.
void Step(const WinePlace& place, std::vector<std::string> argv, std::chrono::seconds deadline,
          bool must_succeed = true) {
  const std::string what = argv[0] + (argv.size() > 1 ? " " + argv[1] : "");
  ChildSpec spec{std::move(argv), place.environment()};
  spec.output = spec.errors = place.dir + "/setup.log";
  pid_t pid = StartChild(spec);
  std::optional<int> status = WaitChild(pid, deadline);
  if (!status) KillChild(pid);
  if (!status || (must_succeed && status != 0)) {
    throw std::runtime_error(what + (status ? " failed" : " did not end in time") + "; see " +
                             place.dir + "/setup.log");
  }
}

bool DisplayTaken(int n) {
  return fs::exists("/tmp/.X" + std::to_string(n) + "-lock") ||
         fs::exists("/tmp/.X11-unix/X" + std::to_string(n));
}

bool ProcessAlive(pid_t pid) {
  if (pid <= 0 || kill(pid, 0) != 0) return false;
  std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
  std::size_t paren = stat.rfind(')');
  return paren == std::string::npos || stat.substr(paren + 2, 1) != "Z";
}

// The pid is only ours while it is still an Xvfb.
bool XvfbAlive(pid_t pid) {
  return ProcessAlive(pid) && ReadWholeFile("/proc/" + std::to_string(pid) + "/comm") == "Xvfb\n";
}

// Xvfb on the first free display from 90 on; it outlives this process.
void StartDisplay(WinePlace& place) {
  for (int n = 90; n < 190; ++n) {
    if (DisplayTaken(n)) continue;
    ChildSpec spec{{"Xvfb", ":" + std::to_string(n), "-screen", "0", "1280x1024x24", "-nolisten",
                    "tcp", "-noreset"}};
    spec.errors = place.dir + "/xvfb.log";
    spec.new_session = true;
    pid_t pid = StartChild(spec);
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < end) {
      if (WaitChild(pid, 0ms)) break;  // lost the display to someone else
      if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) {
        place.display = n;
        place.xvfb = pid;
        return;
      }
      std::this_thread::sleep_for(50ms);
    }
    KillChild(pid);
  }
  throw std::runtime_error("no free X display for Xvfb (tried :90 to :189); see xvfb.log");
}

void MakePrefix(const WinePlace& place) {
  fs::remove_all(place.prefix());
  Step(place, {"wineboot", "-i"}, 600s);
  // Without a window manager each closed window otherwise costs about 2 s.
  Step(place,
       {"wine", "reg", "add", "HKCU\\Software\\Wine\\X11 Driver", "/v", "Managed", "/d", "N", "/f"},
       120s);
  // A server left from the prefix's making makes the first dialog return 0 at once.
  Step(place, {"wineserver", "-k"}, 60s);
}

// Processes still running in our prefix, by pid and name.
std::string Leftovers(const WinePlace& place) {
  const std::string marker = "WINEPREFIX=" + place.prefix();
  std::string found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename();
    if (pid.find_first_not_of("0123456789") != std::string::npos || pid == std::to_string(getpid()))
      continue;
    std::string environ = ReadWholeFile(entry.path() / "environ");
    std::replace(environ.begin(), environ.end(), '\0', '\n');
    if (!ProcessAlive(std::stoi(pid))) continue;
    if (("\n" + environ).find("\n" + marker + "\n") == std::string::npos) continue;
    found += " " + pid + " (" + ReadWholeFile(entry.path() / "comm");
    found.pop_back();
    found += ")";
  }
  return found;
}

// Stops the place's wineserver and its Xvfb; 0 when both are gone.
int StopPlace(const WinePlace& place) {
  int status = 0;
  try {
    // Fails when no server is left, which is fine.
    Step(place, {"wineserver", "-k"}, 60s, false);
  } catch (const std::exception& e) {
    std::cout << e.what() << "\n";
    status = 1;
  }
  if (XvfbAlive(place.xvfb)) kill(place.xvfb, SIGTERM);
  for (int i = 0; i < 200 && XvfbAlive(place.xvfb); ++i) std::this_thread::sleep_for(50ms);
  if (XvfbAlive(place.xvfb)) {
    std::cout << "Xvfb (pid " << place.xvfb << ") did not stop\n";
    status = 1;
  }
  return status;
}

}  // namespace

std::vector<std::string> WinePlace::environment() const {
  std::vector<std::string> env = {"WINEPREFIX=" + prefix(), "WINEDEBUG=-all",
                                  "WINEDLLOVERRIDES=mscoree,mshtml=", "LC_ALL=C"};
  if (display >= 0) env.push_back("DISPLAY=:" + std::to_string(display));
  return env;
}

int PrepareWinePlace(const std::string& dir) {
  // A setup run again before its cleanup (ctest --repeat) leaves no cleanup
  // for the earlier one's servers: they are stopped here.
  if (fs::exists(StateFile(dir))) {
    const WinePlace earlier = LoadWinePlace(dir);
    if (earlier.skipped.empty() && StopPlace(earlier) != 0) return 1;
  }
  WinePlace place;
  place.dir = dir;
  place.started_ms = NowMs();
  fs::create_directories(dir);
  fs::remove(dir + "/timing");
  fs::remove_all(place.screenshots());
  fs::create_directories(place.screenshots());
  std::cout << "Wine suite: started at " << place.started_ms / 1000 << " s (Unix time)\n";
  if (std::string missing = MissingTools(); !missing.empty()) {
    place.skipped = "missing " + missing + " (scripts/test.sh installs them when run as root)";
    SaveState(place);
    // Only a machine where nothing can be installed may skip.
    if (geteuid() == 0) {
      std::cout << "Wine suite cannot run as root with " << place.skipped << "\n";
      return 1;
    }
    std::cout << "skipped: Wine suite: " << place.skipped << "\n";
    return 0;
  }
  try {
    MakePrefix(place);
    StartDisplay(place);
  } catch (const std::exception& e) {
    place.skipped = "";
    SaveState(place);
    std::cout << "Wine setup failed: " << e.what() << "\n";
    return 1;
  }
  SaveState(place);
  std::cout << "Wine prefix " << place.prefix() << ", Xvfb :" << place.display << " (pid "
            << place.xvfb << ")\n";
  return 0;
}

WinePlace LoadWinePlace(const std::string& dir) {
  std::ifstream in(StateFile(dir));
  if (!in) throw std::runtime_error("no Wine setup in " + dir + " (run the suite through ctest)");
  std::map<std::string, std::string> values;
  for (std::string line; std::getline(in, line);) {
    std::size_t eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  WinePlace place;
  place.dir = dir;
  place.skipped = values["skipped"];
  place.display = std::stoi(values["display"]);
  place.xvfb = std::stoi(values["xvfb"]);
  place.started_ms = std::stoll(values["started_ms"]);
  return place;
}

int TearDownWinePlace(const std::string& dir) {
  WinePlace place = LoadWinePlace(dir);
  int status = 0;
  if (place.skipped.empty()) {
    status = StopPlace(place);
    if (std::string left = Leftovers(place); !left.empty()) {
      std::cout << "still running in the Wine prefix:" << left << "\n";
      status = 1;
    }
    fs::remove_all(place.prefix());  // some 600 MB, made afresh by each run
  }
  std::ostringstream timing;
  timing << "Wine suite: ";
  if (!place.skipped.empty()) timing << "skipped: " << place.skipped << "; ";
  timing << static_cast<double>(NowMs() - place.started_ms) / 1000.0
         << " s from setup to cleanup\n";
  std::cout << timing.str();
  WriteWholeFile(place.dir + "/timing", timing.str());
  return status;
}

}  // namespace testing_support
