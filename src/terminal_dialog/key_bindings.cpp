#include "terminal_dialog/key_bindings.h"

#include <curses.h>

#include <array>

namespace terminal_dialog {
namespace {

constexpr char32_t Ctrl(char letter) { return static_cast<char32_t>(letter - 'a' + 1); }

struct Binding {
  Key key;
  Action action;
};

constexpr Binding Named(KeyName name, Action action) { return {Key{name, 0, false}, action}; }
constexpr Binding Char(char32_t ch, Action action) {
  return {Key{KeyName::Char, ch, false}, action};
}
constexpr Binding Alt(char letter, Action action) {
  return {Key{KeyName::Char, static_cast<char32_t>(letter), true}, action};
}

constexpr std::array kBindings{
    Named(KeyName::Up, Action::Up),
    Named(KeyName::Down, Action::Down),
    Named(KeyName::Left, Action::Left),
    Named(KeyName::Right, Action::Right),
    Named(KeyName::PageUp, Action::PageUp),
    Named(KeyName::PageDown, Action::PageDown),
    Named(KeyName::Home, Action::Home),
    Named(KeyName::End, Action::End),
    Named(KeyName::Enter, Action::Activate),
    Char(U'\r', Action::Activate),
    Char(U'\n', Action::Activate),
    Named(KeyName::Backspace, Action::Backspace),
    Char(0x7F, Action::Backspace),
    Char(Ctrl('h'), Action::Backspace),
    Named(KeyName::Delete, Action::Delete),
    Char(Ctrl('d'), Action::Delete),
    Char(Ctrl('a'), Action::Home),
    Char(Ctrl('e'), Action::End),
    Char(Ctrl('b'), Action::Left),
    Char(Ctrl('f'), Action::Right),
    Char(Ctrl('p'), Action::Up),
    Char(Ctrl('n'), Action::Down),
    Char(Ctrl('u'), Action::ClearField),
    Char(Ctrl('k'), Action::KillToEnd),
    Char(Ctrl('w'), Action::DeleteWord),
    Named(KeyName::Tab, Action::NextFocus),
    Char(U'\t', Action::NextFocus),
    Named(KeyName::BackTab, Action::PreviousFocus),
    Named(KeyName::Escape, Action::Cancel),
    Char(0x1B, Action::Cancel),
    Char(Ctrl('c'), Action::Cancel),
    Char(Ctrl('g'), Action::Cancel),
    Alt('i', Action::FocusList),
    Alt('n', Action::FocusField),
    Alt('t', Action::FocusTypes),
    Alt('o', Action::PressOk),
    Alt('s', Action::PressOk),
    Alt('c', Action::Cancel),
    Alt('h', Action::ToggleHidden),
    Named(KeyName::F3, Action::ToggleHidden),
    Alt('m', Action::ToggleMouse),
    Named(KeyName::F4, Action::ToggleMouse),
    Named(KeyName::F1, Action::Help),
    Char(Ctrl('l'), Action::Redraw),
    Named(KeyName::F5, Action::Redraw),
    Char(Ctrl('z'), Action::Suspend),
    Named(KeyName::Mouse, Action::Mouse),
    Named(KeyName::Resize, Action::Resize),
};

char32_t FoldAltLetter(const Key& key) {
  if (key.alt && key.ch >= U'A' && key.ch <= U'Z') return key.ch - U'A' + U'a';
  return key.ch;
}

}  // namespace

Action ActionFor(const Key& key) {
  const char32_t ch = key.name == KeyName::Char ? FoldAltLetter(key) : 0;
  for (const Binding& binding : kBindings) {
    if (binding.key.name == key.name && binding.key.ch == ch && binding.key.alt == key.alt) {
      return binding.action;
    }
  }
  if (key.name == KeyName::Char && !key.alt && key.ch >= 0x20 && key.ch != 0x7F &&
      !(key.ch >= 0x80 && key.ch < 0xA0)) {
    return Action::Text;
  }
  return Action::None;
}

std::string_view KeyHelp() {
  return "Tab:next  Enter:open  Bksp:up  Esc:cancel  Alt-H:hidden  Alt-M:mouse  F1:keys";
}

Key KeyFromCurses(int status, std::uint32_t code) {
  if (status == OK) return Key::Char(static_cast<char32_t>(code));
  if (status != KEY_CODE_YES) return Key{};
  switch (code) {
    case KEY_UP:
      return Key::Named(KeyName::Up);
    case KEY_DOWN:
      return Key::Named(KeyName::Down);
    case KEY_LEFT:
      return Key::Named(KeyName::Left);
    case KEY_RIGHT:
      return Key::Named(KeyName::Right);
    case KEY_PPAGE:
      return Key::Named(KeyName::PageUp);
    case KEY_NPAGE:
      return Key::Named(KeyName::PageDown);
    case KEY_HOME:
      return Key::Named(KeyName::Home);
    case KEY_END:
      return Key::Named(KeyName::End);
    case KEY_BACKSPACE:
      return Key::Named(KeyName::Backspace);
    case KEY_DC:
      return Key::Named(KeyName::Delete);
    case KEY_ENTER:
      return Key::Named(KeyName::Enter);
    case KEY_BTAB:
      return Key::Named(KeyName::BackTab);
    case KEY_F(1):
      return Key::Named(KeyName::F1);
    case KEY_F(3):
      return Key::Named(KeyName::F3);
    case KEY_F(4):
      return Key::Named(KeyName::F4);
    case KEY_MOUSE:
      return Key::Named(KeyName::Mouse);
    case KEY_RESIZE:
      return Key::Named(KeyName::Resize);
    default:
      return Key{};
  }
}

}  // namespace terminal_dialog
