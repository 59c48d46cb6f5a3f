#include "terminal_dialog/terminal/named_keys.h"

#include <curses.h>

#include <array>
#include <string>

namespace terminal_dialog {
namespace {

constexpr std::array kNamedKeys{
    NamedKey{KeyName::Up, "Up", KEY_UP, ""},
    NamedKey{KeyName::Down, "Down", KEY_DOWN, ""},
    NamedKey{KeyName::Left, "Left", KEY_LEFT, ""},
    NamedKey{KeyName::Right, "Right", KEY_RIGHT, ""},
    NamedKey{KeyName::PageUp, "PgUp", KEY_PPAGE, ""},
    NamedKey{KeyName::PageDown, "PgDn", KEY_NPAGE, ""},
    NamedKey{KeyName::Home, "Home", KEY_HOME, ""},
    NamedKey{KeyName::End, "End", KEY_END, ""},
    // DEL where the terminal's description names another byte for Backspace.
    NamedKey{KeyName::Backspace, "Backspace", KEY_BACKSPACE, "\x7f"},
    NamedKey{KeyName::Delete, "Del", KEY_DC, ""},
    // Ctrl-J too, as a line end; the keypad's Enter where it has its own.
    NamedKey{KeyName::Enter, "Enter", KEY_ENTER, "\r\n"},
    NamedKey{KeyName::Tab, "Tab", 0, "\t"},
    NamedKey{KeyName::BackTab, "Shift-Tab", KEY_BTAB, ""},
    // Only alone: with a key right behind it, it is that key with Alt.
    NamedKey{KeyName::Escape, "Esc", 0, "\x1b"},
    NamedKey{KeyName::F1, "F1", KEY_F(1), ""},
    NamedKey{KeyName::F3, "F3", KEY_F(3), ""},
    NamedKey{KeyName::F4, "F4", KEY_F(4), ""},
    NamedKey{KeyName::F5, "F5", KEY_F(5), ""},
    NamedKey{KeyName::F7, "F7", KEY_F(7), ""},
    NamedKey{KeyName::Mouse, "", KEY_MOUSE, ""},
    NamedKey{KeyName::Resize, "", KEY_RESIZE, ""},
};

std::string CharLabel(char32_t ch) {
  switch (ch) {
    case kAnyPrintable:
      return "letters";
    case U' ':
      return "Space";
    default:
      break;
  }
  if (ch < 0x20) return "Ctrl-" + std::string(1, static_cast<char>('A' + ch - 1));
  if (ch >= U'a' && ch <= U'z') return std::string(1, static_cast<char>(ch - U'a' + U'A'));
  return std::string(1, static_cast<char>(ch));
}

}  // namespace

std::span<const NamedKey> NamedKeys() { return kNamedKeys; }

const NamedKey* FindNamedKey(KeyName name) {
  for (const NamedKey& key : kNamedKeys) {
    if (key.name == name) return &key;
  }
  return nullptr;
}

std::string KeyLabel(const Key& key) {
  if (key.name != KeyName::Char) {
    const NamedKey* named = FindNamedKey(key.name);
    return std::string(key.ctrl ? "Ctrl-" : "") + (key.alt ? "Alt-" : "") +
           std::string(named != nullptr ? named->label : "");
  }
  if (key.alt) return "Alt-" + CharLabel(key.ch);
  return CharLabel(key.ch);
}

}  // namespace terminal_dialog
