// A key as the terminal sends it: a character or a key known by name, with
// Alt or without, and a named key with Ctrl or without (Shift is not kept).
// What a key does in the dialog is the key table's (key_bindings.h); this is
// only what was pressed.
#pragma once

namespace terminal_dialog {

enum class KeyName {
  Char,  // ch holds the character; control characters too, but for those a named
         // key stands for (CR and LF are Enter, and Tab, Esc, DEL)
  Up,
  Down,
  Left,
  Right,
  PageUp,
  PageDown,
  Home,
  End,
  Backspace,
  Delete,
  Enter,
  Tab,
  BackTab,
  Escape,
  F1,
  F3,
  F4,
  F5,
  F7,
  Mouse,
  Resize,
  None,  // nothing read (a timeout or an interrupted read)
};

struct Key {
  KeyName name = KeyName::None;
  char32_t ch = 0;
  bool alt = false;
  bool ctrl = false;  // named keys only: a character with Ctrl is a control character

  static constexpr Key Named(KeyName name, bool alt = false, bool ctrl = false) {
    return {name, 0, alt, ctrl};
  }
  static constexpr Key Char(char32_t ch, bool alt = false) { return {KeyName::Char, ch, alt}; }
  friend bool operator==(const Key&, const Key&) = default;
};

// No character: where keys are listed (the key table), Key::Char(kAnyPrintable)
// stands for any printable character.
inline constexpr char32_t kAnyPrintable = 0xFFFFFFFF;

}  // namespace terminal_dialog
