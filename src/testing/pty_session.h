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

#include "testing/pty_keys.h"
#include "testing/pty_options.h"
#include "testing/terminal_emulator.h"

namespace testing_support {

// What the terminal emulator and the pty's line discipline are set to.
struct TerminalModes : EmulatorModes {
  termios attributes{};
};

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
  // Much text at once, as a paste: taken in as fast as the program reads
  // it, with what it draws meanwhile read too, so that neither side waits on
  // a full buffer. Fails if the program has not read it all by the deadline.
  ::testing::AssertionResult Paste(std::string_view bytes,
                                   std::chrono::milliseconds deadline = kPtyDeadline);
  // A left-button click (press and release) at a 0-based cell; twice makes
  // it a double click.
  void AltPress(PtyKey key);
  void Click(int row, int col, bool twice = false);
  void Wheel(int row, int col, bool down);
  // The left button alone, to press on one cell and release on another.
  void MouseButton(int row, int col, bool down);
  TerminalEmulator::CellLook LookAt(int row, int col);
  // Where the terminal's cursor stands, shown or hidden: row and column.
  std::pair<int, int> CursorAt();
  // Bytes the terminal sends once the program turns mouse reporting off.
  void SendAtMouseOff(std::string bytes);
  // How many times the program asked where the cursor is; whether the
  // terminal answers from now on.
  int CursorQuestions();
  void AnswerCursorQuestions(bool answer);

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
  // What a shell at its prompt would read now (the program stopped): the
  // bytes waiting on the terminal, taken without waiting for a line end.
  // The terminal's settings are left as they were.
  std::string ShellReads();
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

}  // namespace testing_support
