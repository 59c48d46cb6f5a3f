// The line-by-line dialog while the disk does not answer a name: a line
// says what it waits for, and Ctrl-C or Ctrl-D give the wait up and cancel.
// The folder that never answers is the FUSE file system's stuck/, whose
// reads never come back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "testing/count_text.h"
#include "testing/program_banner.h"
#include "testing/pty_session.h"
#include "testing/slow_folders_mount.h"
#include "testing/temp_folder.h"

namespace {

using testing_support::CountText;
using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::SlowFoldersMount;
using testing_support::TempFolder;

class LineAwaitingPty : public ::testing::Test {
 protected:
  void SetUp() override {
    mount = std::make_unique<SlowFoldersMount>(10, 0);
    if (!mount->unavailable().empty()) GTEST_SKIP() << "no FUSE: " << mount->unavailable();
    PtyOptions options;
    options.term = "dumb";
    options.rows = 60;
    options.cols = 200;  // the long paths on one line each
    options.directory = scratch.path();
    options.arguments = {*mount / "fast/start.bas"};
    pty = std::make_unique<PtySession>(std::move(options));
    ASSERT_TRUE(pty->WaitForText(testing_support::kBanner));
    pty->Type("load\r");
    ASSERT_TRUE(pty->WaitForText("File name:"));
  }
  // The mount goes first: a look-up stuck on it holds the program until then.
  void TearDown() override {
    mount.reset();
    pty.reset();
  }

  // A missing name of many letters: its other letter case is looked for by
  // reading the folder, which never comes back.
  void GiveUpWith(char key) {
    pty->Type("../stuck/abcdefghij\r");
    ASSERT_TRUE(pty->WaitForText("Looking up " + *mount / "stuck/abcdefghij..."));
    pty->Ctrl(key);
    ASSERT_TRUE(pty->WaitForText("was given up; the dialog is cancelled."));
    ASSERT_TRUE(pty->WaitForText("cancel pressed"));
    // The next dialog comes up as ever.
    pty->Type("load\r");
    EXPECT_TRUE(pty->WaitUntil([&] { return CountText(pty->Screen(), "File name:") >= 2; },
                               "a second prompt"));
  }

  TempFolder scratch;
  std::unique_ptr<PtySession> pty;
  std::unique_ptr<SlowFoldersMount> mount;
};

TEST_F(LineAwaitingPty, CtrlCGivesUpANameThatHangs) { GiveUpWith('c'); }

TEST_F(LineAwaitingPty, CtrlDGivesUpANameThatHangs) { GiveUpWith('d'); }

}  // namespace
