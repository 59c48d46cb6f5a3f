// The dialog's keys: one table from keys to actions. What an action does
// depends on the control that has the focus; that is the dialog loop's part.
#pragma once

#include <cstdint>
#include <string_view>

namespace terminal_dialog {

enum class KeyName {
  Char,  // ch holds the character; control characters too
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
  Mouse,
  Resize,
  None,  // nothing read (a timeout or an interrupted read)
};

struct Key {
  KeyName name = KeyName::None;
  char32_t ch = 0;
  bool alt = false;

  static Key Named(KeyName name, bool alt = false) { return {name, 0, alt}; }
  static Key Char(char32_t ch, bool alt = false) { return {KeyName::Char, ch, alt}; }
};

enum class Action {
  None,
  Text,  // a printable character: typed into the field, or a jump in the list
  Up,
  Down,
  Left,
  Right,
  PageUp,
  PageDown,
  Home,
  End,
  Activate,   // Enter: open the folder or confirm
  Backspace,  // in the list: up one folder
  Delete,
  ClearField,
  KillToEnd,
  DeleteWord,
  NextFocus,  // in the field Tab completes first
  PreviousFocus,
  Cancel,
  FocusList,
  FocusField,
  FocusTypes,
  PressOk,
  ToggleHidden,
  ToggleMouse,
  Redraw,  // and read the folder again
  Suspend,
  Mouse,
  Resize,
  Help,
};

Action ActionFor(const Key& key);

// One line of key help for the bottom of the dialog.
std::string_view KeyHelp();

// Turns what ncurses' wget_wch returned into a Key; status is its return
// value (OK or KEY_CODE_YES), code the character or key code.
Key KeyFromCurses(int status, std::uint32_t code);

}  // namespace terminal_dialog
