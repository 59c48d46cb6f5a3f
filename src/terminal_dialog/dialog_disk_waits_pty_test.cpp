// The dialog never waits on the disk: on a FUSE file system of the tests
// whose look-ups are slow, never answer, or fail part way, the dialog is
// drawn, says what it waits for, and Esc acts.
#include <dirent.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "testing/dialog_waits.h"
#include "testing/program_banner.h"
#include "testing/pty_session.h"
#include "testing/sanitizers.h"
#include "testing/slow_folders_mount.h"
#include "testing/temp_folder.h"

namespace {

using testing_support::ExitStatus;
using testing_support::PtyKey;
using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::SlowFoldersMount;
using testing_support::SlowFoldersShape;
using testing_support::StreamKind;
using testing_support::TempFolder;

// What the program may hold for its look-ups on one file system. Local for
// now: the program's own constants take their place once it has them.
constexpr int kLookUpThreadsPerFileSystem = 8;
constexpr int kLookUpFdsPerFileSystem = 8;
// The rest of the program: its main thread and a folder read's two; its
// standard streams, the terminal, a folder read's descriptors and eventfd.
constexpr int kOwnThreads = 4;
constexpr int kOwnFds = 10;

// A sort that looks up a few hundred names at 300 ms each: minutes in all.
constexpr int kStatSlowNames = 300;
constexpr int kStatSlowDelayMs = 300;
constexpr int kEioNames = 2500;
constexpr int kUntypedNames = 5;
constexpr int kUntypedDelayMs = 20;

// Only guards against a hang.
constexpr std::chrono::seconds kDeadline{30};

SlowFoldersShape Shape() {
  SlowFoldersShape shape;
  shape.statslow = {kStatSlowNames, kStatSlowDelayMs};
  shape.stathang = {40, 0};
  shape.deadmount = {40, 0};
  shape.eio = {kEioNames, 0};
  shape.untyped = {kUntypedNames, kUntypedDelayMs};
  return shape;
}

class DiskWaits : public ::testing::Test {
 protected:
  void SetUp() override {
    mount = std::make_unique<SlowFoldersMount>(Shape());
    if (!mount->unavailable().empty()) GTEST_SKIP() << "no FUSE: " << mount->unavailable();
  }
  // The mount goes first: a call stuck on it holds the program until then.
  void TearDown() override {
    mount.reset();
    pty.reset();
  }

  void OpenOn(const std::string& start, PtyOptions options = {},
              const std::string& command = "load") {
    options.directory = scratch.path();
    options.arguments = {start};
    const bool piped = options.output == StreamKind::Pipe;
    pty = std::make_unique<PtySession>(std::move(options));
    ASSERT_TRUE(piped ? pty->WaitForOutput(testing_support::kBanner)
                      : pty->WaitForText(testing_support::kBanner));
    pty->Type(command + "\r");
    ASSERT_TRUE(pty->WaitForText("File name:", kDeadline));
  }

  // Types a path in the name field and confirms it.
  void Enter(const std::string& path) {
    pty->Ctrl('u');
    pty->Type(path + "\r");
  }

  ::testing::AssertionResult Cancelled() { return pty->WaitForText("cancel pressed", kDeadline); }

  // The dialog is still up, and not ended by the key.
  ::testing::AssertionResult StillUp() {
    if (pty->Find("cancel pressed")) return ::testing::AssertionFailure() << "the dialog ended";
    return pty->WaitForText("File name:", kDeadline);
  }

  // A row of the message line that names the look-up of what under way.
  ::testing::AssertionResult LookingUp(const std::string& what) {
    return pty->WaitUntil(
        [&] {
          const auto at = pty->Find("Looking up ");
          return at && pty->Row(at->first).find(what, at->second) != std::string::npos;
        },
        "\"Looking up \" and " + what + " on the message line", kDeadline);
  }

  TempFolder scratch;
  std::unique_ptr<PtySession> pty;
  std::unique_ptr<SlowFoldersMount> mount;
};

// A start folder whose names come at once but whose entries never answer a
// stat: drawn with its names, the rows say they have no answer, and Esc
// cancels.
struct HungFolderCase {
  const char* label;
  const char* start;
  const char* name_shown;
};

void PrintTo(const HungFolderCase& one, std::ostream* out) { *out << one.label; }

class HungFolder : public DiskWaits, public ::testing::WithParamInterface<HungFolderCase> {};

TEST_P(HungFolder, IsDrawnWithItsNamesAndEscCancels) {
  ASSERT_NO_FATAL_FAILURE(OpenOn(*mount / GetParam().start));
  ASSERT_TRUE(pty->WaitForText(GetParam().name_shown, kDeadline));
  EXPECT_TRUE(pty->WaitForText(std::string("Look in: ") + *mount / GetParam().start, kDeadline));
  // A row whose look-up never comes back says so where its date goes.
  EXPECT_TRUE(pty->WaitForText("no answer", kDeadline));
  pty->Press(PtyKey::Escape);
  EXPECT_TRUE(Cancelled());
}

INSTANTIATE_TEST_SUITE_P(
    DiskWaits, HungFolder,
    ::testing::Values(HungFolderCase{"HoldingADeadMountPoint", "deadmount/", "near2.bas"},
                      HungFolderCase{"WhoseEntriesStatHangs", "stathang/", "held2.bas"}),
    [](const auto& one) { return std::string(one.param.label); });

// A typed name in a folder whose look-ups hang: the dialog says so, Esc
// stops the look-up and a second Esc cancels; Ctrl-C cancels at once.
TEST_F(DiskWaits, ATypedNameInAHungFolderIsSaidToBeLookedUpAndEscStopsIt) {
  ASSERT_NO_FATAL_FAILURE(OpenOn(*mount / "fast/"));
  ASSERT_TRUE(pty->WaitForText("alpha.bas", kDeadline));
  Enter(*mount / "stathang/x.bas");
  ASSERT_TRUE(LookingUp("x.bas"));
  EXPECT_TRUE(StillUp());
  pty->Press(PtyKey::Escape);
  EXPECT_TRUE(testing_support::GivenUp(*pty, "Looking up ", kDeadline));
  EXPECT_TRUE(StillUp()) << "the first Esc only stops the look-up";
  pty->Press(PtyKey::Escape);
  EXPECT_TRUE(Cancelled());
}

TEST_F(DiskWaits, CtrlCCancelsAtOnceWhileATypedNameIsLookedUp) {
  ASSERT_NO_FATAL_FAILURE(OpenOn(*mount / "fast/"));
  ASSERT_TRUE(pty->WaitForText("alpha.bas", kDeadline));
  Enter(*mount / "stathang/x.bas");
  ASSERT_TRUE(LookingUp("x.bas"));
  pty->Ctrl('c');
  EXPECT_TRUE(Cancelled());
}

TEST_F(DiskWaits, TabInAFolderThatNeverAnswersLeavesTheFieldTakingKeys) {
  ASSERT_NO_FATAL_FAILURE(OpenOn(*mount / "fast/"));
  ASSERT_TRUE(pty->WaitForText("alpha.bas", kDeadline));
  pty->Ctrl('u');
  pty->Type(*mount / "stuck/ab");
  pty->Press(PtyKey::Tab);
  pty->Type("cd");
  ASSERT_TRUE(pty->WaitForText("stuck/abcd", kDeadline));
  EXPECT_TRUE(StillUp());
  // The first Esc gives up the completion's read, the second cancels.
  ASSERT_TRUE(LookingUp("stuck/"));
  pty->Press(PtyKey::Escape);
  EXPECT_TRUE(testing_support::GivenUp(*pty, "Looking up ", kDeadline));
  EXPECT_TRUE(StillUp());
  pty->Press(PtyKey::Escape);
  EXPECT_TRUE(Cancelled());
}

// Making it never answers: stuck/ is being read, which the making waits on.
TEST_F(DiskWaits, ANewFolderThatIsNeverMadeLeavesTheDialogToEsc) {
  ASSERT_NO_FATAL_FAILURE(OpenOn(*mount / "stuck/start.bas", {}, "save"));
  ASSERT_TRUE(pty->WaitForText(" reading... ", kDeadline));
  pty->Press(PtyKey::F7);
  ASSERT_TRUE(pty->WaitForText("New folder in " + *mount / "stuck/:", kDeadline));
  pty->Type("new\r");
  // Esc stops the making and the box goes; the next one cancels.
  pty->Press(PtyKey::Escape);
  ASSERT_TRUE(pty->WaitForNoText("New folder in ", kDeadline));
  EXPECT_TRUE(StillUp());
  pty->Press(PtyKey::Escape);
  EXPECT_TRUE(Cancelled());
}

TEST_F(DiskWaits, EscStopsASortByDateWhoseLookUpsAreSlow) {
  ASSERT_NO_FATAL_FAILURE(OpenOn(*mount / "statslow/"));
  ASSERT_TRUE(pty->WaitForText("late1.bas", kDeadline));
  pty->Alt('3');
  ASSERT_TRUE(pty->WaitForText("Sorting by date: ", kDeadline));
  const auto pressed = std::chrono::steady_clock::now();
  pty->Press(PtyKey::Escape);
  ASSERT_TRUE(pty->WaitForText("Sorting by date stopped; the order is as it was.", kDeadline));
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - pressed)
                      .count();
  // Seen, not judged: the speed command measures it.
  RecordProperty("esc_to_stopped_ms", static_cast<int>(ms));
  std::printf("Esc to \"stopped\" with %d names at %d ms a look-up: %lld ms\n", kStatSlowNames,
              kStatSlowDelayMs, static_cast<long long>(ms));
  EXPECT_TRUE(StillUp());
  pty->Press(PtyKey::Escape);
  EXPECT_TRUE(Cancelled());
}

// The threads and open descriptors of a running process.
int ThreadsOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  }
  return -1;
}

int OpenFdsOf(pid_t pid) {
  std::error_code error;
  int count = 0;
  for (auto it = std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    ++count;
  }
  return error ? -1 : count;
}

TEST_F(DiskWaits, ReadingAStuckFolderAgainAndAgainHoldsFewThreadsAndDescriptors) {
  constexpr int kTimes = 20;
  // What the program holds on a folder that answers, for the log.
  ASSERT_NO_FATAL_FAILURE(OpenOn(*mount / "fast/"));
  ASSERT_TRUE(pty->WaitForText("beta.bas", kDeadline));
  std::printf("On fast/ alone: %d threads, %d open descriptors\n", ThreadsOf(pty->pid()),
              OpenFdsOf(pty->pid()));
  pty.reset();
  ASSERT_NO_FATAL_FAILURE(OpenOn(*mount / "stuck/start.bas"));
  ASSERT_TRUE(pty->WaitForText(" reading... ", kDeadline));
  for (int i = 0; i < kTimes; ++i) {
    pty->Press(PtyKey::F5);
    ASSERT_TRUE(pty->WaitForText(" reading... ", kDeadline)) << "F5 " << i + 1;
  }
  for (int i = 0; i < kTimes; ++i) {
    pty->Press(PtyKey::Escape);
    ASSERT_TRUE(pty->WaitForText("cancel pressed", kDeadline)) << "Esc " << i + 1;
    pty->Type("load\r");
    ASSERT_TRUE(pty->WaitForText(" reading... ", kDeadline)) << "LOAD " << i + 1;
  }
  Enter(*mount / "fast/");
  ASSERT_TRUE(pty->WaitForText("alpha.bas", kDeadline));
  EXPECT_TRUE(pty->WaitForText("beta.bas", kDeadline));
  const int threads = ThreadsOf(pty->pid());
  const int fds = OpenFdsOf(pty->pid());
  RecordProperty("threads", threads);
  RecordProperty("open_fds", fds);
  std::printf("After %d F5 and %d LOAD on stuck/: %d threads, %d open descriptors\n", kTimes,
              kTimes, threads, fds);
  // The FUSE mount, and the file system it sits in (its parents are looked at too).
  constexpr int kFileSystems = 2;
  EXPECT_GT(threads, 0);
  EXPECT_LE(threads, kOwnThreads + kFileSystems * kLookUpThreadsPerFileSystem);
  EXPECT_GT(fds, 0);
  EXPECT_LE(fds, kOwnFds + kFileSystems * kLookUpFdsPerFileSystem);
  pty->Press(PtyKey::Escape);
  EXPECT_TRUE(Cancelled());
}

TEST_F(DiskWaits, AFolderReadWithoutTypesShowsItsFoldersAmongTheFolders) {
  ASSERT_NO_FATAL_FAILURE(OpenOn(*mount / "untyped/"));
  ASSERT_TRUE(pty->WaitForText("file1.bas", kDeadline));
  // Folders first, each with its "/": all of dir1/ to dir5/ above the files.
  EXPECT_TRUE(pty->WaitUntil(
      [&] {
        const auto file = pty->Find("file1.bas");
        if (!file) return false;
        for (int n = 1; n <= kUntypedNames; ++n) {
          const auto folder = pty->Find("dir" + std::to_string(n) + "/");
          if (!folder || folder->first >= file->first) return false;
        }
        return true;
      },
      "dir1/ to dir5/ above file1.bas", kDeadline));
  pty->Press(PtyKey::Escape);
  EXPECT_TRUE(Cancelled());
}

TEST_F(DiskWaits, AReadThatFailsPartWayListsWhatCameAndNamesTheError) {
  ASSERT_NO_FATAL_FAILURE(OpenOn(*mount / "eio/"));
  ASSERT_TRUE(pty->WaitForText("part1.bas", kDeadline)) << "the names read before the error";
  EXPECT_TRUE(pty->WaitForText("Input/output error", kDeadline));
  EXPECT_TRUE(pty->WaitForText(" Look in: " + *mount / "eio/", kDeadline));
  EXPECT_EQ(pty->Row(1), " Look in: " + *mount / "eio/") << "the dialog stays in the folder";
  pty->Press(PtyKey::Escape);
  EXPECT_TRUE(Cancelled());
}

// With a look-up left stuck, the command loop still ends the run, on QUIT
// or the end of input, with its closing lines. The stuck call holds one of
// the program's threads in the kernel until the mount goes: only then can
// the ended process be reaped.
struct EndCase {
  const char* label;
  const char* keys;
  const char* closing;  // what standard output ends with
};

void PrintTo(const EndCase& one, std::ostream* out) { *out << one.label; }

class EndWhileStuck : public DiskWaits, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndWhileStuck, EndsTheRunWithItsClosingLines) {
  PtyOptions options;
  options.output = StreamKind::Pipe;
  // LeakSanitizer's check at the exit stops every thread first, and one
  // stuck in the file system never stops: the program itself has ended.
  if (testing_support::kAddressSanitizer) {
    options.environment.push_back("ASAN_OPTIONS=detect_leaks=0");
  }
  ASSERT_NO_FATAL_FAILURE(OpenOn(*mount / "fast/", options));
  ASSERT_TRUE(pty->WaitForText("alpha.bas", kDeadline));
  Enter(*mount / "stathang/x.bas");
  ASSERT_TRUE(LookingUp("x.bas"));
  pty->Press(PtyKey::Escape);
  ASSERT_TRUE(testing_support::GivenUp(*pty, "Looking up ", kDeadline));
  pty->Press(PtyKey::Escape);
  ASSERT_TRUE(pty->WaitForOutput("cancel pressed\r\n>\r\n> ", kDeadline));
  pty->Type(GetParam().keys);
  // Ended, or only its stuck thread left for the kernel to let go.
  EXPECT_TRUE(pty->WaitUntil(
      [&] {
        const char state = pty->ProcessState();
        return state == 0 || state == 'Z';
      },
      "the run's end", kDeadline));
  const std::string closing = GetParam().closing;
  const std::string& output = pty->Output();
  EXPECT_TRUE(output.size() >= closing.size() &&
              output.compare(output.size() - closing.size(), closing.size(), closing) == 0)
      << output;
  mount.reset();
  ExitStatus status;
  ASSERT_TRUE(pty->WaitForExit(status, kDeadline));
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 0);
}

INSTANTIATE_TEST_SUITE_P(DiskWaits, EndWhileStuck,
                         ::testing::Values(EndCase{"OnQuit", "quit\r", "cancel pressed\r\n>\r\n> "},
                                           EndCase{"OnEndOfInput", "\x04",
                                                   "cancel pressed\r\n>\r\n> \r\n"}),
                         [](const auto& one) { return std::string(one.param.label); });

}  // namespace
