#include "terminal_dialog/terminal/terminal_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "testing/child_process.h"
#include "testing/temp_folder.h"

namespace terminal_dialog {
namespace {

// These run in a child of their own (a death test, forked, so that the test
// and the child share the folder), since they change the process's handlers
// and end it by a signal.
class TerminalSignals : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }
};

// Each call keeps a page on the stack, so the stack soon runs out.
std::size_t Deeper(std::size_t depth) {
  volatile char page[4096];
  page[0] = static_cast<char>(depth);
  if (depth == SIZE_MAX) return 0;
  return Deeper(depth + 1) + static_cast<std::size_t>(page[0]);
}

// A stack overflow leaves no stack to run a handler on; the crash handler
// has one of its own, so it still writes what gives the terminal back.
TEST_F(TerminalSignals, AStackOverflowStillRunsTheCrashHandler) {
  testing_support::TempFolder folder;
  const std::string written = folder.path() + "/restore";
  auto overflow = [&] {
    const int fd = open(written.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    InstallDialogSignals(fd, termios{});
    SetCrashRestoreSequence("terminal back");
    Deeper(0);
  };
  // Under the sanitizers their handler reports the overflow and exits.
  auto crashed = [](int status) {
    return WIFSIGNALED(status) ? WTERMSIG(status) == SIGSEGV : WEXITSTATUS(status) != 0;
  };
  EXPECT_EXIT(overflow(), crashed, "");
  EXPECT_EQ(testing_support::ReadWholeFile(written), "terminal back");
}

// A noted signal waits, blocked, until the dialog waits for input; there it
// is taken at once, and once the handlers are back it takes its usual effect.
TEST_F(TerminalSignals, ANotedSignalIsTakenOnlyInsideTheWait) {
  auto run = [] {
    InstallDialogSignals(-1, termios{});
    raise(SIGUSR1);
    if (TakeNotedSignals().terminate != 0) _exit(10);  // acted on outside the wait
    const timespec no_time{0, 0};
    if (ppoll(nullptr, 0, &no_time, &WaitingSignalMask()) != -1) _exit(11);
    if (TakeNotedSignals().terminate != SIGUSR1) _exit(12);
    RestoreDialogSignals();
    RaiseNotedTermination();
    _exit(0);
  };
  EXPECT_EXIT(run(), ::testing::KilledBySignal(SIGUSR1), "");
}

}  // namespace
}  // namespace terminal_dialog
