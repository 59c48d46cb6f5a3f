#include "testing/terminal_check.h"

#include <gtest/gtest.h>

namespace testing_support {
namespace {

void ExpectSameSettings(const termios& before, const termios& after) {
  EXPECT_EQ(before.c_iflag, after.c_iflag);
  EXPECT_EQ(before.c_oflag, after.c_oflag);
  EXPECT_EQ(before.c_cflag, after.c_cflag);
  EXPECT_EQ(before.c_lflag, after.c_lflag);
  for (int i = 0; i < NCCS; ++i) EXPECT_EQ(before.c_cc[i], after.c_cc[i]) << "c_cc " << i;
}

}  // namespace

void ExpectTerminalRestored(PtySession& pty, const TerminalModes& before) {
  ASSERT_TRUE(pty.WaitUntil([&] { return !pty.Modes().alternate_screen; }, "the main screen"));
  const TerminalModes after = pty.Modes();
  EXPECT_TRUE(after.cursor_visible);
  EXPECT_EQ(after.mouse, 0);
  ExpectSameSettings(before.attributes, after.attributes);
}

}  // namespace testing_support
