// The dialog's keys: one table from a key and the place it is pressed in to
// an action, with each binding's help. Both help texts, the key row at the
// bottom of the dialog and F1's list, are made from the table.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "file_dialog/rules/file_dialog_request.h"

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

  static constexpr Key Named(KeyName name, bool alt = false) { return {name, 0, alt}; }
  static constexpr Key Char(char32_t ch, bool alt = false) { return {KeyName::Char, ch, alt}; }
  friend bool operator==(const Key&, const Key&) = default;
};

// Where a key is pressed: the control with the focus, the filter line while
// it is typed in, or the box drawn over the dialog (a question, a message, a
// drop-down list to choose from, a line to type a new folder's name in).
enum class Place : std::uint8_t {
  List,
  Field,
  Types,
  Buttons,
  Question,
  Message,
  Filter,
  Choice,
  Input,
};

enum class Action {
  None,
  Text,  // a printable character: typed into the field, or a jump in the list
  Up,
  Down,
  PageUp,
  PageDown,
  Home,
  End,
  Activate,  // Enter in the list: open the folder or take the file
  GoUp,
  OpenFolder,   // Right in the list: open the folder selected
  StartFilter,  // the filter line
  // The field's editing.
  CursorLeft,
  CursorRight,
  CursorHome,
  CursorEnd,
  DeleteBack,
  DeleteForward,
  ClearField,
  KillToEnd,
  DeleteWord,
  Complete,  // and, when nothing is left to complete, the next control
  ToList,
  TakeName,  // Enter in the field or the type list
  // The type list.
  OpenTypes,  // the drop-down
  PreviousType,
  NextType,
  FirstType,
  LastType,
  // The buttons.
  OtherButton,
  PressButton,
  // Questions and messages.
  Yes,
  No,
  Answer,  // the button that has the focus
  OtherAnswer,
  Close,
  // The filter line.
  KeepFilter,  // the list narrowed as it is, with the focus
  EndFilter,   // all the rows again
  // A drop-down list, and the line for a new folder's name.
  Choose,
  CloseChoice,
  MakeFolder,
  // Anywhere in the dialog.
  NextFocus,
  PreviousFocus,
  Cancel,
  FocusList,
  FocusField,
  FocusTypes,
  PressOk,
  ToggleHidden,
  ToggleMouse,
  ToggleDetails,
  SortByName,  // each of these again turns the order round
  SortBySize,
  SortByDate,
  SortByType,
  Back,  // the folders shown before, and after
  Forward,
  UpFolder,
  LookIn,     // the drop-down of places
  NewFolder,  // Save As
  Redraw,     // and read the folder again
  Suspend,
  Resize,
  Help,
};

// A bit per Place.
using Places = std::uint16_t;
constexpr Places PlaceBit(Place place) {
  return static_cast<Places>(1u << static_cast<int>(place));
}

struct Binding {
  Key key;  // letters in small; Key::Char(kAnyPrintable) stands for any printable character
  Places where;
  Action action;
  std::string_view help;       // what it does, for F1; empty only for events that are no keys
  std::string_view row;        // its entry in the key row, if it has one ("Bksp:up")
  bool row_says_kind = false;  // the row entry ends with "open" or "save"
};

inline constexpr char32_t kAnyPrintable = 0xFFFFFFFF;

std::span<const Binding> KeyBindings();

// The action with its argument: the character typed, for Text.
struct KeyAction {
  Action action = Action::None;
  char32_t ch = 0;
};

KeyAction ActionFor(const Key& key, Place place);

// The name a person knows a key by: "Ctrl-W", "Alt-H", "PgDn".
std::string KeyLabel(const Key& key);

// The key row at the bottom of the dialog: the keys that work where the
// focus is, as many whole entries as fit in width bytes (all ASCII).
std::string KeyRow(Place place, file_dialog::DialogKind kind,
                   std::size_t width = static_cast<std::size_t>(-1));

// Every bound key, by where it works, for F1.
std::string AllKeysHelp();

}  // namespace terminal_dialog
