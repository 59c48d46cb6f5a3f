// The whole program under the limits a shell can set (ulimit, prlimit): too
// few descriptors, a small stack, no more processes or threads. Whatever a
// limit stops, the run says what and why, never reports a cancel nobody
// pressed, and goes on to its end.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/count_text.h"
#include "testing/dialog_waits.h"
#include "testing/program_banner.h"
#include "testing/pty_session.h"
#include "testing/sanitizers.h"
#include "testing/temp_folder.h"
#include "testing/x_session.h"

namespace testing_support {
namespace {

constexpr int kNobody = 65534;
constexpr rlim_t kSmallStack = 65536;
// A dialog that could not run is reported as a cancel; its reason is on
// standard error.
const std::string kFailed = "cancel pressed\r\n>\r\n";

// A run in a pseudo-terminal, its console lines on pipes and its standard
// error in a file, so that each is seen apart.
class LimitedRun {
 public:
  explicit LimitedRun(PtyOptions options) {
    work_.File("prog.bas");
    // Readable by whoever the case runs the program as.
    std::filesystem::permissions(work_.path(), std::filesystem::perms::all);
    options.directory = work_.path();
    options.arguments = {"prog.bas"};
    options.input = StreamKind::Pipe;
    options.output = StreamKind::Pipe;
    options.errors = StreamKind::File;
    options.errors_file = logs_ / "stderr";
    errors_file_ = options.errors_file;
    pty_ = std::make_unique<PtySession>(std::move(options));
  }

  PtySession& pty() { return *pty_; }
  const TempFolder& work() const { return work_; }
  std::string Errors() const { return ReadWholeFile(errors_file_); }

  // Ends the run with QUIT; it must exit as after any QUIT.
  testing::AssertionResult Quits() {
    pty_->WriteInput("quit\n");
    ExitStatus status;
    testing::AssertionResult ended = pty_->WaitForExit(status);
    if (!ended) return ended;
    if (!status.exited || status.code != 0) {
      return testing::AssertionFailure() << "exit status " << status.code << ", signal "
                                         << status.signal << "\nstandard error:\n"
                                         << Errors();
    }
    return testing::AssertionSuccess();
  }

 private:
  TempFolder work_;
  TempFolder logs_;
  std::string errors_file_;
  std::unique_ptr<PtySession> pty_;
};

// The program as a user who is not root, where the test runs as root: a
// limit on processes binds only such a user; and no process more for it.
void WithoutProcesses(PtyOptions& options) {
  if (geteuid() == 0) options.user = kNobody;
  options.limits.push_back({RLIMIT_NPROC, 1, 1});
  // LeakSanitizer's check at the exit needs a thread; the others need none.
  if (kAddressSanitizer) options.environment.push_back("ASAN_OPTIONS=detect_leaks=0");
}

struct DescriptorCase {
  std::string name;
  // The program starts with four, its streams and the terminal, and needs a
  // fifth to load its libraries.
  int open_files;
  // DISPLAY, where the desktop dialog is tried first; empty: none.
  std::string display;
  // Standard error's lines for each dialog, without "filedlg: " and the full stop.
  std::vector<std::string> reasons;
};

void PrintTo(const DescriptorCase& c, std::ostream* os) { *os << c.name; }

class DescriptorLimitTest : public testing::TestWithParam<DescriptorCase> {};

TEST_P(DescriptorLimitTest, TheDialogSaysWhatFailedOnStandardError) {
  const DescriptorCase& c = GetParam();
  // The sanitizers' own check that memory is readable takes a pipe.
  if (kAddressSanitizer && c.open_files < 6) GTEST_SKIP() << "the sanitizers need descriptors";
  PtyOptions options;
  if (!c.display.empty()) options.environment.push_back("DISPLAY=" + c.display);
  options.open_files = c.open_files;
  LimitedRun run(options);
  ASSERT_TRUE(run.pty().WaitForOutput(kBanner));
  run.pty().WriteInput("load\n");
  ASSERT_TRUE(run.pty().WaitForOutput("> " + kFailed));
  run.pty().WriteInput("save\n");
  ASSERT_TRUE(run.pty().WaitUntil([&] { return CountText(run.pty().Output(), kFailed) == 2; },
                                  "the save dialog's failure"));
  ASSERT_TRUE(run.Quits());
  std::string lines;
  for (const std::string& reason : c.reasons) lines += "filedlg: " + reason + ".\r\n";
  EXPECT_EQ(run.Errors(), lines + lines);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, DescriptorLimitTest,
    testing::Values(
        DescriptorCase{"NoneForCursesToRead",
                       5,
                       "",
                       {"the terminal dialog cannot start: cannot open the terminal for curses to "
                        "read: Too many open files"}},
        DescriptorCase{"NoneForCursesToWrite",
                       6,
                       "",
                       {"the terminal dialog cannot start: cannot open the terminal for curses to "
                        "write: Too many open files"}},
        DescriptorCase{"NoneForTheTerminalsDescription",
                       7,
                       "",
                       {"the terminal dialog cannot start: curses cannot start on the terminal: "
                        "Too many open files"}},
        // The pipe fails before any display is reached.
        DescriptorCase{"NoneForTheDesktopDialogsPipe",
                       5,
                       ":4999",
                       {"no desktop dialog: cannot make a pipe for its process: Too many open "
                        "files; the terminal dialog instead",
                        "the terminal dialog cannot start: cannot open the terminal for curses to "
                        "read: Too many open files"}}),
    [](const auto& test) { return test.param.name; });

// With one more descriptor the dialog is up, and its list says why the
// folder is not in it; Esc there is the person's own cancel.
TEST(DescriptorLimit, AFolderThatCannotBeOpenedIsNamedInTheDialog) {
  if (kAddressSanitizer) GTEST_SKIP() << "the sanitizers take descriptors of their own";
  PtyOptions options;
  options.open_files = 8;
  LimitedRun run(options);
  ASSERT_TRUE(run.pty().WaitForOutput(kBanner));
  run.pty().WriteInput("load\n");
  ASSERT_TRUE(WaitForDialogRead(run.pty()));
  EXPECT_TRUE(run.pty().WaitForText("No folder could be read: Too many open files."));
  run.pty().Press(PtyKey::Escape);
  ASSERT_TRUE(run.pty().WaitForOutput("> cancel pressed\r\n>\r\n"));
  ASSERT_TRUE(run.Quits());
  EXPECT_EQ(run.Errors(), "");
}

struct StackCase {
  std::string name;
  rlim_t soft;
  std::optional<rlim_t> hard;
};

void PrintTo(const StackCase& c, std::ostream* os) { *os << c.name; }

class StackLimitTest : public testing::TestWithParam<StackCase> {};

// curses alone takes more than such a stack has: the program makes room.
TEST_P(StackLimitTest, BothDialogsRunAndTheRunEnds) {
  const StackCase& c = GetParam();
  PtyOptions options;
  options.limits = {{RLIMIT_STACK, c.soft, c.hard}};
  LimitedRun run(options);
  ASSERT_TRUE(run.pty().WaitForOutput(kBanner));
  for (const char* command : {"load\n", "save\n"}) {
    const std::size_t cancels = CountText(run.pty().Output(), "cancel pressed");
    run.pty().WriteInput(command);
    ASSERT_TRUE(WaitForDialogRead(run.pty()));
    EXPECT_TRUE(run.pty().WaitForText("prog.bas"));
    // Sorting by size starts threads; Esc while it goes on would stop it.
    run.pty().Alt('2');
    ASSERT_TRUE(run.pty().WaitForText("By size"));
    run.pty().Press(PtyKey::Escape);
    ASSERT_TRUE(run.pty().WaitUntil(
        [&] { return CountText(run.pty().Output(), "cancel pressed") == cancels + 1; },
        "the dialog cancelled"));
  }
  ASSERT_TRUE(run.Quits());
  EXPECT_EQ(run.Errors(), "");
}

INSTANTIATE_TEST_SUITE_P(Limits, StackLimitTest,
                         testing::Values(StackCase{"SoftAndHard", kSmallStack, kSmallStack},
                                         StackCase{"SoftOnly", kSmallStack, RLIM_INFINITY}),
                         [](const auto& test) { return test.param.name; });

// A hard limit that holds the stack small and no thread to be had: nothing
// is left to run a dialog on, and the run says so.
TEST(StackLimit, NoRoomAndNoThreadRefusesTheDialogsWithTheReason) {
  PtyOptions options;
  options.limits = {{RLIMIT_STACK, kSmallStack, kSmallStack}};
  WithoutProcesses(options);
  LimitedRun run(options);
  ASSERT_TRUE(run.pty().WaitForOutput(kBanner));
  run.pty().WriteInput("load\n");
  ASSERT_TRUE(run.pty().WaitForOutput("> " + kFailed));
  ASSERT_TRUE(run.Quits());
  EXPECT_EQ(run.Errors(),
            "filedlg: no dialog: the stack limit is 64 KiB (hard limit 64 KiB), below the 1024 "
            "KiB a dialog needs, and no thread with a bigger stack can be started: Resource "
            "temporarily unavailable.\r\n");
}

// Many files, so that sorting them by size spreads over threads.
void ManyFiles(const TempFolder& folder, int count) {
  for (int i = 0; i < count; ++i) folder.File("f" + std::to_string(i) + ".bas");
}

// No thread to be had: the dialog's own thread never reads the disk, so
// the folder is not read, and the dialog says why; it still cancels.
TEST(ProcessLimit, TheTerminalDialogWithoutThreadsSaysWhyItListsNothing) {
  PtyOptions options;
  options.cols = 120;
  WithoutProcesses(options);
  LimitedRun run(options);
  ManyFiles(run.work(), 3000);
  ASSERT_TRUE(run.pty().WaitForOutput(kBanner));
  run.pty().WriteInput("load\n");
  ASSERT_TRUE(run.pty().WaitForText("File name:"));
  EXPECT_TRUE(run.pty().WaitForText("No thread can be started to read " + run.work() / "" +
                                    ": Resource temporarily unavailable."));
  EXPECT_FALSE(run.pty().Find("f0.bas"));
  run.pty().Press(PtyKey::Escape);
  ASSERT_TRUE(run.pty().WaitForOutput("> cancel pressed\r\n>\r\n"));
  ASSERT_TRUE(run.Quits());
  EXPECT_EQ(run.Errors(), "");
}

// The desktop dialog's process is refused: the terminal dialog comes, and
// standard error says why.
TEST(ProcessLimit, ARefusedDesktopDialogGivesTheTerminalDialogAndSaysWhy) {
  if (!ProgramOnPath("Xvfb")) GTEST_SKIP() << "no Xvfb to give the program a display";
  XSession x;
  ASSERT_TRUE(x.usable());
  PtyOptions options;
  options.environment = x.Environment();
  options.environment.push_back("PATH=/usr/bin:/bin");
  WithoutProcesses(options);
  LimitedRun run(options);
  ASSERT_TRUE(run.pty().WaitForOutput(kBanner));
  run.pty().WriteInput("load\n");
  ASSERT_TRUE(WaitForDialogRead(run.pty()));
  EXPECT_TRUE(x.VisibleWindows("^Open$").empty());
  run.pty().Press(PtyKey::Escape);
  ASSERT_TRUE(run.pty().WaitForOutput("> cancel pressed\r\n>\r\n"));
  ASSERT_TRUE(run.Quits());
  EXPECT_EQ(run.Errors(),
            "filedlg: no desktop dialog: cannot fork its process: Resource temporarily "
            "unavailable; the terminal dialog instead.\r\n");
}

}  // namespace
}  // namespace testing_support
