// The dialog on folders that answer slowly or never (a FUSE file system of
// the tests): it is drawn and answers keys while the folder is read.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "testing/program_banner.h"
#include "testing/pty_session.h"
#include "testing/slow_folders_mount.h"
#include "testing/temp_folder.h"

namespace {

using testing_support::ExitStatus;
using testing_support::PtyKey;
using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::SlowFoldersMount;
using testing_support::TempFolder;

// Each read of slow/ is held 300 ms: its 20,000 names take many seconds,
// far more than any case here waits before it acts.
constexpr int kSlowNames = 20000;
constexpr int kSlowDelayMs = 300;

class ReadingDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    mount = std::make_unique<SlowFoldersMount>(kSlowNames, kSlowDelayMs);
    if (!mount->unavailable().empty()) GTEST_SKIP() << "no FUSE: " << mount->unavailable();
  }
  // The mount goes first: a read stuck on it holds the program until then.
  void TearDown() override {
    mount.reset();
    pty.reset();
  }

  void OpenOn(const std::string& start) {
    PtyOptions options;
    options.directory = scratch.path();
    options.arguments = {start};
    pty = std::make_unique<PtySession>(std::move(options));
    ASSERT_TRUE(pty->WaitForText(testing_support::kBanner));
    pty->Type("load\r");
    ASSERT_TRUE(pty->WaitForText("File name:"));
  }

  bool Reading() { return pty->Find(" reading... ").has_value(); }

  TempFolder scratch;
  std::unique_ptr<PtySession> pty;
  std::unique_ptr<SlowFoldersMount> mount;
};

TEST_F(ReadingDialog, ASlowFolderShowsItsFrameAndProgressAndAnswersKeysMeanwhile) {
  OpenOn(*mount / "slow/start.bas");
  EXPECT_TRUE(pty->WaitForText("Look in: " + *mount / "slow/"));
  // Names come in while it reads, and it says how many.
  ASSERT_TRUE(pty->WaitForText("slow1.bas"));
  ASSERT_TRUE(pty->WaitUntil([&] { return Reading(); }, "the progress line"));
  // The type changes while the read goes on.
  pty->Alt('t');
  pty->Press(PtyKey::Down);
  ASSERT_TRUE(pty->WaitForText("Text Files (*.TXT)"));
  EXPECT_TRUE(Reading());
  EXPECT_TRUE(pty->WaitForNoText("slow1.bas"));
  pty->Press(PtyKey::Up);
  ASSERT_TRUE(pty->WaitForText("slow1.bas"));
  // Esc ends the dialog at once, the read unfinished.
  EXPECT_TRUE(Reading());
  pty->Press(PtyKey::Escape);
  ASSERT_TRUE(pty->WaitForText("cancel pressed"));
  pty->Type("quit\r");
  ExitStatus status;
  ASSERT_TRUE(pty->WaitForExit(status));
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 0);
}

TEST_F(ReadingDialog, ATypedNameIsConfirmedFromTheDiskBeforeItIsListed) {
  OpenOn(*mount / "slow/start.bas");
  ASSERT_TRUE(pty->WaitForText("slow1.bas"));
  pty->Ctrl('u');
  pty->Type("slow19999\r");  // the extension is added
  ASSERT_TRUE(pty->WaitForText("FN = " + *mount / "slow/slow19999.bas"));
  // One that is not there is refused, list or no list.
  pty->Type("load\r");
  ASSERT_TRUE(pty->WaitForText(" reading... "));
  pty->Ctrl('u');
  pty->Type("slow20001.bas\r");
  EXPECT_TRUE(pty->WaitForText("file not found"));
}

TEST_F(ReadingDialog, AFolderThatNeverAnswersIsLeftByCancel) {
  OpenOn(*mount / "stuck/start.bas");
  EXPECT_TRUE(pty->WaitForText("Look in: " + *mount / "stuck/"));
  EXPECT_TRUE(pty->WaitForText(" reading... 0 names "));
  pty->Alt('c');
  ASSERT_TRUE(pty->WaitForText("cancel pressed"));
  // The next dialog comes up as ever.
  pty->Type("load\r");
  ASSERT_TRUE(pty->WaitForText("File name:"));
  pty->Press(PtyKey::Escape);
  EXPECT_TRUE(pty->WaitForText("cancel pressed"));
}

// Not even opened: the dialog must not open it again itself, which would
// hang it before its frame.
TEST_F(ReadingDialog, AFolderThatCannotEvenBeOpenedStillGivesTheDialog) {
  OpenOn(*mount / "frozen/start.bas");
  ASSERT_TRUE(pty->WaitForText("Look in: " + *mount / "frozen/"));
  EXPECT_TRUE(pty->WaitForText(" reading... 0 names "));
  pty->Ctrl('u');
  pty->Type(*mount / "fast\r");
  ASSERT_TRUE(pty->WaitForText("alpha.bas"));
  pty->Press(PtyKey::Escape);
  ASSERT_TRUE(pty->WaitForText("cancel pressed"));
}

TEST_F(ReadingDialog, AFolderThatNeverAnswersIsLeftForATypedOne) {
  OpenOn(*mount / "stuck/start.bas");
  ASSERT_TRUE(pty->WaitForText(" reading... 0 names "));
  pty->Ctrl('u');
  pty->Type(*mount / "fast\r");
  ASSERT_TRUE(pty->WaitForText("Look in: " + *mount / "fast/"));
  ASSERT_TRUE(pty->WaitForText("alpha.bas"));
  EXPECT_TRUE(pty->WaitForNoText(" reading... "));
  pty->Type("beta.bas\r");
  EXPECT_TRUE(pty->WaitForText("FN = " + *mount / "fast/beta.bas"));
}

}  // namespace
