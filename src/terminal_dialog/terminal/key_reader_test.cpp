#include "terminal_dialog/terminal/key_reader.h"

#include <curses.h>
#include <gtest/gtest.h>

namespace terminal_dialog {
namespace {

TEST(KeyReader, CursesCodesBecomeKeys) {
  EXPECT_EQ(KeyFromCurses(KEY_CODE_YES, KEY_UP).name, KeyName::Up);
  EXPECT_EQ(KeyFromCurses(KEY_CODE_YES, KEY_NPAGE).name, KeyName::PageDown);
  EXPECT_EQ(KeyFromCurses(KEY_CODE_YES, KEY_BTAB).name, KeyName::BackTab);
  EXPECT_EQ(KeyFromCurses(KEY_CODE_YES, KEY_BACKSPACE).name, KeyName::Backspace);
  const Key typed = KeyFromCurses(OK, U'x');
  EXPECT_EQ(typed.name, KeyName::Char);
  EXPECT_EQ(typed.ch, U'x');
  const Key suspend = KeyFromCurses(KEY_CODE_YES, KEY_SUSPEND);  // TERM=linux's Ctrl-Z
  EXPECT_EQ(suspend.name, KeyName::Char);
  EXPECT_EQ(suspend.ch, 0x1Au);
  EXPECT_EQ(KeyFromCurses(ERR, 0).name, KeyName::None);
  EXPECT_EQ(KeyFromCurses(KEY_CODE_YES, KEY_F(12)).name, KeyName::None);
  EXPECT_EQ(KeyFromCurses(KEY_CODE_YES, KEY_F(7)), Key::Named(KeyName::F7));
  EXPECT_EQ(KeyFromCurses(KEY_CODE_YES, KEY_F(5)), Key::Named(KeyName::F5));
}

}  // namespace
}  // namespace terminal_dialog
