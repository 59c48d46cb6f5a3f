// The dialog while the disk is slow to answer a name or a Tab: it is drawn,
// says what it waits for, takes keys, and Esc stops the wait before it
// cancels. The folder that never answers is the FUSE file system's stuck/:
// it opens, but a read of it never comes back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "testing/dialog_waits.h"
#include "testing/program_banner.h"
#include "testing/pty_session.h"
#include "testing/slow_folders_mount.h"
#include "testing/temp_folder.h"

namespace {

using testing_support::PtyKey;
using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::SlowFoldersMount;
using testing_support::TempFolder;

class AwaitingDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    mount = std::make_unique<SlowFoldersMount>(10, 0);
    if (!mount->unavailable().empty()) GTEST_SKIP() << "no FUSE: " << mount->unavailable();
    PtyOptions options;
    options.directory = scratch.path();
    options.arguments = {*mount / "fast/start.bas"};
    pty = std::make_unique<PtySession>(std::move(options));
    ASSERT_TRUE(pty->WaitForText(testing_support::kBanner));
    pty->Type("load\r");
    ASSERT_TRUE(pty->WaitForText("alpha.bas"));
    pty->Ctrl('u');
  }
  // The mount goes first: a look-up stuck on it holds the program until then.
  void TearDown() override {
    mount.reset();
    pty.reset();
  }

  // The dialog still takes keys: typing goes on in the field.
  void TypingGoesOn(const std::string& field_before) {
    pty->Type("zz");
    EXPECT_TRUE(pty->WaitForText(field_before + "zz"));
  }

  // Esc stops the wait, and the dialog stays; a second one cancels it.
  void EscStopsThenCancels(const std::string& awaited) {
    pty->Press(PtyKey::Escape);
    EXPECT_TRUE(testing_support::GivenUp(*pty, awaited));
    EXPECT_FALSE(pty->Find("cancel pressed").has_value());
    EXPECT_TRUE(pty->Find("File name:").has_value());
    pty->Press(PtyKey::Escape);
    EXPECT_TRUE(pty->WaitForText("cancel pressed"));
  }

  TempFolder scratch;
  std::unique_ptr<PtySession> pty;
  std::unique_ptr<SlowFoldersMount> mount;
};

// A name of many letters, missing, on a disk that tells case apart: the
// names of other letter case are looked for by reading its folder, which
// never comes back.
TEST_F(AwaitingDialog, EnterOnANameInAFolderThatHangsLeavesTheDialogWorking) {
  pty->Type("../stuck/abcdefghij\r");
  const std::string awaited = "Looking up " + *mount / "stuck/abcdefghij...";
  ASSERT_TRUE(pty->WaitForText(awaited));
  TypingGoesOn("../stuck/abcdefghij");
  // Another Enter asks again, in place of the first.
  pty->Type("\r");
  ASSERT_TRUE(pty->WaitForText("Looking up " + *mount / "stuck/abcdefghijzz..."));
  EscStopsThenCancels("Looking up ");
}

TEST_F(AwaitingDialog, CtrlCCancelsAtOnceWhileANameIsAwaited) {
  pty->Type("../stuck/abcdefghij\r");
  ASSERT_TRUE(pty->WaitForText("Looking up " + *mount / "stuck/abcdefghij..."));
  pty->Ctrl('c');
  EXPECT_TRUE(pty->WaitForText("cancel pressed"));
}

// Where the disk answers at once, what is typed after a name acts after it,
// in the order typed: here in the folder the first name opened.
TEST_F(AwaitingDialog, KeysTypedAheadActAfterTheNameBeforeThem) {
  pty->Type("../slow\rslow3\r");
  EXPECT_TRUE(pty->WaitForText("FN = " + *mount / "slow/slow3.bas"));
}

TEST_F(AwaitingDialog, TabIntoAFolderThatHangsKeepsTypingWorking) {
  pty->Type("../stuck/ab");
  pty->Press(PtyKey::Tab);
  const std::string awaited = "Looking up " + *mount / "stuck/...";
  ASSERT_TRUE(pty->WaitForText(awaited));
  TypingGoesOn("../stuck/ab");
  EscStopsThenCancels(awaited);
  // The next dialog comes up as ever.
  pty->Type("load\r");
  ASSERT_TRUE(pty->WaitForText("alpha.bas"));
  pty->Press(PtyKey::Escape);
  EXPECT_TRUE(pty->WaitForText("cancel pressed"));
}

}  // namespace
