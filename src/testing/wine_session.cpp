#include "testing/wine_session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "testing/child_process.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Generous: the CI machine may have two cores and Wine starts slowly there.
constexpr auto kWindowDeadline = 60s;
constexpr auto kExitDeadline = 60s;
constexpr auto kPoll = 50ms;

std::string Quoted(const std::string& item) {
  return item.find(' ') == std::string::npos ? item : "\"" + item + "\"";
}

}  // namespace

std::string WindowsPath(const std::string& unix_path) {
  std::string path = "Z:" + unix_path;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

WineSession::WineSession(const WinePlace& place, WineRun run)
    : place_(place), run_(std::move(run)) {
  const std::string io = run_.work_dir + ".io";
  fs::create_directories(io);
  fifo_ = io + "/stdin";
  output_file_ = io + "/stdout";
  errors_file_ = io + "/stderr";
  fs::remove(fifo_);
  if (mkfifo(fifo_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + fifo_);
  // Read-write, so that neither side's open waits for the other.
  fifo_fd_ = open(fifo_.c_str(), O_RDWR | O_CLOEXEC);
  if (fifo_fd_ < 0) throw std::runtime_error("open " + fifo_ + ": " + strerror(errno));
  fs::remove(output_file_);

  ChildSpec spec{StartCommand(), place_.environment(), run_.work_dir};
  spec.errors = errors_file_;
  if (run_.console_window) {
    spec.output = io + "/wineconsole.out";
  } else {
    spec.input = fifo_;
    spec.output = run_.output == ProgramOutput::File   ? output_file_
                  : run_.output == ProgramOutput::Full ? "/dev/full"
                                                       : "";
  }
  pid_ = StartChild(spec);
  try {
    if (run_.console_window) console_window_ = WaitWindow("C:\\windows\\system32\\cmd.exe");
  } catch (...) {
    KillChild(pid_);  // no destructor runs for a session that never was
    close(fifo_fd_);
    throw;
  }
}

WineSession::~WineSession() {
  if (!Ended()) {
    KillChild(pid_);
    // Whatever the killed run left in the server must not meet the next case.
    Helper({"wineserver", "-k"});
  }
  if (fifo_fd_ >= 0) close(fifo_fd_);
}

std::vector<std::string> WineSession::StartCommand() const {
  if (!run_.console_window) {
    std::vector<std::string> argv = {"wine", run_.exe};
    argv.insert(argv.end(), run_.arguments.begin(), run_.arguments.end());
    return argv;
  }
  // cmd opens the redirections, so the program's streams are files while the
  // process still has the console's window.
  std::string line = WindowsPath(run_.exe);
  for (const std::string& item : run_.arguments) line += " " + Quoted(item);
  line += " < " + WindowsPath(fifo_) + " > " + WindowsPath(output_file_);
  return {"wine", "wineconsole", "cmd", "/c", line};
}

void WineSession::SendLine(const std::string& line) {
  // A console delivers CR LF with the Enter key.
  const std::string bytes = line + "\r\n";
  if (write(fifo_fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    throw std::runtime_error("cannot send the line '" + line + "' to the program");
  }
}

void WineSession::EndInput() {
  close(fifo_fd_);  // the last writer: the program reads the end of the input
  fifo_fd_ = -1;
}

XTools WineSession::Tools() const {
  return XTools(place_.environment(),
                [](const std::string& command) { throw std::runtime_error("failed: " + command); });
}

std::string WineSession::Helper(std::vector<std::string> argv) {
  return Tools().Output(std::move(argv));
}

void WineSession::Must(std::vector<std::string> argv) { Tools().Must(std::move(argv)); }

std::vector<WindowId> WineSession::VisibleWindows(const std::string& title_pattern) {
  return Tools().VisibleWindows(title_pattern);
}

WindowId WineSession::WaitWindow(const std::string& title) {
  std::string pattern = "^";
  for (char c : title)
    pattern += std::strchr("\\.^$*+?()[]{}|", c) ? std::string("\\") + c : std::string(1, c);
  pattern += "$";
  const auto end = Clock::now() + kWindowDeadline;
  while (Clock::now() < end) {
    std::vector<WindowId> found = VisibleWindows(pattern);
    if (!found.empty()) return found.front();
    if (Ended()) break;
    std::this_thread::sleep_for(kPoll);
  }
  throw std::runtime_error("no visible window titled '" + title + "' appeared; output so far:\n" +
                           Output());
}

WindowId WineSession::Owner(WindowId window) { return Tools().Owner(window); }

WindowId WineSession::WaitMessageBox(WindowId owner) {
  const auto end = Clock::now() + kWindowDeadline;
  while (Clock::now() < end) {
    std::vector<WindowId> visible = VisibleWindows(".*");
    if (std::find(visible.begin(), visible.end(), owner) == visible.end()) {
      throw std::runtime_error("window " + std::to_string(owner) +
                               " closed where a message box was awaited");
    }
    for (WindowId window : visible) {
      if (window != owner && Owner(window) == owner) return window;
    }
    std::this_thread::sleep_for(kPoll);
  }
  throw std::runtime_error("no message box owned by window " + std::to_string(owner) + " appeared");
}

void WineSession::WaitGone(WindowId window, const std::string& what) {
  const auto end = Clock::now() + kWindowDeadline;
  while (Clock::now() < end) {
    std::vector<WindowId> visible = VisibleWindows(".*");
    if (std::find(visible.begin(), visible.end(), window) == visible.end()) return;
    std::this_thread::sleep_for(kPoll);
  }
  throw std::runtime_error(what + " (window " + std::to_string(window) + ") did not close");
}

void WineSession::Focus(WindowId window) { Tools().Focus(window); }
void WineSession::Keys(const std::vector<std::string>& keys) { Tools().Keys(keys); }
void WineSession::Type(const std::string& text) { Tools().Type(text); }

void WineSession::Screenshot(WindowId window, const std::string& name) {
  const std::string png = place_.screenshots() + "/" + name + ".png";
  const std::string xwd = place_.screenshots() + "/" + name + ".xwd";
  if (fs::exists(png) || fs::exists(xwd)) return;  // one of each kind is enough
  Must({"xwd", "-silent", "-id", std::to_string(window), "-out", xwd});
  // ImageMagick is not required: without it the raw picture stays.
  if (!ProgramOnPath("convert")) return;
  Must({"convert", xwd, png});
  fs::remove(xwd);
}

bool WineSession::Ended() {
  if (!status_) status_ = WaitChild(pid_, 0ms);
  return status_.has_value();
}

int WineSession::WaitExit() {
  if (!status_) status_ = WaitChild(pid_, kExitDeadline);
  if (!status_) throw std::runtime_error("the program did not exit; output so far:\n" + Output());
  return *status_;
}

std::string WineSession::Output() const { return ReadWholeFile(output_file_); }

std::string WineSession::Errors() const { return ReadWholeFile(errors_file_); }

}  // namespace testing_support
