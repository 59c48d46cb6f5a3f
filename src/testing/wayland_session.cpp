#include "testing/wayland_session.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "testing/child_process.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const char kGtkSettings[] =
    "[Settings]\n"
    "gtk-cursor-blink = false\n"
    "gtk-enable-animations = false\n";

bool Alive(pid_t pid) { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }

std::string SocketName() {
  static std::atomic<int> count{0};
  return "wayland-filedlg-" + std::to_string(getpid()) + "-" + std::to_string(count++);
}

}  // namespace

WaylandSession::WaylandSession() : socket_(SocketName()) {
  fs::create_directories(home_.path() + "/.config/gtk-3.0");
  WriteWholeFile(home_.path() + "/.config/gtk-3.0/settings.ini", kGtkSettings);
  chmod(runtime_.path().c_str(), 0700);
  installed_ = ProgramOnPath("weston");
  if (!installed_) {
    why_not_ = "weston is not installed (Debian: weston), so there is no Wayland compositor";
    return;
  }
  const std::string log = home_.path() + "/weston.log";
  ChildSpec spec{{"weston", "--backend=headless-backend.so", "--socket=" + socket_, "--idle-time=0",
                  "--no-config"},
                 {"XDG_RUNTIME_DIR=" + runtime_.path(), "HOME=" + home_.path()}};
  spec.errors = log;
  spec.output = log;
  spec.new_session = true;
  spec.ends_with_caller = true;
  try {
    weston_ = StartChild(spec);
  } catch (const std::exception& e) {
    why_not_ = e.what();
    return;
  }
  // Weston makes the socket once it listens.
  const std::string socket = runtime_.path() + "/" + socket_;
  const auto end = std::chrono::steady_clock::now() + 30s;
  while (Alive(weston_) && !fs::exists(socket) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(30ms);
  }
  if (Alive(weston_) && fs::exists(socket)) return;
  if (Alive(weston_)) KillChild(weston_);
  weston_ = -1;
  why_not_ = "weston did not start:\n" + ReadWholeFile(log);
}

WaylandSession::~WaylandSession() {
  if (!Alive(weston_)) return;
  kill(weston_, SIGTERM);
  kill(weston_, SIGCONT);
  if (!WaitChild(weston_, 10s)) KillChild(weston_);
}

std::vector<std::string> WaylandSession::Display() const {
  return {"WAYLAND_DISPLAY=" + socket_, "XDG_RUNTIME_DIR=" + runtime_.path()};
}

std::vector<std::string> WaylandSession::Environment() const {
  std::vector<std::string> environment{"HOME=" + home_.path(),
                                       "XDG_CONFIG_HOME=" + home_.path() + "/.config",
                                       "XDG_DATA_HOME=" + home_.path() + "/.local/share",
                                       "XDG_CACHE_HOME=" + home_.path() + "/.cache",
                                       "NO_AT_BRIDGE=1",
                                       "GSETTINGS_BACKEND=memory",
                                       "GTK_MODULES=" FILEDLG_CHOOSER_STATE_MODULE,
                                       "LANG=C.UTF-8"};
  for (const std::string& entry : Display()) environment.push_back(entry);
  return environment;
}

}  // namespace testing_support
