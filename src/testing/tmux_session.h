// The program run in a tmux server of the test's own (its own socket, no
// configuration), in a window of a given size: tmux rewraps the lines it
// holds when that size changes, as a person's tmux does when its window is
// resized. The screen and what scrolled off it are read back as text.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace testing_support {

struct TmuxOptions {
  std::string term = "linux";  // the program's TERM inside tmux
  int cols = 80, rows = 24;
  std::string directory;  // the program's working directory; empty: the test's
  std::vector<std::string> arguments;
};

class TmuxSession {
 public:
  explicit TmuxSession(const TmuxOptions& options);
  ~TmuxSession();  // ends the server and the program in it
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool started() const { return started_; }
  void Type(std::string_view text);   // as typed, Enter as "\r"
  void Key(const std::string& name);  // tmux's key names: Escape, Enter
  void Resize(int cols, int rows);

  // The window's rows, trailing blanks cut, joined by "\n".
  std::string Screen();
  // The lines that scrolled off the top, then the screen, one a line.
  std::vector<std::string> AllLines();

  ::testing::AssertionResult WaitUntil(const std::function<bool()>& condition,
                                       std::string_view what);
  ::testing::AssertionResult WaitForText(std::string_view text);
  // Until the screen has stayed the same for a moment.
  ::testing::AssertionResult WaitUntilQuiet();

 private:
  std::string Run(std::vector<std::string> arguments);

  std::string socket_;
  std::string socket_path_;
  bool started_ = false;
};

}  // namespace testing_support
