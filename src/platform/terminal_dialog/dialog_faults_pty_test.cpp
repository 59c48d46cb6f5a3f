// Signals at unplanned moments while the dialog is up: the terminal comes
// back as it was every time, and a suspended and continued dialog still works.
#include <gtest/gtest.h>
#include <signal.h>

#include <memory>
#include <random>
#include <string>

#include "testing/pty_session.h"

namespace {

using testing_support::ExitStatus;
using testing_support::PtyKey;
using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::StreamKind;
using testing_support::TempFolder;
using testing_support::TerminalModes;

constexpr char kBanner[] = "enter LOAD, SAVE, or QUIT...";

void ExpectSameSettings(const termios& before, const termios& after) {
  EXPECT_EQ(before.c_iflag, after.c_iflag);
  EXPECT_EQ(before.c_oflag, after.c_oflag);
  EXPECT_EQ(before.c_cflag, after.c_cflag);
  EXPECT_EQ(before.c_lflag, after.c_lflag);
  for (int i = 0; i < NCCS; ++i) EXPECT_EQ(before.c_cc[i], after.c_cc[i]) << "c_cc " << i;
}

void ExpectRestored(PtySession& pty, const TerminalModes& before) {
  ASSERT_TRUE(pty.WaitUntil([&] { return !pty.Modes().alternate_screen; }, "the main screen"));
  const TerminalModes after = pty.Modes();
  EXPECT_TRUE(after.cursor_visible);
  EXPECT_EQ(after.mouse, 0);
  ExpectSameSettings(before.attributes, after.attributes);
}

class DialogFaults : public ::testing::Test {
 protected:
  void Start() {
    folder.File("prog.bas");
    folder.File("other.bas");
    PtyOptions options;
    options.directory = folder.path();
    options.arguments = {folder.path() + "/prog.bas"};
    options.errors = StreamKind::File;  // a sanitizer report must not scroll the screen
    options.errors_file = logs.path() + "/stderr";
    pty = std::make_unique<PtySession>(options);
    ASSERT_TRUE(pty->WaitForText(kBanner));
    before = pty->Modes();
  }

  TempFolder folder, logs;
  std::unique_ptr<PtySession> pty;
  TerminalModes before;
};

// The driver's child leads its own session, so no shell can take it back and
// the kernel does not stop it: SIGTSTP has the dialog leave the screen and
// return at once. Each typed letter shows only once the signals before it
// have been handled.
TEST_F(DialogFaults, SuspendAndContinueSignalsLeaveTheDialogWorking) {
  Start();
  pty->Type("load\r");
  ASSERT_TRUE(pty->WaitForText("File name:"));
  pty->Ctrl('u');
  std::string typed;
  for (char letter = 'a'; letter < 'k'; ++letter) {
    SCOPED_TRACE(std::string("before ") + letter);
    pty->Signal(SIGTSTP);
    pty->Signal(SIGCONT);
    pty->Type(std::string(1, letter));
    typed += letter;
    ASSERT_TRUE(pty->WaitForText("[" + typed));
    EXPECT_TRUE(pty->Modes().alternate_screen);
  }
  pty->Ctrl('u');
  pty->Type("other.bas\r");
  ASSERT_TRUE(pty->WaitForText("FN = " + folder.path() + "/other.bas"));
  ExpectRestored(*pty, before);
  pty->Type("quit\r");
  ExitStatus status;
  ASSERT_TRUE(pty->WaitForExit(status));
  EXPECT_TRUE(status.exited && status.code == 0)
      << testing_support::ReadFileBytes(logs.path() + "/stderr");
}

// Each run: the dialog up, a few keys, then a signal that ends the program.
TEST_F(DialogFaults, EndingSignalsAfterRandomKeysLeaveTheTerminalAsItWas) {
  std::mt19937 random(20240601);
  const int signals[] = {SIGTERM, SIGINT, SIGHUP};
  for (int run = 0; run < 9; ++run) {
    const int signal = signals[run % 3];
    SCOPED_TRACE("run " + std::to_string(run + 1) + ", signal " + std::to_string(signal));
    Start();
    pty->Type(run % 2 ? "save\r" : "load\r");
    ASSERT_TRUE(pty->WaitForText("File name:"));
    for (int keys = std::uniform_int_distribution<int>(0, 6)(random); keys > 0; --keys) {
      pty->Press(keys % 3 ? PtyKey::Down : PtyKey::Tab);
    }
    pty->Signal(signal);
    ExitStatus status;
    ASSERT_TRUE(pty->WaitForExit(status));
    EXPECT_EQ(status.signal, signal);
    ExpectRestored(*pty, before);
    pty.reset();
  }
}

}  // namespace
