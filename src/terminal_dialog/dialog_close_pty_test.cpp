// The close with the mouse on: the cursor question that ends the mouse
// reports is asked by the one component that learns whether the terminal
// answers, so a terminal that never does is asked once a run; and keys
// typed while the close waits reach the console.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "testing/dialog_waits.h"
#include "testing/program_banner.h"
#include "testing/pty_session.h"

namespace {

using testing_support::ExitStatus;
using testing_support::kBanner;
using testing_support::PtyKey;
using testing_support::PtyOptions;
using testing_support::PtySession;

struct CloseCase {
  const char* term;
  bool answers;
  int questions;  // asked in the run of two dialogs
};

std::string Label(const ::testing::TestParamInfo<CloseCase>& param) {
  std::string term = param.param.term;
  for (char& c : term) {
    if (c == '-') c = '_';
  }
  return term + (param.param.answers ? "_answers" : "_never_answers");
}

class DialogClose : public ::testing::TestWithParam<CloseCase> {};

// Each command is typed 100 ms after the Esc that closes the dialog before
// it, while a close may still wait: SAVE, then QUIT, which ends the
// program.
TEST_P(DialogClose, KeysTypedAsItClosesReachTheConsole) {
  PtyOptions options;
  options.term = GetParam().term;
  options.answers_cursor = GetParam().answers;
  // No mouse server here: libgpm, which curses tries on the console, keeps
  // a few bytes each time it finds none, and the run must end clean.
  options.environment.push_back("NCURSES_GPM_TERMS=");
  PtySession pty(options);
  ASSERT_TRUE(pty.WaitForText(std::string(kBanner) + "\n>"));
  pty.Type("load\r");
  ASSERT_TRUE(testing_support::WaitForDialogRead(pty));
  for (const char* next : {"save\r", "quit\r"}) {
    SCOPED_TRACE(next);
    ASSERT_NE(pty.Modes().mouse, 0);
    pty.Press(PtyKey::Escape);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pty.Type(next);
    if (std::string(next) == "save\r") {
      ASSERT_TRUE(pty.WaitForText("Save As"));
      ASSERT_TRUE(testing_support::WaitForDialogRead(pty));
    }
  }
  ExitStatus status;
  ASSERT_TRUE(pty.WaitForExit(status)) << pty.Screen();
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(pty.CursorQuestions(), GetParam().questions);
}

// With an alternate screen only the closes ask; on the Linux console the
// lines below the prompt are asked for too, and where the terminal does not
// answer the dialog takes the whole screen.
INSTANTIATE_TEST_SUITE_P(Terminals, DialogClose,
                         ::testing::Values(CloseCase{"xterm-256color", true, 2},
                                           CloseCase{"xterm-256color", false, 1},
                                           CloseCase{"linux", true, 4},
                                           CloseCase{"linux", false, 1}),
                         Label);

}  // namespace
