#include "testing/tmux_session.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

#include "testing/child_process.h"

namespace testing_support {
namespace {

constexpr std::chrono::milliseconds kCommandDeadline{10000};
constexpr std::chrono::milliseconds kWaitDeadline{30000};

std::string Quoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string WithoutTrailingBlanks(std::string line) {
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

}  // namespace

TmuxSession::TmuxSession(const TmuxOptions& options) {
  static std::atomic<int> count{0};
  socket_ = "filedlg-test-" + std::to_string(getpid()) + "-" + std::to_string(++count);
  std::string command = "exec env TERM=" + Quoted(options.term) + " " + Quoted(FILEDLG_EXE);
  for (const std::string& argument : options.arguments) command += " " + Quoted(argument);
  std::vector<std::string> start = {
      "new-session", "-d", "-x", std::to_string(options.cols), "-y", std::to_string(options.rows)};
  if (!options.directory.empty()) {
    start.push_back("-c");
    start.push_back(options.directory);
  }
  start.push_back(command);
  Run(start);
  started_ = !Run({"list-panes", "-F", "#{pane_pid}"}).empty();
  socket_path_ = Run({"display-message", "-p", "#{socket_path}"});
  socket_path_.erase(socket_path_.find_last_not_of('\n') + 1);
  // Its window keeps the size it is given, with no client attached.
  Run({"set-option", "-g", "window-size", "manual"});
}

TmuxSession::~TmuxSession() {
  Run({"kill-server"});
  // The server may be gone before it takes its socket away.
  if (!socket_path_.empty()) unlink(socket_path_.c_str());
}

std::string TmuxSession::Run(std::vector<std::string> arguments) {
  std::vector<std::string> argv = {"tmux", "-L", socket_, "-f", "/dev/null"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunHelper(argv, {"LANG=C.UTF-8"}, kCommandDeadline).output;
}

void TmuxSession::Type(std::string_view text) {
  std::string run;
  for (char c : text) {
    if (c != '\r') {
      run += c;
      continue;
    }
    if (!run.empty()) Run({"send-keys", "-l", run});
    run.clear();
    Key("Enter");
  }
  if (!run.empty()) Run({"send-keys", "-l", run});
}

void TmuxSession::Key(const std::string& name) { Run({"send-keys", name}); }

void TmuxSession::Resize(int cols, int rows) {
  Run({"resize-window", "-x", std::to_string(cols), "-y", std::to_string(rows)});
}

std::string TmuxSession::Screen() {
  std::stringstream captured(Run({"capture-pane", "-p"}));
  std::string screen;
  for (std::string line; std::getline(captured, line);) {
    screen += WithoutTrailingBlanks(line) + "\n";
  }
  screen.erase(screen.find_last_not_of('\n') + 1);
  return screen;
}

std::vector<std::string> TmuxSession::AllLines() {
  std::stringstream captured(Run({"capture-pane", "-p", "-S", "-"}));
  std::vector<std::string> lines;
  for (std::string line; std::getline(captured, line);) {
    lines.push_back(WithoutTrailingBlanks(line));
  }
  return lines;
}

::testing::AssertionResult TmuxSession::WaitUntil(const std::function<bool()>& condition,
                                                  std::string_view what) {
  const auto end = std::chrono::steady_clock::now() + kWaitDeadline;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return ::testing::AssertionSuccess();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return ::testing::AssertionFailure()
         << "waited " << kWaitDeadline.count() << " ms for " << what << "\n--- screen ---\n"
         << Screen();
}

::testing::AssertionResult TmuxSession::WaitForText(std::string_view text) {
  return WaitUntil([&] { return Screen().find(text) != std::string::npos; },
                   "\"" + std::string(text) + "\" on screen");
}

::testing::AssertionResult TmuxSession::WaitUntilQuiet() {
  std::string last = Screen();
  auto same_since = std::chrono::steady_clock::now();
  return WaitUntil(
      [&] {
        const std::string now = Screen();
        if (now != last) {
          last = now;
          same_since = std::chrono::steady_clock::now();
        }
        return std::chrono::steady_clock::now() - same_since > std::chrono::milliseconds(300);
      },
      "the screen to stay the same");
}

}  // namespace testing_support
