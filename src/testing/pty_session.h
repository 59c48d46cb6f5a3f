// Drives a program in a pseudo-terminal as a person at a terminal would:
// keys go in through a libvterm terminal emulator (so they follow the modes
// the program set, such as application cursor keys or the mouse protocol),
// and what the program draws is read back from that emulator's screen.
//
// Every wait has a deadline and returns a gtest AssertionResult whose failure
// names what was awaited and shows the screen, so a test reads:
//
//   PtySession pty(options);
//   ASSERT_TRUE(pty.WaitForText("> "));
//   pty.Type("load\r");
//   ASSERT_TRUE(pty.WaitForText("File name:"));
//
// Nothing here sleeps to synchronise: waits poll the terminal, the child's
// standard output and its exit until their condition holds.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// Where one of the child's standard streams goes.
enum class StreamKind {
  Terminal,  // the pseudo-terminal itself
  Pipe,      // a pipe to or from the test (WriteInput, Output)
  File,      // the named file (input read from it, output truncated into it)
};

struct PtyOptions {
  std::string program;  // empty: the program under test (FILEDLG_EXE)
  std::vector<std::string> arguments;
  std::string directory;  // the child's working directory; empty: the test's
  int rows = 24;
  int cols = 80;
  // The child's whole environment.
  std::vector<std::string> environment{"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin"};
  StreamKind input = StreamKind::Terminal;
  StreamKind output = StreamKind::Terminal;
  StreamKind errors = StreamKind::Terminal;  // Terminal or File only
  std::string input_file;
  std::string output_file;
  std::string errors_file;
  // Run the program as a shell runs a job: under a small parent that leads
  // the session, in a process group of its own in the foreground. The group
  // is then not orphaned, so a stop signal really stops it; Foreground()
  // plays the shell's "fg".
  bool job_control = false;
  // Start the program as this user and group (from root); -1 keeps ours.
  int user = -1;
  // Signals the program starts with ignored, as under nohup.
  std::vector<int> ignored_signals;
};

// Keys as a terminal sends them in its current modes.
enum class PtyKey {
  Enter,
  Tab,
  BackTab,
  Backspace,
  Escape,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Delete,
  F1,
  F3,
  F4,
};

// What the terminal emulator and the pty's line discipline are set to.
struct TerminalModes {
  bool alternate_screen = false;
  bool cursor_visible = true;
  int mouse = 0;  // 0: no reporting; otherwise the reporting level libvterm saw
  termios attributes{};
};

struct ExitStatus {
  bool exited = false;  // normal exit with code
  int code = -1;
  int signal = 0;                    // the signal that ended it, when not exited
  std::chrono::microseconds cpu{0};  // user and system time it used in all
};

inline constexpr std::chrono::milliseconds kPtyDeadline{30000};

class PtySession {
 public:
  // Starts the program; a failure to start fails the test (ADD_FAILURE) and
  // leaves a session whose waits all fail.
  explicit PtySession(PtyOptions options);
  ~PtySession();  // kills the child if it still runs
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  pid_t pid() const;

  // Input at the terminal: raw bytes, text, named keys, Alt+letter, Ctrl+letter.
  void Type(std::string_view bytes);
  void Press(PtyKey key);
  void Alt(char letter);
  void Ctrl(char letter);
  // A left-button click (press and release) at a 0-based cell; twice makes
  // it a double click.
  void Click(int row, int col, bool twice = false);
  void Wheel(int row, int col, bool down);

  // Input through the stdin pipe (StreamKind::Pipe); Close ends it.
  void WriteInput(std::string_view bytes);
  void CloseInput();

  // The screen as text: rows joined by "\n", trailing blanks cut.
  std::string Screen();
  std::string Row(int row);
  // Where the text first shows on screen, if it does.
  std::optional<std::pair<int, int>> Find(std::string_view text);
  // Everything the child wrote to its stdout pipe so far.
  const std::string& Output();
  // The window title and bells the program caused (both should stay unset
  // for names shown safely).
  const std::string& title() const;
  int bells() const;

  TerminalModes Modes();

  void Resize(int rows, int cols);  // TIOCSWINSZ, which sends SIGWINCH
  void Signal(int signal);

  // The terminal goes away: the pty's master is closed, which hangs up the
  // program's side. The screen keeps what was last shown; waits for the exit
  // and the stdout pipe go on working.
  void CloseTerminal();
  // With job_control: hands the terminal to the program's group and
  // continues it, as "fg" does.
  void Foreground();
  // The program's process state letter from /proc ('R', 'S', 'T', ...), or
  // 0 once it has been reaped.
  char ProcessState();
  // The CPU time the program has used so far; after its exit, in all.
  std::chrono::microseconds CpuTime();

  ::testing::AssertionResult WaitForText(std::string_view text,
                                         std::chrono::milliseconds deadline = kPtyDeadline);
  ::testing::AssertionResult WaitForNoText(std::string_view text,
                                           std::chrono::milliseconds deadline = kPtyDeadline);
  ::testing::AssertionResult WaitForOutput(std::string_view text,
                                           std::chrono::milliseconds deadline = kPtyDeadline);
  // Any condition on the session; what names it in the failure.
  ::testing::AssertionResult WaitUntil(const std::function<bool()>& condition,
                                       std::string_view what,
                                       std::chrono::milliseconds deadline = kPtyDeadline);
  ::testing::AssertionResult WaitForExit(ExitStatus& status,
                                         std::chrono::milliseconds deadline = kPtyDeadline);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// The bytes of a file, for checking what a program wrote to StreamKind::File.
std::string ReadFileBytes(const std::string& path);

// The terminal back on the main screen with the cursor shown, mouse
// reporting off and the settings it had before (test assertions).
void ExpectTerminalRestored(PtySession& pty, const TerminalModes& before);

}  // namespace testing_support
