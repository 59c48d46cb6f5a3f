#include "terminal_dialog/key_bindings.h"

#include <curses.h>
#include <gtest/gtest.h>

namespace terminal_dialog {
namespace {

TEST(KeyBindings, TheDialogsKeys) {
  struct Case {
    Key key;
    Action action;
  };
  const Case cases[] = {
      {Key::Named(KeyName::Enter), Action::Activate},
      {Key::Char(U'\r'), Action::Activate},
      {Key::Named(KeyName::Backspace), Action::Backspace},
      {Key::Char(0x7F), Action::Backspace},
      {Key::Char(0x08), Action::Backspace},
      {Key::Char(U'\t'), Action::NextFocus},
      {Key::Named(KeyName::BackTab), Action::PreviousFocus},
      {Key::Named(KeyName::Escape), Action::Cancel},
      {Key::Char(0x03), Action::Cancel},      // Ctrl-C
      {Key::Char(0x07), Action::Cancel},      // Ctrl-G
      {Key::Char(0x15), Action::ClearField},  // Ctrl-U
      {Key::Char(0x1A), Action::Suspend},     // Ctrl-Z
      {Key::Named(KeyName::PageDown), Action::PageDown},
      {Key::Named(KeyName::Home), Action::Home},
      {Key::Char(U'o', true), Action::PressOk},
      {Key::Char(U'S', true), Action::PressOk},  // Alt with Shift too
      {Key::Char(U'n', true), Action::FocusField},
      {Key::Char(U't', true), Action::FocusTypes},
      {Key::Char(U'h', true), Action::ToggleHidden},
      {Key::Char(U'm', true), Action::ToggleMouse},
      {Key::Named(KeyName::Mouse), Action::Mouse},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ActionFor(c.key), c.action)
        << "key " << static_cast<int>(c.key.name) << " ch " << static_cast<unsigned>(c.key.ch)
        << " alt " << c.key.alt;
  }
}

TEST(KeyBindings, PrintableCharactersAreText) {
  for (char32_t ch : {U'a', U'Z', U' ', U'.', U'*', U'\u00e9', U'\u65e5'}) {
    EXPECT_EQ(ActionFor(Key::Char(ch)), Action::Text) << static_cast<unsigned>(ch);
  }
  // Control characters without a binding, and C1 controls, do nothing.
  for (char32_t ch : {char32_t{0x1C}, char32_t{0x1F}, char32_t{0x9B}}) {
    EXPECT_EQ(ActionFor(Key::Char(ch)), Action::None) << static_cast<unsigned>(ch);
  }
  // Alt with an unbound letter is not typed text.
  EXPECT_EQ(ActionFor(Key::Char(U'q', true)), Action::None);
}

TEST(KeyBindings, CursesCodesBecomeKeys) {
  EXPECT_EQ(KeyFromCurses(KEY_CODE_YES, KEY_UP).name, KeyName::Up);
  EXPECT_EQ(KeyFromCurses(KEY_CODE_YES, KEY_NPAGE).name, KeyName::PageDown);
  EXPECT_EQ(KeyFromCurses(KEY_CODE_YES, KEY_BTAB).name, KeyName::BackTab);
  EXPECT_EQ(KeyFromCurses(KEY_CODE_YES, KEY_BACKSPACE).name, KeyName::Backspace);
  const Key typed = KeyFromCurses(OK, U'x');
  EXPECT_EQ(typed.name, KeyName::Char);
  EXPECT_EQ(typed.ch, U'x');
  EXPECT_EQ(KeyFromCurses(ERR, 0).name, KeyName::None);
  EXPECT_EQ(KeyFromCurses(KEY_CODE_YES, KEY_F(12)).name, KeyName::None);
}

}  // namespace
}  // namespace terminal_dialog
