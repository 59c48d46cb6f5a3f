#include "testing/x_session.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "testing/child_process.h"
#include "testing/display_lock.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kPoll = 30ms;
// Numbers tried when Xvfb ends at once on the one held.
constexpr int kStartAttempts = 20;

const char kGtkSettings[] =
    "[Settings]\n"
    "gtk-cursor-blink = false\n"
    "gtk-enable-animations = false\n";

::testing::AssertionResult Poll(const std::function<bool()>& done, const std::string& what,
                                std::chrono::milliseconds deadline = kXDeadline) {
  const auto end = Clock::now() + deadline;
  while (Clock::now() < end) {
    if (done()) return ::testing::AssertionSuccess();
    std::this_thread::sleep_for(kPoll);
  }
  return ::testing::AssertionFailure() << "timed out waiting for " << what;
}

bool ServerAlive(pid_t pid) { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }

}  // namespace

XSession::XSession() {
  fs::create_directories(home_.path() + "/.config/gtk-3.0");
  WriteWholeFile(home_.path() + "/.config/gtk-3.0/settings.ini", kGtkSettings);
  int from = getpid();
  for (int attempt = 0; attempt < kStartAttempts && !usable(); ++attempt) {
    std::optional<DisplayLock> lock = DisplayLock::TakeFree(from);
    if (!lock) {
      ADD_FAILURE() << "no X display number is free";
      return;
    }
    from = lock->number() + 1;
    lock_.emplace(std::move(*lock));
    switch (StartServer(lock_->number())) {
      case Start::Answers:
        display_ = lock_->number();
        break;
      case Start::Ended:  // someone who ignores the lock serves the number
        lock_.reset();
        break;
      case Start::Failed:
        lock_.reset();
        return;
    }
  }
  if (!usable()) {
    ADD_FAILURE() << "Xvfb ended at once on " << kStartAttempts << " numbers:\n"
                  << ReadWholeFile(home_.path() + "/xvfb.log");
  }
}

XSession::Start XSession::StartServer(int number) {
  const std::string name = ":" + std::to_string(number);
  // Xvfb writes the number to -displayfd once it listens; given -displayfd it
  // leaves the lock file alone, which is ours.
  const std::string number_file = home_.path() + "/display";
  const std::string log = home_.path() + "/xvfb.log";
  // Without -noreset Xvfb resets whenever its last client leaves, and drops
  // a client that connects meanwhile: the program's, between two xdotool runs.
  ChildSpec spec{{"Xvfb", name, "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten",
                  "tcp", "-noreset"}};
  spec.output = number_file;
  spec.errors = log;
  spec.new_session = true;  // no terminal signal reaches it
  spec.ends_with_caller = true;
  try {
    xvfb_ = StartChild(spec);
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
    return Start::Failed;
  }
  bool ended = false;
  auto listens = [&] {
    ended = !ServerAlive(xvfb_);
    const std::string text = ReadWholeFile(number_file);
    return ended || (!text.empty() && text.back() == '\n');
  };
  // The number comes before the server answers: a client must get through.
  auto answers = [&] {
    return RunHelper({"xdotool", "getdisplaygeometry"}, {"DISPLAY=" + name}, kHelperDeadline)
               .status == 0;
  };
  const bool started = Poll(listens, "Xvfb to start", 30s);
  if (started && ended) {
    xvfb_ = -1;
    return Start::Ended;
  }
  if (started && Poll(answers, "Xvfb to answer", 30s)) return Start::Answers;
  ADD_FAILURE() << "Xvfb did not start on " << name << ":\n" << ReadWholeFile(log);
  KillServer();
  return Start::Failed;
}

XSession::~XSession() {
  if (!ServerAlive(xvfb_)) return;
  kill(xvfb_, SIGTERM);
  if (!WaitChild(xvfb_, 10s)) KillChild(xvfb_);
}

void XSession::KillServer() {
  if (xvfb_ > 0) KillChild(xvfb_);
}

std::vector<std::string> XSession::Environment() const {
  return {"DISPLAY=" + display(),
          "HOME=" + home(),
          "XDG_CONFIG_HOME=" + home() + "/.config",
          "XDG_DATA_HOME=" + home() + "/.local/share",
          "XDG_CACHE_HOME=" + home() + "/.cache",
          "NO_AT_BRIDGE=1",
          "GSETTINGS_BACKEND=memory",
          "GTK_MODULES=" FILEDLG_CHOOSER_STATE_MODULE,
          "LANG=C.UTF-8"};
}

XTools XSession::Tools() const {
  return XTools({"DISPLAY=" + display()},
                [](const std::string& command) { ADD_FAILURE() << "failed: " << command; });
}

std::string XSession::Helper(std::vector<std::string> argv) {
  return Tools().Output(std::move(argv));
}

void XSession::Must(std::vector<std::string> argv) { Tools().Must(std::move(argv)); }

std::vector<XWindow> XSession::VisibleWindows(const std::string& title_pattern) {
  return Tools().VisibleWindows(title_pattern);
}

bool XSession::IsVisible(XWindow window) {
  std::vector<XWindow> visible = VisibleWindows();
  return std::find(visible.begin(), visible.end(), window) != visible.end();
}

::testing::AssertionResult XSession::WaitWindow(const std::string& title, XWindow& window) {
  return Poll(
      [&] {
        for (XWindow id : VisibleWindows()) {
          if (Title(id) == title) {
            window = id;
            return true;
          }
        }
        return false;
      },
      "a window titled '" + title + "'");
}

::testing::AssertionResult XSession::WaitOwnedWindow(XWindow owner, XWindow& window) {
  return Poll(
      [&] {
        for (XWindow id : VisibleWindows()) {
          if (id != owner && Owner(id) == owner) {
            window = id;
            return true;
          }
        }
        return false;
      },
      "a window owned by " + std::to_string(owner));
}

::testing::AssertionResult XSession::WaitGone(XWindow window, std::chrono::milliseconds deadline) {
  return Poll([&] { return !IsVisible(window); }, "window " + std::to_string(window) + " to close",
              deadline);
}

std::string XSession::Picture(XWindow window) {
  return Helper({"xwd", "-silent", "-id", std::to_string(window)});
}

::testing::AssertionResult XSession::WaitSettled(XWindow window) {
  std::string last = Picture(window);
  int same = 0;
  return Poll(
      [&] {
        std::string now = Picture(window);
        same = now == last ? same + 1 : 0;
        last = std::move(now);
        return same >= 3;
      },
      "window " + std::to_string(window) + " to settle");
}

XWindow XSession::Owner(XWindow window) { return Tools().Owner(window); }

// xprop -notype shows a text as NAME = "text", with \\ before " and \\.
std::string XSession::TextProperty(XWindow window, const std::string& name) {
  const std::string shown = Helper({"xprop", "-id", std::to_string(window), "-notype", name});
  const std::size_t open = shown.find(" = \"");
  const std::size_t close = shown.rfind('"');
  if (open == std::string::npos || close <= open + 3) return "";
  std::string text;
  for (std::size_t i = open + 4; i < close; ++i) {
    if (shown[i] == '\\' && i + 1 < close) ++i;
    text += shown[i];
  }
  return text;
}

::testing::AssertionResult XSession::WaitProperty(
    XWindow window, const std::string& name, const std::function<bool(const std::string&)>& wanted,
    const std::string& what) {
  std::string seen;
  ::testing::AssertionResult result = Poll(
      [&] {
        seen = TextProperty(window, name);
        return wanted(seen);
      },
      what);
  if (!result) result << " (" << name << " is '" << seen << "')";
  return result;
}

XWindow XSession::FocusedWindow() {
  std::vector<XWindow> ids = ParseWindowIds(Helper({"xdotool", "getwindowfocus"}));
  return ids.empty() ? 0 : ids.front();
}

std::string XSession::Title(XWindow window) {
  std::string name = Helper({"xdotool", "getwindowname", std::to_string(window)});
  if (!name.empty() && name.back() == '\n') name.pop_back();
  return name;
}

void XSession::Focus(XWindow window) { Tools().Focus(window); }
void XSession::Keys(const std::vector<std::string>& keys) { Tools().Keys(keys); }
void XSession::Type(const std::string& text) { Tools().Type(text); }

void XSession::Wheel(XWindow window, int from_right, int from_bottom, bool down, int turns) {
  std::string geometry =
      Helper({"xdotool", "getwindowgeometry", "--shell", std::to_string(window)});
  int width = 0, height = 0;
  std::istringstream lines(geometry);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("WIDTH=")) width = std::stoi(line.substr(6));
    if (line.starts_with("HEIGHT=")) height = std::stoi(line.substr(7));
  }
  Must({"xdotool", "mousemove", "--window", std::to_string(window),
        std::to_string(width - from_right), std::to_string(height - from_bottom)});
  Must({"xdotool", "click", "--repeat", std::to_string(turns), "--delay", "40", down ? "5" : "4"});
}

}  // namespace testing_support
